/*
 * Pins down the condition language by running texts through the parser and evaluating the
 * resulting tree against a fake machine. Outcome turns each run into one string, which keeps a
 * text that does not parse apart from one that parses but has no valid value. The remaining tests
 * call the parser directly for consumed byte counts, or evaluate without a context. The fixture's
 * pages are built from the inside out, since a slot can only refer to a page that already has its
 * number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "devtools/debugger/condition_parser.h"
#include "devtools/debugger/debug_vm.h"
#include "fake_machine.h"

using namespace debugger;
using debugger_test::CFakeMachine;

namespace {

// Neither marker can equal a real outcome, because those begin with a type code.
constexpr const char* kFails = "<parse fails>";
constexpr const char* kInvalid = "<invalid>";

// The value of a condition as "<type code>:<text>", or one of the two markers.
std::string Outcome(const std::string& text, const CDebugVM* context)
{
  TokenPtr root = ParseCondition(text);
  // A null root means the text did not parse, so there is nothing to evaluate.
  if (!root) return kFails;
  CTokenResult r;
  root->Evaluate(r, context);
  if (!r.valid) return kInvalid;
  return std::to_string(r.type.code) + ":" + r.ToText();
}

// A machine with a few globals: a = int array {0,1,2,3,4,3}, x = 5, s = "str",
// f = 2.5, r = ref int to x, rnull = ref int without a page, sp = struct {v: 7}.
class ConditionLanguage : public ::testing::Test {
protected:
  void SetUp() override
  {
    m.structNames = {"S", "T"};
    m.structMembers = {{{"v", 10}}, {{"b", 17}}};
    const int array = m.AddArray({0, 1, 2, 3, 4, 3});
    const int str = m.AddString("str");
    const int obj = m.AddPage(4, {7}, 0);
    // Built for t.b[2].v: the struct T holds the page of an array, whose three slots hold pages of
    // S structs with v = 10, 11 and 12.
    const int holder =
        m.AddPage(4, {m.AddArray({m.AddPage(4, {10}, 0), m.AddPage(4, {11}, 0), m.AddPage(4, {12}, 0)})}, 1);
    // A reference takes two slots, the page and the slot within it. The unnamed entries of type 0
    // cover the second one; without them each later name would read the wrong slot.
    m.globals = {{"a", 14}, {"x", 10},     {"s", 12}, {"f", 11},  {"r", 18},
                 {"", 0},   {"rnull", 18}, {"", 0},   {"sp", 13}, {"t", 13}};
    // Page 999 is never made, which is what leaves rnull without a page.
    m.globalPage = m.AddPage(0, {array, 5, str, CFakeMachine::Bits(2.5f), 0, 1, 999, 0, obj, holder});
    // r refers to slot 1 of the global page (x).
    m.Page(m.globalPage).memory.bytes[16] = uint8_t(m.globalPage);
    context.Set(nullptr, nullptr, &m, &m);
  }
  CFakeMachine m;
  CDebugVM context;
};

// Grouping shows in the numbers: "1 ? 2 : 0 ? 3 : 4" gives 3 because it is read as (1 ? 2 : 0) ? 3
// : 4; grouped from the right it would give 2. "1 | 2 ^ 3 & 1" goes 3 & 1 = 1, 2 ^ 1 = 3, 1 | 3 =
// 3.
TEST_F(ConditionLanguage, ExpressionsGiveTheirValues)
{
  // Shift counts use their low five bits: 33 acts as 1, so 1 << 33 is 2, and -1 acts as 31. A
  // two-byte character literal puts the first byte high: 0x82 * 256 + 0xA0 = 33440.
  struct Case {
    const char* text;
    // Code 2 is a computed int, 3 a float, 4 a string and 48 a bool. A plain variable keeps its
    // declared code, so x gives 10:5 while int x gives 2:5.
    std::string expected;
  } cases[] = {
      // Tokens and literals.
      {"x == 1", "48:false"},
      {"x==5", "48:true"},
      {"x!=5", kFails},  // the name is "x!" and then "=" stands alone
      {"x ? 1 : 2", "2:1"},
      {"x ? 1:2", kFails},
      {"0x1F", "2:31"},
      {"0X1f", "2:31"},
      {"0b101", "2:5"},
      {"0b ", "2:0"},
      {"0x ", kFails},
      {"0xG", kFails},
      {"0x1", "2:1"},
      {"012", "2:12"},
      {"3.25", "3:3.250000"},
      {"3.", "3:3.000000"},
      {"3.x", kFails},
      {"'A'", "2:65"},
      {"'\\n'", "2:10"},
      {"'\x82\xa0'", "2:33440"},
      {"\"a\\tb\" == \"a\tb\"", "48:true"},
      {"\"a\\qb\"", "4:a\\qb"},
      {"\"ab\"==\"ab\"", "48:true"},
      {"\"open", kFails},
      {"(int)x", kFails},
      {"int x", "2:5"},
      {"int(x)", "2:5"},
      {"- - 3", "2:3"},
      {"-a[1]", "2:-1"},
      {"(1 + 2", "2:3"},
      {"a[2", "10:2"},
      {"1 2", kFails},
      {"1 + * 2", kFails},
      {"1 +", kInvalid},
      {"x ? 1", "2:1"},
      {"0 ? 1", kInvalid},
      {"", kFails},
      // Priorities and grouping.
      {"1 + 2 * 3", "2:7"},
      {"(1 + 2) * 3", "2:9"},
      {"10 - 4 - 3", "2:3"},
      {"1 ? 2 : 0 ? 3 : 4", "2:3"},
      {"1 < 2 == 1", "48:true"},
      {"1 | 2 ^ 3 & 1", "2:3"},
      // Values and operators.
      {"1 + 2.5", "3:3.500000"},
      {"\"a\" + \"b\"", "4:ab"},
      {"\"a\" + 1", kInvalid},
      {"true + 1", "2:2"},
      {"7 / 2", "2:3"},
      {"7.0 / 2", "3:3.500000"},
      {"-7 % 3", "2:-1"},
      {"1.0 / 0", "3:inf"},
      {"7 / 0", kInvalid},
      {"7 % 0", kInvalid},
      {"-2147483647 - 1", "2:-2147483648"},
      {"(-2147483647 - 1) / -1", kInvalid},
      {"(-2147483647 - 1) % -1", kInvalid},
      {"2147483647 + 1", "2:-2147483648"},
      {"1 << 33", "2:2"},
      {"-8 >> 1", "2:-4"},
      {"1 << -1", "2:-2147483648"},
      {"1.5 << 1", kInvalid},
      {"1 == 1.0", "48:true"},
      {"\"10\" == 10", kInvalid},
      {"\"abc\" < \"abd\"", "48:true"},
      {"\"ab\" < \"abc\"", "48:true"},
      {"\"\x82\xa0\" > \"z\"", "48:true"},
      {"!0.0", "48:true"},
      {"!3", "48:false"},
      {"~0", "2:-1"},
      {"~1.0", kInvalid},
      {"+true", "2:1"},
      {"-\"s\"", kInvalid},
      {"int 3.9", "2:3"},
      {"int -3.9", "2:-3"},
      {"int 1e", kFails},
      {"float true", kInvalid},
      {"float 2", "3:2.000000"},
      {"bool 2", "48:true"},
      {"bool \"x\"", kInvalid},
      {"bool 1.0", kInvalid},
      {"string 1.5", "4:1.500000"},
      {"string true", "4:true"},
      {"0 && 1", "48:false"},
      {"0.5 || 0", "48:true"},
      {"1 && \"s\"", kInvalid},
      {"3 & 1.0", kInvalid},
      {"\"%d apples\" % 3", "4:3 apples"},
      {"\"n=%s\" % \"x\"", "4:n=x"},
      {"\"%.1f\" % 2.25", "4:2.2"},
      {"\"plain\" % 3", "4:plain"},
      {"\"%d\" % a", kInvalid},
      {"5 % \"a\"", kInvalid},
      {"x ? 1 : 2", "2:1"},
      {"0.0 ? 1 : 2", "2:2"},
      {"s ? 1 : 2", kInvalid},
      {"missing ? 1 : 2", kInvalid},
      // Variables, members, elements.
      {"x", "10:5"},
      {"f * 2", "3:5.000000"},
      {"s + \"!\"", "4:str!"},
      {"a[5] == 3", "48:true"},
      {"a[6]", kInvalid},
      {"a[-1]", kInvalid},
      {"a[true]", kInvalid},
      {"a[1.0]", kInvalid},
      {"x[0]", kInvalid},
      {"sp.v", "10:7"},
      {"-sp.v", "2:-7"},  // prefix operators bind looser than the dot
      {"t.b[2].v", "10:12"},
      {"t.b[2].v - t.b[0].v", "2:2"},
      {"sp.w", kInvalid},
      {"sp.(v)", "10:7"},  // the parenthesis passes the name through
      {"sp.1", kInvalid},
      {"x.v", kInvalid},
      {"r", "18:5"},
      {"r + 1", "2:6"},
      {"r === NULL", "48:false"},
      {"rnull === NULL", "48:true"},
      {"rnull !== NULL", "48:false"},
      {"r === r", "48:true"},
      {"r === rnull", kInvalid},
      {"rnull === rnull", "48:true"},
      {"x === NULL", kInvalid},
      {"r === x", "48:true"},  // r refers to the slot of x
      {"r === sp", kInvalid},
      {"missing", kInvalid},
      {"missing == missing", kInvalid},
  };
  for (const Case& c : cases) EXPECT_EQ(Outcome(c.text, &context), c.expected) << c.text;
}

TEST_F(ConditionLanguage, WithoutAContextEveryNameIsInvalidButKeepsItsName)
{
  TokenPtr root = ParseCondition("x");
  ASSERT_TRUE(root);
  CTokenResult r;
  root->Evaluate(r, nullptr);
  EXPECT_FALSE(r.valid);
  EXPECT_EQ(r.name, "x");
  CDebugVM noNames;
  // With the last argument null, names cannot be resolved even though the context exists. Literals
  // need no context, as the last check shows.
  noNames.Set(nullptr, nullptr, &m, nullptr);
  EXPECT_EQ(Outcome("x + 1", &noNames), kInvalid);
  EXPECT_EQ(Outcome("1 + 1", nullptr), "2:2");
}

TEST_F(ConditionLanguage, ParseReportsTheBytesItConsumed)
{
  struct Case {
    const char* text;
    char terminator;
    // The terminator itself is not counted: "a ) rest" stops at index 2. The count may exceed the
    // text's length, as 3 for "(a", so it must not be used as an index unchecked. A failed parse
    // gives 0.
    size_t consumed;
  } cases[] = {
      {"a + b", '\0', 5},
      {"a ) rest", ')', 2},
      {"(a", '\0', 3},  // a missing ")" at the very end runs one past the
                        // text
      {"a[1", '\0', 4},
      {"x ? 1", '\0', 6},
      {"a!=1", '\0', 0},
      {"   ", '\0', 3},
  };
  for (const Case& c : cases) {
    TokenPtr root;
    EXPECT_EQ(ParseConditionExpression(root, c.text, c.terminator), c.consumed) << c.text;
  }
}

// The limit is 64 levels, shared in kind by parentheses, indexes and prefix operators. An unclosed
// "(" or "[" at the end of the text is otherwise accepted, so the cases with 65 parentheses and 70
// indexes fail because of their depth.
TEST_F(ConditionLanguage, DeepNestingFailsInsteadOfExhaustingTheStack)
{
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {std::string(64, '(') + "1" + std::string(64, ')'), "2:1"},
      {std::string(65, '(') + "1", kFails},
      {std::string(16000, '('), kFails},
      {[] {
         std::string t = "a";
         for (int i = 0; i < 70; ++i) t += "[a";
         return t;
       }(),
       kFails},
      {std::string(64, '~') + "0", "2:0"},
      {std::string(65, '-') + "1", kFails},
      {std::string(16000, '!') + "1", kFails},
  };
  for (const Case& c : cases) EXPECT_EQ(Outcome(c.text, &context), c.expected) << c.text.substr(0, 8);
}

TEST_F(ConditionLanguage, AnIntegerOverflowingFloatCastIsClampedNotUndefined)
{
  // The product is 3000000000, above the largest int; converting such a float directly is
  // undefined in C++. Not-a-number, from 0.0 / 0, becomes 0.
  EXPECT_EQ(Outcome("int (3000000.0 * 1000)", &context), "2:2147483647");
  EXPECT_EQ(Outcome("int (-3000000.0 * 1000)", &context), "2:-2147483648");
  EXPECT_EQ(Outcome("int (0.0 / 0)", &context), "2:0");
}

}  // namespace
