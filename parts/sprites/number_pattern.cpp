/*
 * Checks that a name holds exactly one integer conversion and only then formats a number into it.
 * The scan runs before the formatter, so a pattern whose directives do not fit the single int32_t
 * argument comes back as literal text.
 */
#include "parts/sprites/number_pattern.h"

#include "foundation/format/format.h"

namespace parts::sprites {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips one conversion directive after its '%' at `i`; false when it is not an integer
// conversion of the allowed form.
bool SkipIntegerConversion(std::string_view pattern, size_t& i)
{
  constexpr std::string_view kFlags = "-+ #0";
  constexpr std::string_view kIntegers = "diuoxX";
  ++i;
  while (i < pattern.size() && kFlags.find(pattern[i]) != std::string_view::npos) ++i;
  while (i < pattern.size() && IsDigit(pattern[i])) ++i;
  if (i < pattern.size() && pattern[i] == '.') {
    ++i;
    while (i < pattern.size() && IsDigit(pattern[i])) ++i;
  }
  // A '*' width, a length modifier and a pattern that ends in mid-directive all stop here: "%*d"
  // fails at '*', "%ld" at 'l'.
  if (i >= pattern.size() || kIntegers.find(pattern[i]) == std::string_view::npos) return false;
  ++i;
  return true;
}

}  // namespace

bool IsNumberPattern(std::string_view pattern)
{
  int conversions = 0;
  for (size_t i = 0; i < pattern.size();) {
    if (pattern[i] != '%') {
      ++i;
    } else if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      // Both characters are skipped together, so in "%%d" the 'd' is plain text, while "%%%d"
      // still counts one conversion.
      i += 2;
    } else {
      if (!SkipIntegerConversion(pattern, i) || ++conversions > 1) return false;
    }
  }
  return conversions == 1;
}

std::string FormatNumberPattern(const std::string& pattern, int32_t number)
{
  std::string name;
  if (!IsNumberPattern(pattern) || !TryFormat(name, pattern, number)) return pattern;
  return name;
}

}  // namespace parts::sprites
