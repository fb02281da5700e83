#pragma once
// The layout rules text steps share: how code page 932 text splits into characters and
// the sizes derived from the font.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parts/construction/step_font.h"

namespace parts::construction {

// One-byte and two-byte characters in order; a lead byte (0x81-0x9F, 0xE0-0xFC) takes the
// next byte with it when there is one.
std::vector<std::string_view> SplitCharacters(std::string_view text);
// The dash drawn as one bar with its neighbours.
bool IsDash(std::string_view character);

struct STextMetrics {
  int64_t even = 0;    // E: the font size rounded up to even
  int64_t margin = 0;  // m: the larger of the whole-pixel bold and edge weights, at most the size
  int64_t Cell() const { return even + 2 * margin; }  // a line's height and a dash's width
};
STextMetrics MeasureFont(const SStepFont& font);

}  // namespace parts::construction
