#include "datafiles/definitions/define_path.h"

#include "platform/text/encoding.h"

namespace exfile {

std::string UnquoteName(std::string_view name)
{
  // Only double quotes are ever dropped; without one the name stays as it is.
  if (name.find('"') == std::string_view::npos) return std::string(name);
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '\\') {
      out += c;
      if (i + 1 < name.size()) out += name[++i];
    } else if (c != '"') {
      out += c;
    }
  }
  return out;
}

std::vector<std::string> SplitDefinePath(std::string_view path)
{
  std::vector<std::string> parts;
  std::string current;
  const size_t n = path.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (platform::text::IsSjisLeadByte(c) && i + 1 < n) {
      current.append(path.substr(i, 2));
      i += 2;
    } else if (c == '"') {
      current += path[i++];
      while (i < n) {
        const char q = path[i++];
        current += q;
        if (q == '"') break;
        if (q == '\\' && i < n) current += path[i++];
      }
    } else if (c == '.') {
      parts.push_back(std::move(current));
      current.clear();
      ++i;
    } else {
      current += path[i++];
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  for (std::string& part : parts)
    if (part.find('"') != std::string::npos) part = UnquoteName(part);
  return parts;
}

}  // namespace exfile
