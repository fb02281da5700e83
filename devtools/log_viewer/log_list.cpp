#include "devtools/log_viewer/log_list.h"

#include "foundation/filesystem/file_functions.h"

namespace log_viewer {

void CLogList::Clear()
{
  m_lines.assign(1, std::string());
  m_longest = 0;
}

void CLogList::AppendToLast(std::string_view bytes)
{
  if (bytes.empty()) return;
  std::string& last = m_lines.back();
  last.append(bytes);
  if (int(last.size()) > m_longest) m_longest = int(last.size());
}

void CLogList::AddText(std::string_view text)
{
  // Runs of bytes between line feeds go to the last line whole; a lone lead byte at the
  // very end is kept as it is.
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (IsLeadByte(b)) {
      i += i + 1 < text.size() ? 2 : 1;
      continue;
    }
    if (b == 0x0A) {
      AppendToLast(text.substr(start, i - start));
      m_lines.emplace_back();
      start = i + 1;
    }
    ++i;
  }
  AppendToLast(text.substr(start));
}

std::vector<uint8_t> CLogList::FileBytes() const
{
  size_t size = 0;
  for (const std::string& line : m_lines) size += line.size() + 2;
  std::vector<uint8_t> out;
  out.reserve(size);
  for (const std::string& line : m_lines) {
    out.insert(out.end(), line.begin(), line.end());
    out.push_back('\r');
    out.push_back('\n');
  }
  return out;
}

bool CLogList::SaveToFile(const std::string& path) const { return filesystem::WriteWholeFile(path, FileBytes()); }

}  // namespace log_viewer
