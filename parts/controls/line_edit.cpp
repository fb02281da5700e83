/*
 * Keeps the edited line as two strings, split at the caret, so that moving the caret shifts whole
 * characters from one to the other and inserting appends to the first. Indices count characters,
 * while the strings are cut at bytes; OffsetOf translates by walking from the start with
 * DisplayCharLength. Deletions all end in DeleteRange, which joins the text, splits it anew and
 * moves the scroll. ScrollToCaret then brings the scroll back into its range.
 */
#include "parts/controls/line_edit.h"

#include <algorithm>

#include "foundation/common/saturate.h"
#include "parts/sprites/text_chars.h"

namespace parts::controls {
namespace {

// The byte offset of character index n (the text's size past its end).
size_t OffsetOf(std::string_view text, int32_t n)
{
  // Only a walk from the start can find character borders, since a trail byte may have the same
  // value as a lead byte or a letter.
  size_t at = 0;
  for (int32_t i = 0; i < n && at < text.size(); ++i) at += sprites::DisplayCharLength(text, at);
  return at;
}

}  // namespace

int32_t CountSjisChars(std::string_view text)
{
  int32_t count = 0;
  for (size_t at = 0; at < text.size(); at += sprites::DisplayCharLength(text, at)) ++count;
  return count;
}

std::string TruncateSjisChars(std::string_view text, int32_t n)
{
  if (n <= 0) return {};
  return std::string(text.substr(0, OffsetOf(text, n)));
}

std::string PopFirstSjisChar(std::string& text)
{
  const size_t length = sprites::DisplayCharLength(text, 0);
  std::string first = text.substr(0, length);
  text.erase(0, length);
  return first;
}

std::string PopLastSjisChar(std::string& text)
{
  // Walks from the front for the same reason as OffsetOf: the last byte alone does not tell
  // whether it is a character or the second half of one.
  size_t last = 0;
  for (size_t at = 0; at < text.size(); at += sprites::DisplayCharLength(text, at)) last = at;
  std::string tail = text.substr(last);
  text.erase(last);
  return tail;
}

std::string FilterPastedText(std::string_view text)
{
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Unsigned, because bytes from 0x80 up could be negative as char and fail the range test.
    // Filtering by bytes splits no character, as trail bytes start at 0x40 and leave out 0x7F. A
    // carriage return is dropped, so CR LF becomes one space.
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0x09 || c == 0x0A)
      out += ' ';
    else if (c >= 0x20 && c != 0x7F)
      out += ch;
  }
  return out;
}

// Two glyphs of 10 with spacing 2 measure 24, or 22 at the end of the line. The sum is 64-bit and
// saturates on return.
int32_t MeasureLine(const SLineMetrics& metrics, std::string_view text, bool atEnd)
{
  if (text.empty()) return 0;
  int64_t width = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t length = sprites::DisplayCharLength(text, at);
    width += (metrics.glyphWidth ? metrics.glyphWidth(text.substr(at, length)) : 0) + int64_t{metrics.spacing};
    at += length;
  }
  if (atEnd) width -= metrics.spacing;
  return common::SaturateToInt32(width);
}

void CLineEditor::ClearSelection()
{
  m_anchor = -1;
  m_highlighted = -1;
}

// A kept anchor may lie beyond the new text: GetSelectedText then stops at the end of the text,
// and DeleteRange removes nothing.
void CLineEditor::ResetText(const std::string& text)
{
  m_before.clear();
  m_after = text;
}

void CLineEditor::ReloadText(const std::string& text)
{
  m_before = text;
  m_after.clear();
  m_anchor = 0;
}

void CLineEditor::MoveLeft()
{
  if (!m_before.empty()) m_after.insert(0, PopLastSjisChar(m_before));
}

void CLineEditor::MoveRight()
{
  if (!m_after.empty()) m_before += PopFirstSjisChar(m_after);
}

void CLineEditor::MoveHome()
{
  m_after.insert(0, m_before);
  m_before.clear();
}

void CLineEditor::MoveEnd()
{
  m_before += m_after;
  m_after.clear();
}

void CLineEditor::SelectAll()
{
  m_anchor = 0;
  MoveEnd();
}

std::string CLineEditor::GetSelectedText() const
{
  if (!HasSelection()) return {};
  const int32_t caret = GetCaret();
  const std::string whole = GetText();
  // The anchor may lie on either side of the caret, hence the min and max.
  const size_t lo = OffsetOf(whole, std::min(m_anchor, caret));
  const size_t hi = OffsetOf(whole, std::max(m_anchor, caret));
  return whole.substr(lo, hi - lo);
}

void CLineEditor::DeleteRange(int32_t a, int32_t b, const SLineMetrics& metrics)
{
  const std::string whole = GetText();
  const int32_t n = CountSjisChars(whole);
  if (a != b && a >= 0 && b >= 0 && a <= n && b <= n) {
    const size_t lo = OffsetOf(whole, std::min(a, b));
    const size_t hi = OffsetOf(whole, std::max(a, b));
    m_before = whole.substr(0, lo);
    m_after = whole.substr(hi);
    // Measured after m_after is set, since whether the removed piece ended the line decides if its
    // last spacing counts. A scroll of -50 with 20 removed becomes -30; it can rise above 0 until
    // ScrollToCaret caps it.
    const int32_t removed = MeasureLine(metrics, std::string_view(whole).substr(lo, hi - lo), m_after.empty());
    m_scroll = common::SaturateToInt32(int64_t{m_scroll} + removed);
  }
  ClearSelection();
}

void CLineEditor::DeleteBackward(const SLineMetrics& metrics)
{
  const int32_t caret = GetCaret();
  if (HasSelection())
    DeleteRange(m_anchor, caret, metrics);
  else if (caret > 0)
    DeleteRange(caret, caret - 1, metrics);
  ClearSelection();
}

void CLineEditor::DeleteForward(const SLineMetrics& metrics)
{
  const int32_t caret = GetCaret();
  if (HasSelection())
    DeleteRange(m_anchor, caret, metrics);
  else if (!m_after.empty())
    DeleteRange(caret, caret + 1, metrics);
  ClearSelection();
}

void CLineEditor::Insert(std::string_view text, int32_t maxChars, const SLineMetrics& metrics)
{
  // The selection goes first, so that the room it frees counts for the new text.
  if (HasSelection()) {
    const int32_t caret = GetCaret();
    DeleteRange(std::min(m_anchor, caret), std::max(m_anchor, caret), metrics);
  }
  // A character is at least a byte: when the bytes fit, the characters do.
  if (maxChars >= 0 && m_before.size() + m_after.size() + text.size() <= static_cast<size_t>(maxChars)) {
    m_before += text;
    return;
  }
  // With a limit of 10, 4 characters before the caret and 3 after, the room is 3, and 5 new
  // characters are cut to 3. Room is negative when the line is already over the limit; nothing is
  // added then.
  const int64_t room = int64_t{maxChars} - CountSjisChars(m_before) - CountSjisChars(m_after);
  if (CountSjisChars(text) > room)
    m_before += TruncateSjisChars(text, static_cast<int32_t>(std::max<int64_t>(room, 0)));
  else
    m_before += text;
}

void CLineEditor::PlaceCaretAtX(int32_t x, int32_t quarterCell, const SLineMetrics& metrics)
{
  std::string whole = GetText();
  int64_t pos = m_scroll;
  size_t at = 0;
  // With quarterCell 4, no scroll and glyphs of 16, x = 20 puts the caret after the first
  // character and x = 21 after the second, because 21 > 4 + 16.
  while (at < whole.size() && int64_t{x} > quarterCell + pos) {
    const size_t length = sprites::DisplayCharLength(whole, at);
    pos += (metrics.glyphWidth ? metrics.glyphWidth(std::string_view(whole).substr(at, length)) : 0) +
           int64_t{metrics.spacing};
    at += length;
  }
  // Taken before the resize below cuts these bytes off.
  m_after = whole.substr(at);
  whole.resize(at);
  m_before = std::move(whole);
}

int32_t CLineEditor::ScrollToCaret(int32_t width, const SLineMetrics& metrics)
{
  const int64_t c = MeasureLine(metrics, m_before, m_after.empty());
  int64_t scroll = m_scroll;
  // A caret left of the area is brought to x = 3, one too far right to width - 7. For width 100
  // and c = 150 the scroll becomes 93 - 150 = -57. The cap at 0 comes last, so that neither step
  // can leave a gap before the line.
  if (scroll + c < 0) scroll = 3 - c;
  if (int64_t{width} - 6 < scroll + c + 1) scroll = int64_t{width} - 7 - c;
  m_scroll = common::SaturateToInt32(std::min<int64_t>(scroll, 0));
  return static_cast<int32_t>(c);
}

}  // namespace parts::controls
