#pragma once
// The per-user folders, looked up the XDG way in this one place. The data folder is
// $XDG_DATA_HOME (else ~/.local/share), the configuration folder $XDG_CONFIG_HOME (else
// ~/.config) and the runtime folder $XDG_RUNTIME_DIR (else /tmp); relative values are
// ignored, as the XDG rules say.
#include <string>

namespace platform::system {

// Lookups alone, in system form (code page 932, "\" separators); nothing is created. ""
// when neither the variable nor a home folder is known.
std::string UserDataFolder();
std::string UserConfigFolder();

// The same folders created when missing; "" when they cannot be had.
std::string DocumentsFolder();
std::string AppDataFolder();

// The folder for this session's lock files, in native form; it always exists.
std::string RuntimeFolder();

}  // namespace platform::system
