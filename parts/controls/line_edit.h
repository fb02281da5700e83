#pragma once
// One line of edited code page 932 text: the text before and after the caret, the
// selection anchor and the horizontal scroll of the shown line. Caret and selection are
// character indices (a lead byte takes the byte after it, as shown text is cut; a lead
// byte at the very end is a character of its own). The editor knows nothing of keys or
// models: the control that owns it turns input into these operations and writes the
// text back into its model.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace parts::controls {

int32_t CountSjisChars(std::string_view text);
// The first n characters; empty for n of 0 or less.
std::string TruncateSjisChars(std::string_view text, int32_t n);
// Removes and returns the first or last character ("" for the empty text).
std::string PopFirstSjisChar(std::string& text);
std::string PopLastSjisChar(std::string& text);
// Pasted text without control bytes: 0x00-0x1F and 0x7F are dropped, tab and line feed
// become a space; every other byte passes unchanged.
std::string FilterPastedText(std::string_view text);

// How wide the characters of the line are drawn: a character's glyph width (0 when it
// cannot be measured) and the spacing after each character.
struct SLineMetrics {
  std::function<int32_t(std::string_view character)> glyphWidth;
  int32_t spacing = 0;
};
// The width of a text: every character's glyph plus the spacing, without the spacing
// after the last character when `atEnd`. The empty text is 0 wide.
int32_t MeasureLine(const SLineMetrics& metrics, std::string_view text, bool atEnd);

class CLineEditor {
public:
  const std::string& GetBefore() const { return m_before; }
  const std::string& GetAfter() const { return m_after; }
  std::string GetText() const { return m_before + m_after; }
  int32_t GetCaret() const { return CountSjisChars(m_before); }
  // -1 without a selection.
  int32_t GetAnchor() const { return m_anchor; }
  void SetAnchor(int32_t anchor) { m_anchor = anchor; }
  bool HasSelection() const { return m_anchor != -1; }
  // Drops the selection and the highlight it had.
  void ClearSelection();
  // The caret index the highlight was last drawn for (-1 for none).
  int32_t GetHighlighted() const { return m_highlighted; }
  void SetHighlighted(int32_t caret) { m_highlighted = caret; }
  // The shown line's offset in pixels, 0 or negative.
  int32_t GetScroll() const { return m_scroll; }

  // Text set from outside: the caret goes to the start, the anchor stays.
  void ResetText(const std::string& text);
  // The whole text selected with the caret at its end.
  void ReloadText(const std::string& text);
  // The text split anew at a caret; anchor and scroll stay.
  void Split(std::string before, std::string after)
  {
    m_before = std::move(before);
    m_after = std::move(after);
  }

  void MoveLeft();
  void MoveRight();
  void MoveHome();
  void MoveEnd();
  // Anchor at the start, caret at the end.
  void SelectAll();
  // The characters between anchor and caret ("" without a selection).
  std::string GetSelectedText() const;

  // Removes the characters between the two indices (nothing when they are equal or one
  // lies outside the text); the removed width scrolls the line back. The selection is
  // dropped in every case.
  void DeleteRange(int32_t a, int32_t b, const SLineMetrics& metrics);
  // The selection, else the character before the caret.
  void DeleteBackward(const SLineMetrics& metrics);
  // The selection, else the character after the caret.
  void DeleteForward(const SLineMetrics& metrics);
  // Replaces the selection by the text, cut so that the line holds at most `maxChars`.
  void Insert(std::string_view text, int32_t maxChars, const SLineMetrics& metrics);
  // Puts the caret after every character whose left edge lies more than `quarterCell`
  // left of x (x in the text area's pixels, the scroll included).
  void PlaceCaretAtX(int32_t x, int32_t quarterCell, const SLineMetrics& metrics);
  // Scrolls so that the caret stays inside [0, width - 7] of the text area and the line
  // never starts right of it; returns the caret's x in the unscrolled line.
  int32_t ScrollToCaret(int32_t width, const SLineMetrics& metrics);

private:
  std::string m_before;
  std::string m_after;
  int32_t m_anchor = -1;
  int32_t m_highlighted = -1;
  int32_t m_scroll = 0;
};

}  // namespace parts::controls
