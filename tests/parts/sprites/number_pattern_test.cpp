// Names from a pattern and a number: exactly one integer conversion is formatted, any
// other pattern is the name itself.
#include <gtest/gtest.h>

#include "parts/sprites/number_pattern.h"

namespace {

using parts::sprites::FormatNumberPattern;
using parts::sprites::IsNumberPattern;

TEST(NumberPattern, OnlyOneIntegerConversionIsFormatted)
{
  const struct {
    const char* pattern;
    int32_t number;
    const char* name;
    bool pattern_ok;
  } cases[] = {
      {"frame%02d", 1, "frame01", true},
      {"frame%d", -12, "frame-12", true},
      {"%+5.3i_x", 7, " +007_x", true},
      {"%#x/%%", 255, "0xff/%%", true},  // "%%" after the conversion stays as it is written
      {"100%%_%u", 3, "100%_3", true},
      {"%-3o|", 8, "10 |", true},
      {"%X", -1, "FFFFFFFF", true},
      {"\x83\x65\x83\x58\x83\x67%03d", 5,
       "\x83\x65\x83\x58\x83\x67"
       "005",
       true},                           // code page 932 before
      {"%99999d", 3, "%99999d", true},  // more than the formatter renders: the name as written
      // Anything else is the name, as written.
      {"frame", 3, "frame", false},
      {"", 3, "", false},
      {"%s", 3, "%s", false},
      {"%n", 3, "%n", false},
      {"%d%n", 3, "%d%n", false},
      {"%d%d", 3, "%d%d", false},
      {"%d%s", 3, "%d%s", false},
      {"%ld", 3, "%ld", false},
      {"%*d", 3, "%*d", false},
      {"%f", 3, "%f", false},
      {"%p", 3, "%p", false},
      {"%c", 65, "%c", false},
      {"100%", 3, "100%", false},
      {"%05", 3, "%05", false},
      {"%%", 3, "%%", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumberPattern(c.pattern, c.number), c.name) << c.pattern;
    EXPECT_EQ(IsNumberPattern(c.pattern), c.pattern_ok) << c.pattern;
  }
}

}  // namespace
