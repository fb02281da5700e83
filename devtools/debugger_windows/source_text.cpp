/*
 * Turns a source's bytes into rows, comment areas and coloured spans. Load keeps an untouched
 * copy, then Split cuts the working copy into rows by writing NUL over line ends, and FindComments
 * searches those same bytes, so positions in both copies agree. TokenSpans joins the two results:
 * it takes one row's text and its start position and walks the comment areas beside it. Scans that
 * go byte by byte step over double-byte characters whole, so a second byte is not mistaken for a
 * letter, slash or star.
 */
#include "devtools/debugger_windows/source_text.h"

#include <algorithm>
#include <array>

namespace debugger_windows {
namespace {

bool IsLead(char c)
{
  // The cast matters where char is signed: 0x83 would be negative and match neither range. Bytes
  // 0xA0 to 0xDF count as single characters.
  const auto b = static_cast<uint8_t>(c);
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF);
}

bool IsWordByte(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

constexpr std::array<std::string_view, 33> kKeywords = {
    "void", "int",   "float",  "string", "bool",   "const",       "array",  "struct", "class",   "functype", "delegate",
    "ref",  "ifdef", "ifndef", "endif",  "assert", "objectgroup", "system", "this",   "private", "public",   "if",
    "else", "while", "for",    "do",     "break",  "continue",    "return", "goto",   "switch",  "case",     "default"};

}  // namespace

int MeasureColumns(std::string_view line)
{
  int columns = 0;
  for (size_t i = 0; i < line.size() && line[i] != '\0'; ++i) {
    if (IsLead(line[i])) {
      columns += 2;
      ++i;
    } else if (line[i] == '\t') {
      // Integer division drops to the tab stop at or before the column: 5 gives 4 + 4 = 8, and 4
      // also gives 8, so a tab is at least one column wide.
      columns = columns / 4 * 4 + 4;
    } else {
      ++columns;
    }
  }
  return columns;
}

bool IsSourceKeyword(std::string_view token)
{
  // Most tokens are no keyword: a table of (first byte, length) pairs that some keyword has
  // rejects them before any comparison.
  static const std::array<uint16_t, 256> lengths = [] {
    std::array<uint16_t, 256> table{};
    // Bit n stands for a keyword of n bytes: 'd' gets bits 2, 7 and 8 from "do", "default" and
    // "delegate", so "dog" fails on bit 3. A keyword longer than 15 bytes would not fit the 16-bit
    // entry.
    for (std::string_view word : kKeywords) table[static_cast<uint8_t>(word[0])] |= uint16_t(1u << word.size());
    return table;
  }();
  if (token.empty() || token.size() > 15 || !(lengths[static_cast<uint8_t>(token[0])] & (1u << token.size())))
    return false;
  return std::find(kKeywords.begin(), kKeywords.end(), token) != kKeywords.end();
}

bool CSourceInfo::Load(const std::string& name, const char* text, size_t size)
{
  // Everything is cleared before the checks, so a failed load leaves an empty source under the new
  // name, not the previous text.
  m_comments.clear();
  m_name = name;
  m_work.clear();
  m_original.clear();
  m_starts.clear();
  m_columns = 0;
  if (!text) return true;
  if (size < 1) return false;
  m_work.assign(text, size);
  // Split has to come first: FindComments ends a "//" area at the NUL that Split writes.
  Split();
  FindComments();
  return true;
}

// A row starts at byte 0 and after each LF, so "a\r\nb" has starts 0 and 3, while "a\n" is one row
// with no empty row after it.
void CSourceInfo::Split()
{
  m_original = m_work;
  size_t i = 0;
  const size_t n = m_work.size();
  while (i < n) {
    m_starts.push_back(i);
    while (i < n) {
      const char c = m_work[i];
      if (IsLead(c)) {
        i += 2;
        continue;
      }
      if (c == '\r') m_work[i] = '\0';
      if (c == '\n') {
        m_work[i++] = '\0';
        break;
      }
      ++i;
    }
  }
  // Measured last, since Line needs the finished starts and the NULs.
  for (int row = 0; row < LineCount(); ++row) m_columns = std::max(m_columns, MeasureColumns(Line(row)));
}

// The view points into the working bytes and is good only until the next Load.
std::string_view CSourceInfo::Line(int row) const
{
  if (row < 0 || row >= LineCount()) return {};
  const size_t start = m_starts[size_t(row)];
  const size_t end = row + 1 < LineCount() ? m_starts[size_t(row) + 1] : m_work.size();
  std::string_view line(m_work.data() + start, std::min(end, m_work.size()) - start);
  // A double-byte character at the very end may reach past the bytes.
  const size_t nul = line.find('\0');
  return nul == std::string_view::npos ? line : line.substr(0, nul);
}

void CSourceInfo::FindComments()
{
  const std::string& w = m_work;
  const size_t n = w.size();
  size_t i = 0;
  while (i < n) {
    if (IsLead(w[i])) {
      i += 2;
      continue;
    }
    if (w[i] == '/' && i + 1 < n && w[i + 1] == '/') {
      const size_t nul = w.find('\0', i + 2);
      if (nul == std::string::npos) return;
      // The end takes in the NUL: in "x //c\r\ny" the area is 2 to 6, and the second NUL lies
      // outside it.
      m_comments.push_back({i, nul + 1});
      i = nul + 1;
      continue;
    }
    if (w[i] == '/' && i + 1 < n && w[i + 1] == '*') {
      size_t j = i + 2;
      bool closed = false;
      while (j < n) {
        if (IsLead(w[j])) {
          j += 2;
          continue;
        }
        if (w[j] == '*' && j + 1 < n && w[j + 1] == '/') {
          closed = true;
          break;
        }
        ++j;
      }
      if (!closed) return;
      m_comments.push_back({i, j + 2});
      i = j + 2;
      continue;
    }
    ++i;
  }
}

bool CSourceInfo::InComment(size_t position) const
{
  // The areas are in text order and do not overlap.
  auto it = std::upper_bound(m_comments.begin(), m_comments.end(), position,
                             [](size_t p, const SCommentArea& a) { return p < a.start; });
  // Only the last area starting at or before the position can hold it; none does when the search
  // lands on the first area.
  return it != m_comments.begin() && position < std::prev(it)->end;
}

std::vector<STextSpan> TokenSpans(std::string_view line, const CSourceInfo* source, size_t lineStart)
{
  std::vector<STextSpan> spans;
  TokenSpans(line, source, lineStart, spans);
  return spans;
}

void TokenSpans(std::string_view line, const CSourceInfo* source, size_t lineStart, std::vector<STextSpan>& spans)
{
  spans.clear();
  // The comment areas that reach into the line, walked along with the bytes.
  const std::vector<SCommentArea>* areas = source ? &source->Comments() : nullptr;
  auto area = areas ? std::upper_bound(areas->begin(), areas->end(), lineStart,
                                       [](size_t p, const SCommentArea& a) { return p < a.start; })
                    : std::vector<SCommentArea>::const_iterator();
  if (areas && area != areas->begin() && std::prev(area)->end > lineStart) --area;
  // The cursor only moves forward, so offsets must not decrease within one call of TokenSpans.
  auto inComment = [&](size_t offset) {
    if (!areas) return false;
    const size_t position = lineStart + offset;
    while (area != areas->end() && area->end <= position) ++area;
    return area != areas->end() && area->start <= position;
  };
  int column = 0;
  // Touching runs of one colour merge and keep the first column: "a\tb" is one span of three bytes
  // from column 0.
  auto add = [&](size_t at, size_t length, int startColumn, ETextColour colour) {
    if (!spans.empty() && spans.back().colour == colour && spans.back().start + spans.back().length == at) {
      spans.back().length += length;
      return;
    }
    spans.push_back({at, length, startColumn, colour});
  };
  size_t i = 0;
  while (i < line.size() && line[i] != '\0') {
    size_t end = i + 1;
    if (IsLead(line[i]) || IsWordByte(line[i])) {
      end = i;
      while (end < line.size() && (IsLead(line[end]) || IsWordByte(line[end]))) end += IsLead(line[end]) ? 2 : 1;
      end = std::min(end, line.size());
    }
    const ETextColour tokenColour =
        IsSourceKeyword(line.substr(i, end - i)) ? ETextColour::Keyword : ETextColour::Normal;
    // A word token outside every comment is one run; its columns are its bytes (a
    // double-byte character is two of each).
    if (end - i > 1 && !inComment(i) && (!areas || area == areas->end() || area->start >= lineStart + end)) {
      add(i, end - i, column, tokenColour);
      column += int(end - i);
      i = end;
      continue;
    }
    // Character by character: a comment byte is green whatever its token.
    for (size_t c = i; c < end;) {
      const size_t width = IsLead(line[c]) && c + 1 < end ? 2 : 1;
      add(c, width, column, inComment(c) ? ETextColour::Comment : tokenColour);
      if (width == 2)
        column += 2;
      else if (line[c] == '\t')
        column = column / 4 * 4 + 4;
      else
        ++column;
      c += width;
    }
    i = end;
  }
}

}  // namespace debugger_windows
