#pragma once
// Read access to one registry key (see platform/system/registry_store.h for where keys live).
#include <cstdint>
#include <string>

#include "platform/system/registry_store.h"

namespace desktop {

inline constexpr uintptr_t HKEY_CURRENT_USER = 0x80000001;
inline constexpr uintptr_t HKEY_LOCAL_MACHINE = 0x80000002;

class CRegistry {
public:
  CRegistry() = default;
  virtual ~CRegistry() = default;

  // Closes an open key; true when the key exists.
  bool Open(uintptr_t rootKey, const std::string& subKey);
  void Close() { m_open = false; }
  // False without an open key or when the value is absent or of another type.
  bool ReadInt(const std::string& name, int32_t& out) const;
  // False for a text of 2,048 bytes or more (it does not fit the value buffer).
  bool ReadString(const std::string& name, std::string& out) const;

private:
  bool m_open = false;
  platform::system::RegistryRoot m_root = platform::system::RegistryRoot::CurrentUser;
  std::string m_key;
};

}  // namespace desktop
