#pragma once
// The per-user folders, in system form (code page 932, "\" separators). The documents
// folder is the XDG data folder ($XDG_DATA_HOME, else ~/.local/share) and the application
// data folder the XDG config folder ($XDG_CONFIG_HOME, else ~/.config). Both are created
// when missing; "" when neither the variable nor a home folder is known or creation fails.
#include <string>

namespace platform::system {

std::string DocumentsFolder();
std::string AppDataFolder();

}  // namespace platform::system
