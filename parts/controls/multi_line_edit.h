#pragma once
// The line-wise moves and clipboard forms of a text of several lines, edited with the
// one-line editor (the line feed, 0x0A, is a character of its own and separates lines).
// Up and Down keep the caret's column in bytes, not in pixels; a column that falls
// inside a double-byte character puts the caret after that character.
#include <cstdint>
#include <string>
#include <string_view>

#include "parts/controls/line_edit.h"

namespace parts::controls {

// To the start of the caret's line (nothing when it is there).
void MoveToLineStart(CLineEditor& editor);
// To the end of the caret's line (nothing when it is there).
void MoveToLineEnd(CLineEditor& editor);
// To the same byte column of the line above or below, or to that line's end when it is
// shorter; nothing on the first or last line.
void MoveCaretUp(CLineEditor& editor);
void MoveCaretDown(CLineEditor& editor);
// The number of line feeds in a text, found a search at a time.
int64_t CountLineFeeds(std::string_view text);
// Whether the editor's text (before the caret, then after) is `text`, without joining it.
bool HoldsText(const CLineEditor& editor, std::string_view text);
// Every line feed not already after a carriage return becomes carriage return + line feed.
std::string AddCarriageReturns(std::string_view text);
// Pasted text without control bytes: 0x00-0x1F and 0x7F are dropped, except tab, which
// becomes a space, and line feed, which stays (so CR LF pastes as one line feed).
std::string FilterPastedMultiLineText(std::string_view text);

}  // namespace parts::controls
