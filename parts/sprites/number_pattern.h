#pragma once
// Names made from a pattern and a number, as the loop CG's frames and the numeral's glyph
// pictures are named ("digit%02d" with 7 gives "digit07"). Patterns come from programs,
// definition files and save data, so only a pattern with exactly one integer conversion
// ("%" flags, width, precision, then d, i, u, o, x or X; "%%" anywhere) is formatted; any
// other text is the name itself, used literally.
#include <cstdint>
#include <string>
#include <string_view>

namespace parts::sprites {

// Whether the pattern holds exactly one integer conversion and nothing else that converts.
bool IsNumberPattern(std::string_view pattern);
// The pattern formatted with the number by the program-wide formatter when it is a number
// pattern (and the formatter accepts it); otherwise the pattern unchanged.
std::string FormatNumberPattern(const std::string& pattern, int32_t number);

}  // namespace parts::sprites
