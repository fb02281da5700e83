/*
 * Turns names as written in a dotted path into plain names and look-up keys. Quotes are dropped
 * first and the result is scrambled after, so a key compares directly with a stored name.
 */
#include "datafiles/definitions/define_path.h"

#include <cstring>

#include "datafiles/definitions/scramble.h"

namespace exfile {

std::string UnquoteName(std::string_view name)
{
  // Only double quotes are ever dropped; without one the name stays as it is.
  if (name.find('"') == std::string_view::npos) return std::string(name);
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // The backslash stays and shields the next byte, so a\"b comes through unchanged; one at the
    // very end is copied alone.
    if (c == '\\') {
      out += c;
      if (i + 1 < name.size()) out += name[++i];
    } else if (c != '"') {
      out += c;
    }
  }
  return out;
}

CLookupKey::CLookupKey(std::string_view name)
{
  char* out;
  size_t size;
  if (name.find('"') != std::string_view::npos) {
    m_large = UnquoteName(name);
    out = m_large.data();
    size = m_large.size();
  } else if (name.size() <= sizeof m_small) {
    std::memcpy(m_small, name.data(), name.size());
    out = m_small;
    size = name.size();
  } else {
    m_large.assign(name);
    out = m_large.data();
    size = m_large.size();
  }
  ScrambleInPlace(out, size);
  // The view points into this object's own m_small or m_large, so it is good only while the key
  // lives.
  m_view = std::string_view(out, size);
}

std::vector<std::string> SplitDefinePath(std::string_view path)
{
  std::vector<std::string> parts;
  ForEachRawPathPart(path, [&parts](std::string_view part) {
    parts.push_back(UnquoteName(part));
    return true;
  });
  return parts;
}

}  // namespace exfile
