/*
 * Reads and writes whole files and takes apart path strings for the definition-text code. The path
 * functions walk byte by byte and skip the second byte of a double-byte character, because in code
 * page 932 that byte can equal a backslash or a capital letter.
 */
#include "datafiles/deftext/text_files.h"

#include <cstdint>

#include "datafiles/deftext/token.h"
#include "foundation/filesystem/file_functions.h"
#include "platform/text/encoding.h"

namespace exfile::textfiles {

bool IsFileExist(const std::string& path) { return !path.empty() && filesystem::IsFileExist(path); }

bool ReadWholeFile(const std::string& path, std::vector<char>& out, size_t maxSize)
{
  out.clear();
  // The size is tested before reading, to avoid loading an oversized file, and again afterwards in
  // case the file grew in between. On failure `out` stays empty.
  if (!IsFileExist(path) || filesystem::GetFileSizeByName(path) > maxSize) return false;
  std::vector<uint8_t> bytes;
  if (!filesystem::ReadWholeFile(path, bytes) || bytes.size() > maxSize) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

bool WriteWholeFile(const std::string& path, const void* bytes, size_t length)
{
  // The file function takes an int length, so a larger size must be refused before the cast.
  if (path.empty() || length > static_cast<size_t>(INT32_MAX)) return false;
  return filesystem::WriteWholeFile(path, bytes, static_cast<int>(length));
}

std::string GetFolderPart(const std::string& path)
{
  size_t end = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    // A lead byte at the very end has no partner and is treated as an ordinary character. The
    // bytes 0x83 0x5C form one character, so its 0x5C does not end the folder.
    if (platform::text::IsSjisLeadByte(c) && i + 1 < path.size()) {
      ++i;
    } else if (c == '\\' || c == '/') {
      end = i + 1;
    }
  }
  return path.substr(0, end);
}

std::string GetFileExtension(const std::string& path)
{
  size_t dot = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (platform::text::IsSjisLeadByte(c) && i + 1 < path.size()) {
      ++i;
    } else if (c == '.') {
      dot = i;
    } else if (c == '\\' || c == '/') {
      // A separator forgets dots in folder names: "dir.v1/file" has no extension, while
      // "a.b/c.TXT" gives "txt".
      dot = std::string::npos;
    }
  }
  if (dot == std::string::npos) return "";
  std::string ext = path.substr(dot + 1);
  for (size_t i = 0; i < ext.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(ext[i]);
    if (platform::text::IsSjisLeadByte(c) && i + 1 < ext.size())
      ++i;
    else if (c >= 'A' && c <= 'Z')
      ext[i] = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

}  // namespace exfile::textfiles
