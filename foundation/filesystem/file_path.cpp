/*
 * Builds and splits Shift-JIS paths held in m_path. The setters replace the whole path and strip a
 * trailing separator, so text added afterwards is joined through AddSeparator. The start folder is
 * one process-wide string shared by every path object.
 */
#include "foundation/filesystem/file_path.h"

#include "foundation/common/path_text.h"
#include "platform/fs/path.h"
#include "platform/system/folders.h"

namespace filesystem {
namespace {

// Built on the first call, so it can be used even during static initialisation of other files.
std::string& StartDirectory()
{
  static std::string dir;
  return dir;
}

bool IsDriveRootPath(std::string_view p)
{
  return p.size() == 3 && ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z')) && p[1] == ':' && p[2] == '\\';
}

}  // namespace

void CFilePath::InitStartDirectory(std::string path) { StartDirectory() = std::move(path); }

const std::string& CFilePath::GetStartDirectoryText()
{
  // Empty means not set yet; the fallback is stored, so later changes of the current folder do not
  // move it.
  std::string& dir = StartDirectory();
  if (dir.empty()) dir = platform::fs::CurrentFolder();
  return dir;
}

void CFilePath::SetStartDirectory()
{
  m_path = GetStartDirectoryText();
  RemoveTrailingSeparator();
}

void CFilePath::SetExePath()
{
  m_path = platform::fs::ExecutablePath();
  RemoveTrailingSeparator();
}

void CFilePath::SetFolderOrStart(const std::string& folder)
{
  m_path = folder.empty() ? GetStartDirectoryText() : folder;
  RemoveTrailingSeparator();
}

void CFilePath::SetMyDocumentsDirectory() { SetFolderOrStart(platform::system::DocumentsFolder()); }

void CFilePath::SetAppDataDirectory() { SetFolderOrStart(platform::system::AppDataFolder()); }

void CFilePath::SetDebugFirstDirectory()
{
  SetStartDirectory();
  AddSeparator();
  m_path += "DebugData";
  AddSeparator();
  m_path += "01_First";
}

void CFilePath::SetDebugLastDirectory()
{
  SetStartDirectory();
  AddSeparator();
  m_path += "DebugData";
  AddSeparator();
  m_path += "02_Last";
}

int CFilePath::FindLastSeparator() const
{
  int last = -1;
  size_t i = 0;
  while (i < m_path.size()) {
    unsigned char c = static_cast<unsigned char>(m_path[i]);
    // The second byte of a double-byte character can also be 0x5C: in 95 5C 5C 61 the scan jumps
    // from 0 to 2 and returns 2.
    if (common::IsSjisLeadByte(c)) {
      i += 2;
      continue;
    }
    if (c == '\\') last = static_cast<int>(i);
    ++i;
  }
  return last;
}

std::string CFilePath::GetDirectory() const
{
  // "C:\a" gives "C:" without its separator, and "\a" gives an empty string.
  int sep = FindLastSeparator();
  return sep < 0 ? std::string() : m_path.substr(0, static_cast<size_t>(sep));
}

std::string CFilePath::GetFileName() const
{
  int sep = FindLastSeparator();
  return sep < 0 ? m_path : m_path.substr(static_cast<size_t>(sep) + 1);
}

void CFilePath::AddSeparator()
{
  if (!m_path.empty() && !common::EndsWithSeparator(m_path)) m_path.push_back('\\');
}

void CFilePath::RemoveTrailingSeparator()
{
  // Stripped, these would become "C:" or an empty path and no longer name the root.
  if (IsDriveRootPath(m_path) || m_path == "\\") return;
  if (common::EndsWithSeparator(m_path)) m_path.pop_back();
}

}  // namespace filesystem
