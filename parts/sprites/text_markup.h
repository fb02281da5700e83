#pragma once
// The inline markup of text sprites: "${name words}" tags that change the font, the
// alignment and the reveal speed of the text after them and put ruby above a run. These
// functions keep no state; the text sprite runs them over its text. Inside tags and words
// the trail byte of a double-byte character is never read as a brace, quote or delimiter.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "parts/sprites/char_property.h"

namespace parts::sprites {

// What an unclosed "${" reports (code page 932).
const char* UnclosedTagMessage();

// Removes and returns the next token from the front of `rest`: a line feed, a tag (with
// tag processing on) or the text up to the next line feed or tag. An unclosed "${" is
// reported once and its dollar sign taken as text.
std::string NextMarkupToken(std::string_view& rest, bool tagProcessing,
                            const std::function<void(const std::string&)>& report);
// The tag's name ("pos", "/font", ...); "" for anything but a tag, and always with tag
// processing off.
std::string GetMarkupTagName(std::string_view token, bool tagProcessing);
// Cuts at any of the delimiter bytes; a double-quoted part stays whole with its quotes;
// empty pieces are dropped.
std::vector<std::string> SplitMarkupWords(std::string_view text, std::string_view delimiters);
// The position a "pos" tag names (1..9); 7 unless it has exactly two words and the second
// is a position word.
int32_t ParsePosTagValue(std::string_view token);
// The ms per character of a "time" tag: the second of exactly two pieces split at spaces
// and "@", read as a decimal integer; else 0.
int32_t ParseTimeTagValue(std::string_view token);
// The "name=value" words of a tag applied to the decoration, left to right.
void ApplyFontAttributes(std::string_view token, CTextDecoration& decoration);
// "text" becomes the ruby text (one leading and one trailing quote removed), then the font
// attributes apply to the ruby decoration.
void ApplyRubyAttributes(std::string_view token, std::string& rubyText, CTextDecoration& rubyDecoration);

}  // namespace parts::sprites
