/*
 * Checks the three functions that put one int, float or string into a format text. Each call fills
 * only the first directive of its own kind and leaves the others in the text, so a format with
 * several directives is completed by several calls, each taking the result of the one before. Text
 * is handled as bytes in which some characters take two, and a second byte must not be taken for a
 * percent sign. A directive that would give more than 16383 bytes is refused with false.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "vm/ops/string_format.h"

namespace {

using korv43vm::FormatWithFloat;
using korv43vm::FormatWithInt;
using korv43vm::FormatWithString;

struct IntCase {
  const char* name;
  std::string format;
  int32_t value;
  std::string expected;
};

// An asterisk one or two bytes after the percent is replaced by the value and the call ends there:
// %*d with 7 becomes %7d, still to be filled. At three bytes, as in %-5*d, it is plain text.
TEST(FormatOperator, IntFillsTheFirstIntDirectiveOnly)
{
  const IntCase cases[] = {
      {"string directive is skipped", "%s and %d", 5, "%s and 5"},
      {"later directives stay", "%d %d", 1, "1 %d"},
      {"float directive is skipped", "%f %x", 255, "%f ff"},
      {"flags and width kept", "[%-4X]", 255, "[FF  ]"},
      {"precision kept", "%.3d", 5, "005"},
      {"true", "%b", 1, "true"},
      {"any non-zero is true", "%b", -7, "true"},
      {"false, width ignored", "%5b", 0, "false"},
      {"full-width digits", "%05D", 12, "\x82\x4F\x82\x4F\x82\x4F\x82\x50\x82\x51"},
      {"full-width minus and blank", "%4D", -3, "\x81\x40\x81\x40\x81\x7C\x82\x52"},
      {"one-byte character", "%c", 'A', "A"},
      {"two-byte character low byte first", "%c", 0x82A0, std::string("\xA0\x82")},
      {"asterisk right after the percent", "%*d", 7, "%7d"},
      {"asterisk one byte later", "%-*d", 8, "%-8d"},
      {"asterisk rule comes before the scan", "%d*x", 5, "%d5x"},
      {"double percent before is reduced, after is kept", "%%%d%%", 3, "%3%%"},
      {"percent at the end is copied", "100%", 1, "100%"},
      {"other letter leaves the percent", "%y%d", 2, "%y2"},
      {"lead byte ends the scan",
       "%\x82\xA0"
       "d%d",
       4,
       "%\x82\xA0"
       "d4"},
      {"second byte 0x25 is no percent",
       "\x81\x25"
       "d%d",
       9,
       "\x81\x25"
       "d9"},
      {"no directive reduces double percents", "50%% %s", 1, "50% %s"},
      {"percent sign of text before a directive", "100% (%d)", 5, "100% (5)"},
      {"asterisk too far for the rule is text", "%-5*d%d", 1, "%-5*d1"},
      {"positional argument is text", "%1$d", 1, "%1$d"},
      {"bare decimal of the least int", "<%d>", INT32_MIN, "<-2147483648>"},
      {"bare hexadecimal shows 32 bits", "%x|%X", -2, "fffffffe|%X"},
      {"bare upper hexadecimal", "%X", 0x7FFFABCD, "7FFFABCD"},
      {"asterisk of the least int", "%*d", INT32_MIN, "%-2147483648d"},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The old text must be gone afterwards, so the functions have to replace out and not append to
    // it.
    std::string out = "old";
    ASSERT_TRUE(FormatWithInt(c.format, c.value, out));
    EXPECT_EQ(out, c.expected);
  }
}

TEST(FormatOperator, FloatAndStringFillTheirOwnDirectives)
{
  std::string out;
  ASSERT_TRUE(FormatWithFloat("%d %.1f%%", 1.5f, out));
  EXPECT_EQ(out, "%d 1.5%%");
  ASSERT_TRUE(FormatWithFloat("%%%.2f", 0.25f, out));
  EXPECT_EQ(out, "%0.25");
  ASSERT_TRUE(FormatWithFloat("%6.2F", -1.5f, out));
  EXPECT_EQ(out, "\x81\x40\x81\x7C\x82\x50\x81\x44\x82\x54\x82\x4F");
  ASSERT_TRUE(FormatWithFloat("%f", 0.1f, out));
  EXPECT_EQ(out, "0.100000");  // widened to double, printed with six digits

  // An int fills its directive first; the string then fills the one it skipped.
  ASSERT_TRUE(FormatWithInt("%s=%d", 4, out));
  // The same string is both input and output, so the function must not lose the format by clearing
  // out too early.
  ASSERT_TRUE(FormatWithString(out, "n", out));
  EXPECT_EQ(out, "n=4");
  // The width counts bytes: two for the character and two blanks make 4.
  ASSERT_TRUE(FormatWithString("%-4s|%s", "\x82\xA0", out));
  EXPECT_EQ(out, "\x82\xA0  |%s");

  // An asterisk is an ordinary byte outside int directives: the C formatter would read
  // a width that was never given.
  ASSERT_TRUE(FormatWithFloat("%*f|%.1f", 2.0f, out));
  EXPECT_EQ(out, "%*f|2.0");
  ASSERT_TRUE(FormatWithString("%.*s", "abc", out));
  EXPECT_EQ(out, "%.*s");
}

TEST(FormatOperator, OversizedDirectivesAreRefused)
{
  std::string out;
  ASSERT_TRUE(FormatWithInt("%16383d", 1, out));
  EXPECT_EQ(out.size(), 16383u);
  const std::string big(16384, 'a');

  // The value types differ, so the calls run while the table is being filled and only their
  // results are kept.
  struct Refused {
    const char* name;
    bool ok;
  } cases[] = {
      {"int wider than the limit", FormatWithInt("x%16384d", 1, out)},
      {"huge int width", FormatWithInt("%99999999999d", 1, out)},
      {"float wider than the limit", FormatWithFloat("%20000f", 1.0f, out)},
      {"float precision past the limit", FormatWithFloat("%.20000f", 1.0f, out)},
      {"string wider than the limit", FormatWithString("%20000s", "a", out)},
      {"string value longer than the limit", FormatWithString("%s", big, out)},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.ok);
  }
  // Refilled first, so that an empty out can only come from the refused call.
  out.assign(1, 'x');
  EXPECT_FALSE(FormatWithString("%s", big, out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(FormatWithString("%s", big.substr(1), out));
  EXPECT_EQ(out.size(), 16383u);
}

}  // namespace
