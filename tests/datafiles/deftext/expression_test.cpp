/*
 * Checks constant arithmetic of the definition text on two levels: whole bracketed expressions,
 * and the numeral type that carries their results. Expression text goes through a token list into
 * the evaluator, and the tests compare success, result type and value. A numeral holds an int and
 * a float view of the same number, so several tests read both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "datafiles/deftext/expression.h"
#include "datafiles/deftext/token_list.h"

using namespace exfile;

namespace {

struct Result {
  bool ok = false;
  CNumeral value;
};

// First() must put the list on the opening bracket before the evaluator reads from it. If the text
// cannot be cut into tokens, ok stays false, which looks the same to a caller as a failed
// evaluation.
Result Evaluate(const std::string& text)
{
  CTokenList list(nullptr);
  Result r;
  if (!list.LoadMemory(text.data(), text.size())) return r;
  list.First();
  r.ok = EvaluateParenthesised(r.value, list);
  return r;
}

struct IntCase {
  const char* text;
  int32_t value;
};

struct FloatCase {
  const char* text;
  float value;
};

}  // namespace

TEST(ConstantExpression, IntResults)
{
  // Shifts bind weaker than sums: 1 + 2 << 1 is 3 << 1 = 6, not 1 + 4 = 5. Shift counts wrap at
  // 32, so 1 << 33 acts as 1 << 1 = 2. Bit operators truncate floats first: 5 & 3.9 is 5 & 3 = 1.
  const IntCase cases[] = {
      {"(1 + 2 * 3)", 7},
      {"((1 + 2) * 3)", 9},
      {"(1 - 2 - 3)", -4},
      {"(1 | 2 & 3)", 3},
      {"(-7 / 2)", -3},
      {"(-7 % 2)", -1},
      {"(1 << 4)", 16},
      {"(1 < < 4)", 16},
      {"(-16 >> 2)", -4},
      {"(1 << 33)", 2},
      {"(2 * - 3)", -6},
      {"(+ 3)", 3},
      {"(~0)", -1},
      {"(5 & 3.9)", 1},
      {"(int 2.9)", 2},
      {"(6 ^ 3)", 5},
      {"(1 + 2 << 1)", 6},
      {"(true + true)", 2},
      {"(2147483647 + 1)", std::numeric_limits<int32_t>::min()},
      // Results that a plain machine division would trap on are defined.
      {"((0 - 2147483647 - 1) / -1)", std::numeric_limits<int32_t>::min()},
      {"((0 - 2147483647 - 1) % -1)", 0},
      // Digits beyond the int range wrap.
      {"(99999999999)", 1215752191},
      {"(- 2147483648)", std::numeric_limits<int32_t>::min()},
  };
  for (const auto& c : cases) {
    Result r = Evaluate(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.value.GetType(), NUMERAL_INT) << c.text;
    EXPECT_EQ(r.value.GetInt(), c.value) << c.text;
    EXPECT_EQ(r.value.GetFloat(), static_cast<float>(c.value)) << c.text;
  }
}

TEST(ConstantExpression, FloatResults)
{
  // A cast binds tighter than division: float 1 / 2 is 1.0 / 2 = 0.5, while float (1 / 2) converts
  // the int quotient 0.
  const FloatCase cases[] = {
      {"(7 / 2.0)", 3.5f},   {"(float 1 / 2)", 0.5f}, {"(float (1 / 2))", 0.0f},
      {"(1.0 / 0.5)", 2.0f}, {"(- 1.5)", -1.5f},      {"(float 3)", 3.0f},
  };
  for (const auto& c : cases) {
    Result r = Evaluate(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.value.GetType(), NUMERAL_FLOAT) << c.text;
    EXPECT_FLOAT_EQ(r.value.GetFloat(), c.value) << c.text;
  }
  // The int field follows the float, truncated toward zero.
  EXPECT_EQ(Evaluate("(-2.9 * 1.0)").value.GetInt(), -2);
}

TEST(ConstantExpression, Failures)
{
  // A lone < is no operator; it counts only as half of a shift. Division by zero fails for floats
  // too, instead of giving infinity.
  const char* cases[] = {
      "(1 < 4)", "(1 2)", "(int)", "(1 / 0)", "(1 / 0.0)", "(7 % 0.5)", "(1 +)", "()",
      "(1 + 2",  // runs out of tokens while collecting
  };
  for (const char* text : cases) EXPECT_FALSE(Evaluate(text).ok) << text;
}

TEST(ConstantExpression, HugeFloatsStayDefined)
{
  // Sixty digits exceed the float range of about 3.4e38, so the float becomes infinite and the int
  // is clamped to its maximum.
  std::string digits(60, '9');
  Result r = Evaluate("(" + digits + ".5 * 1)");
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(std::isinf(r.value.GetFloat()));
  EXPECT_EQ(r.value.GetInt(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(CNumeral::FromFloat(std::nanf("")).GetInt(), 0);
}

TEST(Numeral, ParsesTheNumberForms)
{
  struct Case {
    const char* text;
    int type;
    float value;
  };
  const Case cases[] = {
      {"12", NUMERAL_INT, 12},        {"-3", NUMERAL_INT, -3},  {"+4", NUMERAL_INT, 4},    {"1.", NUMERAL_FLOAT, 1},
      {"2.25", NUMERAL_FLOAT, 2.25f}, {"true", NUMERAL_INT, 1}, {"false", NUMERAL_INT, 0}, {".", NUMERAL_NONE, 0},
      {"1.2.3", NUMERAL_NONE, 0},     {"x", NUMERAL_NONE, 0},   {"", NUMERAL_NONE, 0},     {"-", NUMERAL_NONE, 0},
  };
  for (const auto& c : cases) {
    CNumeral n;
    n.Parse(c.text);
    EXPECT_EQ(n.GetType(), c.type) << c.text;
    EXPECT_FLOAT_EQ(n.GetFloat(), c.value) << c.text;
  }
  CNumeral n = CNumeral::FromFloat(2.5f);
  EXPECT_TRUE(ApplyCast(n, ""));
  // A refused cast leaves the numeral's type as it was.
  EXPECT_FALSE(ApplyCast(n, "string"));
  EXPECT_EQ(n.GetType(), NUMERAL_FLOAT);
}
