/*
 * Moves a CLineEditor's caret by lines and converts text to and from its clipboard form. Each
 * caret move finds the wanted byte from the line feeds around the caret and hands the editor the
 * same text split in two there, so the text itself stays unchanged. Up and Down go through
 * PlaceAtByte, which never splits a double-byte character.
 */
#include "parts/controls/multi_line_edit.h"

#include <algorithm>

#include "parts/sprites/text_chars.h"

namespace parts::controls {
namespace {

// Puts the caret at byte `at` of the whole text; when that falls inside a double-byte
// character of its line, after it.
void PlaceAtByte(CLineEditor& editor, const std::string& whole, size_t at)
{
  // A trail byte cannot be recognised on its own, so the walk starts at the line's start. A line
  // feed at `at` itself ends this line, hence the search from at - 1.
  const size_t lineFeed = at == 0 ? std::string::npos : whole.rfind('\n', at - 1);
  size_t pos = lineFeed == std::string::npos ? 0 : lineFeed + 1;
  while (pos < at) pos += sprites::DisplayCharLength(whole, pos);
  editor.Split(whole.substr(0, pos), whole.substr(pos));
}

}  // namespace

void MoveToLineStart(CLineEditor& editor)
{
  const std::string& before = editor.GetBefore();
  const size_t lineFeed = before.rfind('\n');
  const size_t start = lineFeed == std::string::npos ? 0 : lineFeed + 1;
  if (start == before.size()) return;
  editor.Split(before.substr(0, start), before.substr(start) + editor.GetAfter());
}

void MoveToLineEnd(CLineEditor& editor)
{
  const std::string& after = editor.GetAfter();
  const size_t end = std::min(after.find('\n'), after.size());
  if (end == 0) return;
  editor.Split(editor.GetBefore() + after.substr(0, end), after.substr(end));
}

void MoveCaretUp(CLineEditor& editor)
{
  const std::string& before = editor.GetBefore();
  const size_t n = before.rfind('\n');
  if (n == std::string::npos) return;
  const size_t column = before.size() - n;  // the line feed counts, as in the column below
  // With n at 0 the line above is empty; n - 1 would wrap round and search the whole text.
  const size_t previous = n == 0 ? std::string::npos : before.rfind('\n', n - 1);
  const size_t lineStart = previous == std::string::npos ? 0 : previous + 1;
  const std::string whole = editor.GetText();
  // lineStart - 1 + column is the same column on the line above.
  const size_t target = n - lineStart + 1 > column ? lineStart + column - 1 : n;
  // In "abc\nde" with the caret at the end, n is 3, column is 3 and the target is byte 2, after
  // "ab".
  PlaceAtByte(editor, whole, target);
}

void MoveCaretDown(CLineEditor& editor)
{
  const std::string& before = editor.GetBefore();
  const size_t i = before.rfind('\n');
  const size_t column = i == std::string::npos ? before.size() + 1 : before.size() - i;
  const std::string whole = editor.GetText();
  const size_t j = whole.find('\n', before.size());
  if (j == std::string::npos) return;
  const size_t k = std::min(whole.find('\n', j + 1), whole.size());
  PlaceAtByte(editor, whole, column < k - j ? j + column : k);
}

int64_t CountLineFeeds(std::string_view text)
{
  int64_t count = 0;
  for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) ++count;
  return count;
}

bool HoldsText(const CLineEditor& editor, std::string_view text)
{
  const std::string& before = editor.GetBefore();
  const std::string& after = editor.GetAfter();
  // The length test comes first because it makes both substr positions valid.
  return text.size() == before.size() + after.size() && text.substr(0, before.size()) == before &&
         text.substr(before.size()) == after;
}

std::string AddCarriageReturns(std::string_view text)
{
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r')) out += '\r';
    out += text[at];
  }
  return out;
}

std::string FilterPastedMultiLineText(std::string_view text)
{
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // As signed chars, bytes from 0x80 up would be negative and fail the 0x20 test, losing
    // double-byte characters.
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0x09)
      out += ' ';
    else if (c == 0x0A || (c >= 0x20 && c != 0x7F))
      out += ch;
  }
  return out;
}

}  // namespace parts::controls
