/*
 * Checks a printf-style formatter, Format, and its reporting form, TryFormat, then the number and
 * replacement helpers for strings. Fixed cases first set out how arguments pair with directives,
 * what a mismatch yields and where the length limit of one conversion lies. The sweeps after them
 * build directives from flags, widths, precisions and sizes, and compare each result with what
 * snprintf gives for the same directive. A refused TryFormat returns false and empties its output,
 * while Format returns an empty string.
 */
#include "foundation/format/format.h"
#include "foundation/common/sjis.h"
#include "foundation/format/string_functions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Text up to the last directive that gets an argument is processed, so "%%" there becomes "%".
// What follows is copied as it stands: "%d%%" with 5 keeps both percent signs. Surplus arguments
// are dropped.
TEST(Format, ArgumentsPairWithConversionsAndTheTailStaysLiteral)
{
  EXPECT_EQ(Format("%d%%", 5), "5%%");
  EXPECT_EQ(Format("%%%d", 5), "%5");
  EXPECT_EQ(Format("a%db%dc", 1), "a1b%dc");
  EXPECT_EQ(Format("%d", 1, 2), "1");
  EXPECT_EQ(Format("%d-%d", 1, 2), "1-2");
  EXPECT_EQ(Format("no conversions %d%%"), "no conversions %d%%");
  EXPECT_EQ(Format("x", 1, 2), "x");
  EXPECT_EQ(Format("", 3), "");
  // A '*' takes an argument of its own ahead of the value, so 4 is the width and 7 the number.
  EXPECT_EQ(Format("%*d|", 4, 7), "   7|");
  EXPECT_EQ(Format("%.*f", 2, 1.5f), "1.50");
  EXPECT_EQ(Format("%d:%*d:%s", 1, 3, 2, "z"), "1:  2:z");
  EXPECT_EQ(Format("%c", 0), "");  // the render stops at its first 0 byte
  EXPECT_EQ(Format("%c%c", 'o', 'k'), "ok");
}

TEST(Format, ConversionsRenderTheirOwnType)
{
  EXPECT_EQ(Format("%d %u %x %X %o", -3, 4000000000u, 255, 255u, 8), "-3 4000000000 ff FF 10");
  // 3.14159 rounds to "3.142", five characters, and the 0 flag fills it up to eight.
  EXPECT_EQ(Format("%08.3f|%e|%g", 3.14159f, 1000.0, 0.5), "0003.142|1.000000e+03|0.5");
  EXPECT_EQ(Format("[%-4s][%4s][%.2s]", "ab", "cd", "xyz"), "[ab  ][  cd][xy]");
  EXPECT_EQ(Format("%s/%s", std::string("dir"), std::string_view("file")), "dir/file");
  EXPECT_EQ(Format("%s", static_cast<const char*>(nullptr)), "(null)");
  char writable[] = "buf";
  EXPECT_EQ(Format("%s", writable), "buf");
  EXPECT_EQ(Format("%s", &writable[0]), "buf");
  EXPECT_EQ(Format("%lld %I64d", INT64_MIN, int64_t{1} << 40), "-9223372036854775808 1099511627776");
  // 65537 is 0x10001, and the h size keeps the low 16 bits, which leaves 1.
  EXPECT_EQ(Format("%hd", 65537), "1");
  EXPECT_EQ(Format("%d", int64_t{1} << 32 | 7), "7");  // plain %d takes 32 bits
  // A Shift-JIS text passes through untouched.
  EXPECT_EQ(Format("%s%d", common::SJIS("表示"), 1), std::string(common::SJIS("表示")) + "1");
}

TEST(Format, MismatchesAndMalformedDirectivesAreHarmless)
{
  int target = 0;
  EXPECT_EQ(Format("a%nb", &target), "ab");  // never writes through the argument
  EXPECT_EQ(target, 0);
  // An argument of the wrong kind renders as nothing, and the text around the directive is kept.
  EXPECT_EQ(Format("[%s]", 5), "[]");
  EXPECT_EQ(Format("[%d]", "text"), "[]");
  EXPECT_EQ(Format("[%*.*f]", 3, 2), "[]");  // two '*' need three arguments
  EXPECT_EQ(Format("[%*d]", 3), "[]");       // the last argument goes alone
  EXPECT_EQ(Format("a%5", 1), "a%5");        // cut off by the end of the text
  // An unknown conversion is copied as written but still uses up its argument: 1 goes to "%qd", so
  // "%d" shows 2.
  EXPECT_EQ(Format("%qd|%d", 1, 2), "%qd|2");
  EXPECT_EQ(Format("%d|%d", 2.9f, 1e300), "2|0");  // reals for integers: truncated, or 0 out of range
}

// One conversion may render at most 16,383 characters. A longer one fails the whole call, so even
// the "x" before it is lost.
TEST(Format, OverlongConversionIsRefusedNotFatal)
{
  std::string out = "old";
  EXPECT_FALSE(TryFormat(out, "x%16384d", 1));
  EXPECT_EQ(out, "");
  EXPECT_EQ(Format("%.20000f", 1.0f), "");
  EXPECT_EQ(Format("%*d", 100000, 1), "");
  // This width does not fit in 32 bits and must still count as too large.
  EXPECT_EQ(Format("%99999999999d", 1), "");

  // Exactly 16,383 characters still render, also through the long path.
  EXPECT_TRUE(TryFormat(out, "%16383d", 1));
  EXPECT_EQ(out.size(), 16383u);
  EXPECT_EQ(out.back(), '1');
  const std::string big(16383, 'q');
  // The limit holds for each conversion and not for the result, which is 16,385 characters long
  // here.
  EXPECT_EQ(Format("<%s>", big), "<" + big + ">");
  EXPECT_EQ(Format("%s", big + "q"), "");
}

TEST(Format, WidthAndPrecisionBeyondTheLimitAreRefusedFromTheDirective)
{
  // Widths and precisions the C library would expand in full before giving up.
  struct Case {
    const char* format;
    int64_t star;          // the '*' value, when the format has one
    const char* rendered;  // nullptr: refused
  };
  const Case cases[] = {
      {"%2000000000d", 0, nullptr},
      {"%-2147483647d", 0, nullptr},
      {"%.2000000000f", 0, nullptr},
      {"%.16384d", 0, nullptr},
      {"%16384s", 0, nullptr},
      {"%*d", 2000000000, nullptr},
      {"%*d", -2000000000, nullptr},
      {"%*d", INT32_MIN, nullptr},
      {"%.*e", 2000000000, nullptr},
      {"%0999999999999999999999.3f", 0, nullptr},
      // At the limit, a negative precision (none), and a text precision that only caps.
      {"%-*d|", -4, "1   |"},
      {"%.*d", -5, "1"},
      {"%.2000000000s", 0, "1"},
      {"%.*s", 2000000000, "1"},
  };
  for (const Case& c : cases) {
    std::string out = "old";
    const std::string_view format(c.format);
    // A format ending in 's' is given the text "1", the others the integer 1. "%-*d|" ends in '|'
    // and so rightly gets the integer.
    const bool textual = format.back() == 's';
    // The star value is passed only when the format has a '*'. Otherwise it would be taken as the
    // value to print, and the real value would be surplus.
    const bool ok = format.find('*') == std::string_view::npos
                        ? (textual ? TryFormat(out, format, "1") : TryFormat(out, format, 1))
                        : (textual ? TryFormat(out, format, c.star, "1") : TryFormat(out, format, c.star, 1));
    EXPECT_EQ(ok, c.rendered != nullptr) << c.format;
    // The output began as "old", so this also shows that a refusal clears it.
    EXPECT_EQ(out, c.rendered ? c.rendered : "") << c.format;
  }
  std::string out;
  // The minus flag puts 16,382 spaces after the 7, and the precision below puts 16,382 zeros
  // before it. Both reach the limit without passing it.
  EXPECT_TRUE(TryFormat(out, "%-16383d", 7));
  EXPECT_EQ(out.size(), 16383u);
  EXPECT_TRUE(TryFormat(out, "%.16383d", 7));
  EXPECT_EQ(out.size(), 16383u);
}

// What the C library renders for one directive, cut at its first 0 byte as Format cuts it.
template <class... Values>
std::string LibraryRendering(const std::string& directive, Values... values)
{
  char buffer[512];
  const int n = std::snprintf(buffer, sizeof buffer, directive.c_str(), values...);
  // The first 0 byte sets the length, not n: "%5c" of 0 gives n = 5, but the result is four
  // spaces. strnlen also keeps the read inside the buffer.
  return n < 0 ? std::string("<error>") : std::string(buffer, strnlen(buffer, sizeof buffer));
}

// Integer, character and text directives are laid out without the C library; every flag,
// width, precision and size of them must give its bytes exactly.
TEST(Format, IntegerCharacterAndTextDirectivesRenderAsTheCLibraryDoes)
{
  const char* const widths[] = {"", "1", "5", "12"};
  // A lone "." means precision 0, like ".0". With it the integer 0 has no digits at all, which is
  // easy to get wrong together with widths and signs.
  const char* const precisions[] = {"", ".", ".0", ".1", ".3", ".8"};
  const char* const sizes[] = {"", "hh", "h", "ll"};
  // The values lie around the edges of the 8, 16, 32 and 64 bit sizes, so that each size prefix
  // has something to cut: 255 under "%hhd" is -1.
  const int64_t values[] = {0,         1,         -1,        7,          42,        255,       256,
                            -129,      65535,     65536,     -65536,     INT32_MIN, INT32_MAX, int64_t{1} << 40,
                            INT64_MIN, INT64_MAX, 0x1234567, -987654321, 4095};
  // The last text is one two-byte Shift-JIS character. Precision counts bytes, so ".1" splits it,
  // just as the library does.
  const char* const texts[] = {"", "a", "hello world", "\x95\x5c"};
  int compared = 0;
  // The 32 counts are all subsets of the five flags, where bit f picks character f of the list: 5
  // is binary 00101 and gives "- ".
  for (int flagSet = 0; flagSet < 32; ++flagSet) {
    std::string flags;
    for (int f = 0; f < 5; ++f)
      if (flagSet & (1 << f)) flags += "-+ #0"[f];
    for (const char* width : widths)
      for (const char* precision : precisions) {
        const std::string head = "%" + flags + width + precision;
        for (const char* size : sizes)
          for (const char conversion : std::string_view("diouxX")) {
            const std::string directive = head + size + conversion;
            for (const int64_t v : values) {
              // The library reads a long long for "ll" and an int for the other sizes, so the
              // value must be passed in that type. Format is handed the full 64 bits each time and
              // has to do the cutting itself.
              const std::string expected =
                  *size == 'l' ? LibraryRendering(directive, static_cast<long long>(v))
                               : LibraryRendering(directive, static_cast<int>(static_cast<uint32_t>(v)));
              ASSERT_EQ(Format(directive, v), expected) << directive << " of " << v;
              ++compared;
            }
          }
        // "%c" keeps the low byte, so 'z' + 256 prints as "z", and 0 ends the text at once.
        for (const int c : {int{'a'}, 0, 255, 'z' + 256}) {
          ASSERT_EQ(Format(head + "c", c), LibraryRendering(head + "c", c)) << head << "c of " << c;
          ++compared;
        }
        for (const char* text : texts) {
          ASSERT_EQ(Format(head + "s", text), LibraryRendering(head + "s", text)) << head << "s of " << text;
          ++compared;
        }
      }
    // Widths and precisions given as '*' values, negative ones included.
    for (const int star : {-9, -1, 0, 2, 7})
      for (const char* tail : {"*d", ".*d", "*x", ".*o", "*s", ".*s", "*c"}) {
        const std::string directive = "%" + flags + tail;
        const bool text = directive.back() == 's';
        for (const int64_t v : {int64_t{0}, int64_t{-42}, int64_t{123456}}) {
          const std::string expected = text ? LibraryRendering(directive, star, "words")
                                            : LibraryRendering(directive, star, static_cast<int>(v));
          const std::string actual = text ? Format(directive, star, "words") : Format(directive, star, v);
          ASSERT_EQ(actual, expected) << directive << " with " << star;
          ++compared;
        }
      }
  }
  // Guards against a loop that silently runs empty. Each of the 32 flag sets makes 11,241
  // comparisons, 359,712 in all.
  EXPECT_GT(compared, 100000);
  // Unsigned and enum arguments take the same paths.
  EXPECT_EQ(Format("%u|%x|%lld", 4294967295u, uint64_t{0xABCDEF012345}, UINT64_MAX), "4294967295|ef012345|-1");
}

// "%f" of reals with up to 9 decimals is laid out without the C library too: the same
// rounding (ties to even on the exact binary value), signs of zero, flags and widths.
TEST(Format, FixedPointRealsRenderAsTheCLibraryDoes)
{
  // Chosen for rounding and sign. 2.5 is an exact tie and gives "2" without decimals, 1.005 is
  // stored slightly below its decimal value and gives "1.00", and -1e-7 keeps its sign as
  // "-0.000000".
  std::vector<double> reals = {0.0,
                               -0.0,
                               0.5,
                               1.5,
                               2.5,
                               0.125,
                               0.375,
                               -0.125,
                               12.5,
                               1e-300,
                               5e-324,
                               -1e-7,
                               0.05,
                               0.015,
                               1.005,
                               99.995,
                               123456.5,
                               9007199254740991.0,
                               4503599627370495.5,
                               9007199254740992.0,
                               1e20,
                               -1e300,
                               0.1,
                               2.675,
                               1e15 + 0.3};
  // A fixed, nonzero start makes every run test the same numbers. From zero the shifts and xors
  // below would stay at zero.
  uint64_t state = 88172645463325252ull;
  for (int i = 0; i < 4000; ++i) {  // random reals over many magnitudes, and halves of them
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    // The top 53 bits divided by 2^53 give a value from 0 up to but not including 1, exact in a
    // double.
    const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
    const double real = (unit - 0.5) * std::pow(10.0, static_cast<int>(state % 24) - 10);
    reals.push_back(real);
    // Multiples of 1/1024 have short binary fractions, so some land exactly on a decimal tie, as
    // 0.125 does with two decimals.
    reals.push_back(std::round(real * 1024) / 1024);
  }
  // "%.10" goes one past the nine decimals laid out without the library, so both sides of that
  // border are compared.
  const char* const heads[] = {"%",    "%.0", "%.1",  "%.2",   "%.3",   "%.6",     "%.9", "%.10",
                               "%#.0", "%+",  "% .2", "%08.3", "%-9.2", "%+012.4", "%5",  "%#8.0"};
  for (const char* head : heads) {
    const std::string directive = std::string(head) + "f";
    for (const double real : reals) {
      // Large enough for the longest case: -1e300 has 301 digits, to which a sign, a point and ten
      // decimals are added.
      char buffer[512];
      std::snprintf(buffer, sizeof buffer, directive.c_str(), real);
      ASSERT_EQ(Format(directive, real), buffer) << directive << " of " << real;
    }
  }
  // With -12 the first directive falls back to six decimals and the second is left-justified in
  // twelve columns.
  for (const int star : {-12, 0, 3, 11}) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f|%*f", star, 2.5, star, -0.75);
    EXPECT_EQ(Format("%.*f|%*f", star, 2.5, star, -0.75), buffer) << star;
  }
}

TEST(StringFunctions, NumberConversions)
{
  EXPECT_EQ(IntToString(-12), "-12");
  EXPECT_EQ(IntToString(INT_MIN), "-2147483648");
  EXPECT_EQ(FloatToString(0.5f), "0.500000");

  struct IntCase {
    const char* text;
    bool ok;
    int value;
  };
  // Leading white space and a sign are accepted and reading stops at the first other character.
  // Failed rows expect 7, the value set before the call. 4294967297 is 2^32 + 1, whose low 32 bits
  // are 1.
  const IntCase ints[] = {{"  42abc", true, 42}, {"abc", false, 7}, {"", false, 7},     {"-17", true, -17},
                          {"+8", true, 8},       {"- 1", false, 7}, {"\t\n9", true, 9}, {"4294967297", true, 1}};
  for (const auto& c : ints) {
    int value = 7;
    EXPECT_EQ(StringToInt(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  int untouched = 3;
  EXPECT_FALSE(StringToInt(static_cast<const char*>(nullptr), untouched));
  EXPECT_EQ(untouched, 3);

  float f = 9.0f;
  EXPECT_TRUE(StringToFloat(std::string(" 1.25x"), f));
  EXPECT_EQ(f, 1.25f);
  EXPECT_TRUE(StringToFloat("-3", f));
  EXPECT_EQ(f, -3.0f);
  f = 9.0f;
  EXPECT_FALSE(StringToFloat("x1", f));
  EXPECT_EQ(f, 9.0f);
}

TEST(StringFunctions, ReplaceAllAppliesPairsInOrderAndKeepsShiftJisPairs)
{
  // Each pair works on the result of the one before. The first leaves no doubled "\r" here, so the
  // second changes nothing.
  EXPECT_EQ(ReplaceAll("a\nb\n", {{"\n", "\r\n"}, {"\r\r", "\r"}}), "a\r\nb\r\n");
  EXPECT_EQ(ReplaceAll("\r", {{"\r\r", "\r"}}), "\r");
  // What a pair has put in is not searched again by the same pair: the first two of the three
  // become one, and the third is copied.
  EXPECT_EQ(ReplaceAll("a\r\r\rb", {{"\r\r", "\r"}}), "a\r\rb");
  EXPECT_EQ(ReplaceAll("abc", {{"", "x"}}), "abc");
  const std::vector<std::pair<std::string, std::string>> pairs = {{"b", "bb"}, {"bbb", "X"}};
  // "abbc" becomes "abbbbc", and the second pair then turns the first three b's into X.
  EXPECT_EQ(ReplaceAll("abbc", pairs), "aXbc");

  // 表 is 95 5C: its trail byte is a backslash and must not be doubled.
  const std::string table = common::SJIS("表");
  ASSERT_EQ(table, "\x95\x5c");
  const std::string source = table + "\\\n\"";
  // The backslash pair has to come first, or it would double the backslashes that the other two
  // pairs add.
  EXPECT_EQ(ReplaceAll(source, {{"\\", "\\\\"}, {"\n", "\\n"}, {"\"", "\\\""}}), table + "\\\\\\n\\\"");
  // A lead byte at the very end has no trail byte to take.
  EXPECT_EQ(ReplaceAll("a\x95", {{"\x95", "X"}}), "aX");
}
