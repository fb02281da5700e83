/*
 * Cuts and rewrites path text by byte offsets. Most functions share one walk that records the
 * start of the last character, the outer separators and the extension dot, then take a substring
 * at those offsets. Since the offsets are always character starts, a cut never splits a
 * double-byte character. The functions keep no state and return new strings.
 */
#include "foundation/common/path_text.h"

namespace common {
namespace {

// Positions found by one walk over the text.
struct Scan {
  size_t firstSep = std::string_view::npos;
  size_t lastSep = std::string_view::npos;
  size_t lastDot = std::string_view::npos;  // only a dot after the last separator
  size_t lastCharStart = std::string_view::npos;
};

Scan Walk(std::string_view p)
{
  Scan s;
  size_t i = 0;
  while (i < p.size()) {
    s.lastCharStart = i;
    unsigned char c = static_cast<unsigned char>(p[i]);
    if (IsSjisLeadByte(c)) {
      // A lead byte as the last byte moves i past the end, which the loop condition allows for.
      i += 2;
      continue;
    }
    if (c == '\\') {
      if (s.firstSep == std::string_view::npos) s.firstSep = i;
      s.lastSep = i;
      // A dot in a folder name is no extension: "a.b\c" ends the walk without one.
      s.lastDot = std::string_view::npos;
    } else if (c == '.') {
      s.lastDot = i;
    }
    ++i;
  }
  return s;
}

}  // namespace

bool EndsWithSeparator(std::string_view path)
{
  Scan s = Walk(path);
  // The bytes 0x83 0x5C end in the separator's value, but their last character starts at 0, not at
  // size - 1 = 1, so the answer is false.
  return s.lastCharStart != std::string_view::npos && s.lastCharStart == path.size() - 1 && path.back() == '\\';
}

std::string GetFileExtension(std::string_view path)
{
  Scan s = Walk(path);
  // Needed before the + 1 below, which would wrap npos to 0 and return the whole path.
  if (s.lastDot == std::string_view::npos) return {};
  return ToLowerAscii(path.substr(s.lastDot + 1));
}

std::string RemoveFileExtension(std::string_view path)
{
  Scan s = Walk(path);
  return std::string(s.lastDot == std::string_view::npos ? path : path.substr(0, s.lastDot));
}

std::string ChangeFileExtension(std::string_view path, std::string_view extension)
{
  return RemoveFileExtension(path) + std::string(extension);
}

std::string GetFolderPart(std::string_view path)
{
  Scan s = Walk(path);
  if (s.lastSep == std::string_view::npos) return {};
  return std::string(path.substr(0, s.lastSep + 1));
}

std::string RemoveLastSeparator(std::string_view path)
{
  if (EndsWithSeparator(path)) path.remove_suffix(1);
  return std::string(path);
}

// "a\b\c" gives "a\b\" and then "a\b"; a path that already ends in a separator loses just that
// one.
std::string GetParentFolder(std::string_view path) { return RemoveLastSeparator(GetFolderPart(path)); }

std::string GetFileNamePart(std::string_view path)
{
  Scan s = Walk(path);
  return std::string(s.lastSep == std::string_view::npos ? path : path.substr(s.lastSep + 1));
}

std::string AddPathSeparator(std::string_view path)
{
  std::string r(path);
  if (!EndsWithSeparator(path)) r.push_back('\\');
  return r;
}

std::string GetFirstPathElement(std::string_view path)
{
  Scan s = Walk(path);
  if (s.firstSep == std::string_view::npos) return {};
  return std::string(path.substr(0, s.firstSep));
}

std::string SkipFirstPathElement(std::string_view path)
{
  Scan s = Walk(path);
  return std::string(s.firstSep == std::string_view::npos ? path : path.substr(s.firstSep + 1));
}

std::string AsOneName(std::string_view text)
{
  std::string r(text);
  for (size_t i = 0; i < r.size(); ++i) {
    if (IsSjisLeadByte(static_cast<unsigned char>(r[i]))) {
      ++i;
    } else if (r[i] == '\\' || r[i] == '/' || r[i] == ':') {
      // One byte replaces one byte, so the length and the index stay valid.
      r[i] = '_';
    }
  }
  // Tested after the replacement, on the whole name: "..\x" has already become ".._x" and keeps
  // its dots.
  if (r == "." || r == "..") r.assign(r.size(), '_');
  return r;
}

std::string ToLowerAscii(std::string_view text)
{
  std::string r(text);
  size_t i = 0;
  while (i < r.size()) {
    unsigned char c = static_cast<unsigned char>(r[i]);
    if (IsSjisLeadByte(c)) {
      i += 2;
      continue;
    }
    if (c >= 'A' && c <= 'Z') r[i] = static_cast<char>(c - 'A' + 'a');
    ++i;
  }
  return r;
}

}  // namespace common
