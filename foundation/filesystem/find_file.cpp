/*
 * Loads the matches at once in FindFirst, then steps an index through that list.
 */
#include "foundation/filesystem/find_file.h"

namespace filesystem {

bool CFindFile::CImpl::FindFirst(std::string_view pattern, std::string& name)
{
  Close();
  if (!platform::fs::Find(pattern, m_entries)) return false;
  m_open = true;
  m_index = 0;
  name = m_entries[0].name;
  return true;
}

bool CFindFile::CImpl::FindNext(std::string& name)
{
  // At the end the index stays put, so Current keeps the last entry.
  if (!m_open || m_index + 1 >= m_entries.size()) return false;
  ++m_index;
  name = m_entries[m_index].name;
  return true;
}

void CFindFile::CImpl::Close()
{
  m_open = false;
  m_entries.clear();
  m_index = 0;
}

}  // namespace filesystem
