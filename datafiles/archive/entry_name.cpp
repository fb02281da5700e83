/*
 * Turns file names into lookup keys, so that spellings differing in extension, ASCII case or slash
 * direction meet in one key. NormalizeEntryName chains the three text steps; ScrambleEntryName is
 * a separate step on the finished key. The text steps walk byte by byte and jump over the byte
 * after a Shift-JIS lead byte, since a trail byte can equal a letter or a backslash.
 */
#include "datafiles/archive/entry_name.h"

#include <cstdint>

namespace opkfactory {

namespace {

// Keys in memory are scrambled so that names do not sit in plain text in a dump.
constexpr uint8_t kKeyScramble = 0x6B;

bool IsLeadByte(char c)
{
  const auto b = static_cast<uint8_t>(c);
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF);
}

}  // namespace

std::string RemoveFileExtension(std::string_view path)
{
  size_t dot = std::string_view::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsLeadByte(path[i])) {
      ++i;
    } else if (path[i] == '.') {
      dot = i;
    } else if (path[i] == '\\') {
      // A dot in a folder name is no extension: "a.b\c" stays whole, because substr with npos
      // keeps everything.
      dot = std::string_view::npos;
    }
  }
  return std::string(path.substr(0, dot));
}

std::string ToLowerAscii(std::string_view text)
{
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    if (IsLeadByte(out[i])) {
      ++i;
    } else if (out[i] >= 'A' && out[i] <= 'Z') {
      out[i] = static_cast<char>(out[i] - 'A' + 'a');
    }
  }
  return out;
}

std::string ToBackslashes(std::string_view text)
{
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    if (IsLeadByte(out[i])) {
      ++i;
    } else if (out[i] == '/') {
      out[i] = '\\';
    }
  }
  return out;
}

std::string NormalizeEntryName(std::string_view name)
{
  // The extension is cut while "/" is still unconverted; another order could give different keys.
  return ToBackslashes(ToLowerAscii(RemoveFileExtension(name)));
}

void ScrambleEntryName(std::string& key)
{
  // A key of 10 bytes has its first 8 changed and its last 2 left plain.
  const size_t whole = key.size() - key.size() % 4;
  for (size_t i = 0; i < whole; ++i) key[i] = static_cast<char>(key[i] ^ kKeyScramble);
}

}  // namespace opkfactory
