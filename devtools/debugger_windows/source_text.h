#pragma once
// One source file of the debugger held in memory, and the pure text rules its views use:
// line splitting (CR and LF become NUL; a lone CR hides the rest of its line), the column
// width of a line (double-byte character 2, tab to the next multiple of 4), the comment
// areas ("//" to the end of its line, "/*" to "*/"; an unclosed one ends the search) and
// the coloured spans the token drawer makes of a line. Texts are code page 932 bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace debugger_windows {

// Columns of a NUL-terminated line (a NUL inside the view ends it).
int MeasureColumns(std::string_view line);
// One of the 33 words the source view draws blue (exact, case-sensitive).
bool IsSourceKeyword(std::string_view token);

struct SCommentArea {
  size_t start, end;  // positions in the working bytes, end exclusive
};

class CSourceInfo {
public:
  // Keeps the name and splits the text; `text` null: an empty source (success); a text of
  // no bytes fails.
  bool Load(const std::string& name, const char* text, size_t size);
  const std::string& Name() const { return m_name; }
  int LineCount() const { return int(m_starts.size()); }
  // The visible text of a line (up to its first NUL); "" outside.
  std::string_view Line(int row) const;
  // The position of a line's first byte in the working bytes.
  size_t LineStart(int row) const { return m_starts[size_t(row)]; }
  int Columns() const { return m_columns; }
  bool InComment(size_t position) const;
  const std::vector<SCommentArea>& Comments() const { return m_comments; }
  const std::string& Original() const { return m_original; }

private:
  void Split();
  void FindComments();

  std::string m_name;
  std::string m_work, m_original;
  std::vector<size_t> m_starts;
  int m_columns = 0;
  std::vector<SCommentArea> m_comments;
};

enum class ETextColour : uint8_t { Normal, Keyword, Comment };

// A run of one colour in a line: bytes [start, start + length) drawn from `column` on.
struct STextSpan {
  size_t start, length;
  int column;
  ETextColour colour;
  bool operator==(const STextSpan&) const = default;
};

// The token drawer's colouring of one line: tokens that start with a double-byte
// character, a letter or "_" run over those (digits end them), any other byte is a token
// of its own; keywords are blue, every byte inside a comment of `source` (the line begins
// at `lineStart` of its working bytes; null: no comments) green. Tabs stay in the text;
// `column` of the span after one counts the spaces it stands for.
std::vector<STextSpan> TokenSpans(std::string_view line, const CSourceInfo* source, size_t lineStart);
// The same into `spans` (emptied first), for callers that reuse one list row after row.
void TokenSpans(std::string_view line, const CSourceInfo* source, size_t lineStart, std::vector<STextSpan>& spans);

}  // namespace debugger_windows
