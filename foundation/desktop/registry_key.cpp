/*
 * Reads values of one registry key. Open records the root and path, which the read methods pass on
 * with each call; m_open is set last, so reads fail until an Open has succeeded.
 */
#include "foundation/desktop/registry_key.h"

namespace desktop {

bool CRegistry::Open(uintptr_t rootKey, const std::string& subKey)
{
  Close();
  if (rootKey != HKEY_CURRENT_USER && rootKey != HKEY_LOCAL_MACHINE) return false;
  m_root = rootKey == HKEY_CURRENT_USER ? platform::system::RegistryRoot::CurrentUser
                                        : platform::system::RegistryRoot::LocalMachine;
  if (!platform::system::RegistryKeyExists(m_root, subKey)) return false;
  m_key = subKey;
  m_open = true;
  return true;
}

bool CRegistry::ReadInt(const std::string& name, int32_t& out) const
{
  return m_open && platform::system::RegistryReadInt(m_root, m_key, name, out);
}

bool CRegistry::ReadString(const std::string& name, std::string& out) const
{
  if (!m_open) return false;
  std::string text;
  if (!platform::system::RegistryReadString(m_root, m_key, name, text)) return false;
  // The size is checked before the cut at the first zero byte, so a 3,000-byte text fails even
  // with an early zero; on failure `out` is unchanged.
  if (text.size() > 2047) return false;  // larger than the value buffer
  if (size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  out = std::move(text);
  return true;
}

}  // namespace desktop
