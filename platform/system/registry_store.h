#pragma once
// The registry keys and values the game reads and writes, kept in one per-user text file
// ($XDG_CONFIG_HOME/brenvik/registry.txt, else ~/.config/...): one line per value,
// "<root>\<key path>", value name, type and data separated by tabs, in UTF-8. Key paths
// and value names compare ignoring ASCII case. Texts are code page 932 at this interface.
// Machine-wide keys are read from the same file; an absent key means "not registered".
#include <cstdint>
#include <string>

namespace platform::system {

enum class RegistryRoot { CurrentUser, LocalMachine };

bool RegistryKeyExists(RegistryRoot root, const std::string& keyPath);
bool RegistryReadInt(RegistryRoot root, const std::string& keyPath, const std::string& name, int32_t& out);
bool RegistryReadString(RegistryRoot root, const std::string& keyPath, const std::string& name, std::string& out);
bool RegistryWriteInt(RegistryRoot root, const std::string& keyPath, const std::string& name, int32_t value);
bool RegistryWriteString(RegistryRoot root, const std::string& keyPath, const std::string& name,
                         const std::string& value);

}  // namespace platform::system
