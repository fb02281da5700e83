#pragma once
// The log viewer's lines: code page 932 bytes without line ends, and the length in bytes of
// the longest line. A list always holds at least one line; text is added to the last line
// and every line feed starts a new one. A double-byte character is never split, so its
// second byte never ends a line even when it is a line feed's value.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace log_viewer {

class CLogList {
public:
  CLogList() { Clear(); }

  // Continues the last line with the text; each line feed ends it and starts a new one.
  void AddText(std::string_view text);
  // One empty line, longest length 0.
  void Clear();

  const std::vector<std::string>& Lines() const { return m_lines; }
  int Count() const { return int(m_lines.size()); }
  int Longest() const { return m_longest; }

  // The saved file: every line followed by CR LF.
  std::vector<uint8_t> FileBytes() const;
  // Writes FileBytes whole to the path (missing folders made); false when any step fails.
  bool SaveToFile(const std::string& path) const;

private:
  void AppendToLast(std::string_view bytes);

  std::vector<std::string> m_lines;
  int m_longest = 0;
};

// True for a byte that starts a double-byte character.
inline bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF); }

}  // namespace log_viewer
