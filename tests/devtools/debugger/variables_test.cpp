/*
 * Checks how variables of a stopped program are found, read and turned into text, on a fake
 * machine whose pages, frames and name tables the tests fill by hand. ResolveVariable looks a name
 * up in those tables, follows the slot's page number into structs, arrays, strings and references,
 * and yields a CTokenResult tree; ValueText, TypeText and DescribeVariable format such trees.
 * Slots and declarations match by position, so a test that changes one table has to keep the other
 * in step. The last test compares indexing an array by name with indexing a full read of it.
 */
#include <gtest/gtest.h>

#include <string>

#include "devtools/debugger/condition_parser.h"
#include "devtools/debugger/type_codes.h"
#include "devtools/debugger/value_text.h"
#include "devtools/debugger/variable_reader.h"
#include "fake_machine.h"
#include "foundation/common/sjis.h"

using namespace debugger;
using debugger_test::CFakeMachine;

namespace {

// Function 0 "main" (locals n, v), function 1 "S@Get" (local v, a method of S) and
// function 2 "rec" (local n); struct 0 "S" with members v and w; globals v and n.
class Variables : public ::testing::Test {
protected:
  // The fake serves as both page source and name source of the context. Global values start at
  // 100, so a result shows which scope it came from.
  void SetUp() override
  {
    m.functionNames = {"main", "S@Get", "rec"};
    m.functionVars = {{{"n", 10}, {"v", 10}}, {{"v", 10}}, {{"n", 10}}};
    m.structNames = {"S"};
    m.structMembers = {{{"v", 10}, {"w", 10}}};
    m.globals = {{"v", 10}, {"n", 10}, {"w", 10}};
    m.globalPage = m.AddPage(0, {100, 101, 102});
    context.Set(nullptr, nullptr, &m, &m);
  }
  std::string Value(const std::string& name, int maxDepth = 4)
  {
    return ValueText(ResolveVariable(name, &context), maxDepth, 0);
  }
  CFakeMachine m;
  CDebugVM context;
};

TEST_F(Variables, LocalsOfTheInnermostFrameThenMembersThenGlobals)
{
  // The struct page is handed to the method's frame as its object, which is what lets w resolve to
  // 301 instead of the global 102.
  const int object = m.AddPage(4, {300, 301}, 0);
  const int mainFrame = m.AddFrame(0, {10, 11});
  const int methodFrame = m.AddFrame(1, {20}, object);
  // Frames are listed innermost first.
  m.frames = {methodFrame, mainFrame};
  struct Case {
    const char* name;
    int kind;
    int value;
  } cases[] = {
      {"v", 1, 20},   // a local of the method beats its member and main's local
      {"w", 3, 301},  // a member beats the global
      {"n", 1, 10},   // a local of an outer frame beats the global
  };
  for (const Case& c : cases) {
    const CTokenResult r = ResolveVariable(c.name, &context);
    ASSERT_TRUE(r.valid) << c.name;
    EXPECT_EQ(r.kind, c.kind) << c.name;
    EXPECT_EQ(r.intValue, c.value) << c.name;
    EXPECT_EQ(r.name, c.name);
  }
  // Without the method's frame there is no object to search, so w falls through to the global.
  m.frames = {mainFrame};
  EXPECT_EQ(ResolveVariable("w", &context).kind, 0);
  EXPECT_EQ(ResolveVariable("w", &context).intValue, 102);
  const CTokenResult none = ResolveVariable("zz", &context);
  EXPECT_FALSE(none.valid);
  // A failed lookup still carries the name asked for.
  EXPECT_EQ(none.name, "zz");
  EXPECT_FALSE(ResolveVariable("v", nullptr).valid);
}

TEST_F(Variables, RecursionReadsTheInnermostFrameOfTheFunction)
{
  const int outer = m.AddFrame(2, {1});
  const int inner = m.AddFrame(2, {2});
  // Both frames belong to function 2 and differ only in n, so 2 can only come from the first one
  // listed.
  m.frames = {inner, outer, m.AddFrame(0, {0, 0})};
  EXPECT_EQ(ResolveVariable("n", &context).intValue, 2);
}

TEST_F(Variables, AFailedReadKeepsTheDeclaredTypeWithZeroValues)
{
  m.frames = {m.AddFrame(0, {})};  // a frame page with no slots
  m.globals = {{"n", 10}};
  m.globalPage = m.AddPage(0, {});
  const CTokenResult r = ResolveVariable("n", &context);
  EXPECT_FALSE(r.valid);
  // Type code 10 comes from the declaration, which is known even though the slot cannot be read.
  EXPECT_EQ(r.type.code, 10);
  EXPECT_EQ(r.intValue, 0);
}

TEST_F(Variables, StructChainsAreReadFourLevelsDeep)
{
  // Struct 1 "Node": value and next (a struct of the same type).
  m.structNames = {"S", "Node"};
  m.structMembers = {{{"v", 10}, {"w", 10}}, {{"value", 10}, {"next", 13}}};
  int next = -1;
  // Built from the tail: the page made last holds 0 and is the head, leading through 1, 2, 3 and 4
  // to 5. Six nodes are more than the limit, so the cut below comes from the limit and not from
  // the chain's end.
  for (int i = 5; i >= 0; --i) next = m.AddPage(4, {i, next}, 1);
  m.globals = {{"head", 13}};
  m.globalPage = m.AddPage(0, {next});
  const CTokenResult head = ResolveVariable("head", &context);
  ASSERT_TRUE(head.valid);
  const CTokenResult* node = &head;
  // Three steps lead from page 0 to page 3, the last one read with its members. Its next, page 4,
  // keeps its type but is invalid and has no children.
  for (int level = 0; level < 3; ++level) {
    ASSERT_EQ(node->children.size(), 2u) << level;
    node = &node->children[1];
    EXPECT_TRUE(node->valid) << level;
  }
  ASSERT_EQ(node->children.size(), 2u);
  const CTokenResult& fourBelow = node->children[1];
  EXPECT_FALSE(fourBelow.valid);
  EXPECT_TRUE(fourBelow.children.empty());
  EXPECT_EQ(fourBelow.type.code, 13);
}

TEST_F(Variables, ReferencesStringsDelegatesAndArrays)
{
  const int target = m.AddPage(4, {41, 42}, 0);
  const int str = m.AddString("hello");
  const int unterminated = m.AddString("abc");
  m.Page(unterminated).memory.bytes.pop_back();  // no zero byte at its end
  const int row0 = m.AddArray({1, 2});
  const int row1 = m.AddArray({3, 4});
  const int grid = m.AddArray({row0, row1}, 1);
  const int delegate = m.AddPage(5, {0, 0, 0, 0, 0, 0});
  const int floats = m.AddArray({CFakeMachine::Bits(0.5f)});
  // An int reference (18) takes two slots, page and index, so a nameless filler follows it; a
  // string reference (20) takes one. The fillers keep this list aligned with the values in the
  // global page.
  m.globals = {{"r", 18}, {"", 0},    {"rnull", 18}, {"", 0},   {"s", 12},  {"raw", 12}, {"grid", 14},
               {"d", 63}, {"fl", 15}, {"empty", 13}, {"b", 47}, {"rs", 20}, {"strs", 16}};
  const int emptyStruct = m.AddPage(4, {}, 2);
  m.structNames.push_back("E");
  m.structMembers.push_back({});
  const int strs = m.AddArray({str, 9999});
  // r points at slot 1 of target, which holds 42. 9999 names no page, so rnull reads as "?". The
  // delegate's six slots show as 2, three slots to an entry.
  m.globalPage =
      m.AddPage(0, {target, 1, 9999, 0, str, unterminated, grid, delegate, floats, emptyStruct, 1, str, strs});
  struct Case {
    const char* name;
    std::string value;
  } cases[] = {
      {"r", "Pointer(" + std::to_string(target) + ", 1) -> 42"},
      {"rnull", "?"},
      {"s", "\"hello\""},
      {"raw", "\"abc\""},
      {"d", "[2]"},
      {"fl", "{\n    0.500000, \n}"},
      {"b", "true"},
      {"rs", "Pointer(" + std::to_string(str) + ") -> \"hello\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(c.name), c.value) << c.name;
  const CTokenResult g = ResolveVariable("grid", &context);
  ASSERT_TRUE(g.valid);
  EXPECT_EQ(g.type.dims, 1);
  ASSERT_EQ(g.children.size(), 2u);
  // An element of grid is itself an array and keeps code 14; one level further down the elements
  // are ints with code 10.
  EXPECT_EQ(g.children[1].type.code, 14);
  ASSERT_EQ(g.children[1].children.size(), 2u);
  EXPECT_EQ(g.children[1].children[0].type.code, 10);
  EXPECT_EQ(g.children[1].children[0].intValue, 3);
  EXPECT_EQ(TypeText(g.type), "array@int");
  const CTokenResult e = ResolveVariable("empty", &context);
  EXPECT_EQ(ValueText(e, 4, 0), "?") << "a struct page without slots has no memory";
  const CTokenResult strings = ResolveVariable("strs", &context);
  ASSERT_EQ(strings.children.size(), 2u);
  EXPECT_TRUE(strings.children[0].valid);
  EXPECT_FALSE(strings.children[1].valid) << "an element naming no page";
}

TEST_F(Variables, ValueTextLayout)
{
  CTokenResult array;
  array.type.code = 14;
  array.valid = true;
  // 25 elements give two full rows of ten and a short third one.
  for (int i = 0; i < 25; ++i) {
    CTokenResult e = CTokenResult::Int(i);
    e.type.code = 10;
    array.children.push_back(e);
  }
  const std::string text = ValueText(array, 4, 0);
  const std::string row1 = "0, 1, 2, 3, 4, 5, 6, 7, 8, 9, ";
  const std::string row2 = "10, 11, 12, 13, 14, 15, 16, 17, 18, 19, ";
  const std::string row3 = "20, 21, 22, 23, 24, ";
  // Each element padded to the longest text (2) plus one space.
  std::string expected = "{\n    ";
  for (int i = 0; i < 25; ++i) {
    const std::string t = std::to_string(i);
    // The comma follows the number directly and the padding comes after it: "0," gets two spaces
    // and "10," one.
    expected += t + "," + std::string(3 - t.size(), ' ');
    if ((i + 1) % 10 == 0) expected += "\n    ";
  }
  expected += "\n}";
  EXPECT_EQ(text, expected);

  CTokenResult object;
  object.type = {13, 0, "P"};
  object.valid = true;
  object.name = "p";
  object.kind = 0;
  CTokenResult x = CTokenResult::Int(1);
  x.type.code = 10;
  x.name = "x";
  // Copied before object gets its children, so inner shares the type and kind but holds only x.
  CTokenResult inner = object;
  inner.name = "inner";
  inner.children = {x};
  CTokenResult name = CTokenResult::String("n");
  name.type.code = 12;
  name.name = "longname";
  object.children = {x, name, inner};
  // The colons line up after the longest "type name" pair, here "string longname" with 15
  // characters. Depth 1 still opens inner; depth 0 shows it as {...} while the outer struct stays
  // open.
  EXPECT_EQ(ValueText(object, 1, 0),
            "{\nint x           : 1\nstring longname : \"n\"\nP inner         : {\n    int x : 1\n}\n}");
  EXPECT_EQ(ValueText(object, 0, 0), "{\nint x           : 1\nstring longname : \"n\"\nP inner         : {...}\n}");
  // Only the start is compared, since the member layout is covered above; the scope label is Shift
  // JIS text.
  EXPECT_EQ(DescribeVariable(object).substr(0, std::string(common::SJIS("ｸﾞﾛｰﾊﾞﾙ P p = {")).size()),
            common::SJIS("ｸﾞﾛｰﾊﾞﾙ P p = {"));
  CTokenResult empty;
  empty.type = {13, 0, ""};
  empty.valid = true;
  EXPECT_EQ(ValueText(empty, 4, 0), "{ }");
  // Kind 7 has no scope label, which leaves the leading space, and a struct without a type name is
  // called "struct".
  empty.kind = 7;
  empty.name = "e";
  EXPECT_EQ(DescribeVariable(empty), " struct e = { }");
}

TEST_F(Variables, TypeTexts)
{
  struct Case {
    STypeDesc type;
    const char* text;
  } cases[] = {
      {{0, 0, ""}, "void"},           {{2, 0, ""}, "int"},           {{11, 0, ""}, "float"},
      {{4, 0, ""}, "string"},         {{48, 0, ""}, "bool"},         {{13, 0, "S"}, "S"},
      {{5, 0, ""}, "struct"},         {{14, 1, ""}, "array@int"},    {{15, 2, ""}, "array@float@2"},
      {{17, 3, "S"}, "array@S@3"},    {{50, 0, ""}, "array@bool"},   {{18, 0, ""}, "ref int"},
      {{51, 0, ""}, "ref bool"},      {{21, 0, "S"}, "ref S"},       {{67, 0, "D"}, "ref D"},
      {{22, 0, ""}, "ref array@int"}, {{25, 0, "S"}, "ref array@S"}, {{66, 0, "S"}, "array@S"},
      {{26, 0, ""}, "IMainSystem"},   {{34, 0, ""}, "this"},         {{99, 0, ""}, "???"},
  };
  for (const Case& c : cases) EXPECT_EQ(TypeText(c.type), c.text) << c.type.code;
}

TEST_F(Variables, SourceRecordsReadVariablesAndConstants)
{
  const int frame = m.AddFrame(0, {7, 8});
  m.frames = {frame};
  SVarSourceRecord local;
  local.kind = 1;
  local.typeCode = 10;
  local.name = "v";
  local.function = 0;
  local.index = 1;
  EXPECT_EQ(ReadVarSource(local, &context).intValue, 8);
  // The copy keeps the name v, yet the read gives 102, the value of w: the slot is chosen by
  // index, not by name.
  SVarSourceRecord global = local;
  global.kind = 0;
  global.index = 2;
  EXPECT_EQ(ReadVarSource(global, &context).intValue, 102);
  SVarSourceRecord constant;
  constant.kind = 2;
  constant.typeCode = 12;
  constant.name = "K";
  constant.text = "txt";
  const CTokenResult k = ReadVarSource(constant, &context);
  EXPECT_TRUE(k.valid);
  // A string constant declared with code 12 comes back with code 4, and its value is the record's
  // own text, not a page.
  EXPECT_EQ(k.type.code, 4);
  EXPECT_EQ(k.kind, 2);
  EXPECT_EQ(k.text, "txt");
  // A struct type cannot be given as a constant.
  constant.typeCode = 13;
  EXPECT_FALSE(ReadVarSource(constant, &context).valid);
  local.index = 5;
  EXPECT_FALSE(ReadVarSource(local, &context).valid) << "a slot outside the frame page";
}

}  // namespace

namespace {

// Joins type code, page, index and value text, so two results compare equal only if they also name
// the same slot.
std::string Evaluated(const std::string& text, const CDebugVM& context)
{
  debugger::TokenPtr root = debugger::ParseCondition(text);
  if (!root) return "<parse fails>";
  CTokenResult r;
  root->Evaluate(r, &context);
  return std::to_string(r.type.code) + "/" + std::to_string(r.page) + "/" + std::to_string(r.index) + "/" +
         ValueText(r, 4, 0);
}

TEST_F(Variables, ElementsReadOnDemandMatchTheFullRead)
{
  // 4444 names no page and stands in for a broken array, row, object and string. Member r of P is
  // a reference into row0, with a nameless member as its second slot.
  m.structNames = {"S", "P"};
  m.structMembers = {{{"v", 10}, {"w", 10}}, {{"q", 10}, {"r", 18}, {"", 0}}};
  const int row0 = m.AddArray({1, 2});
  const int row1 = m.AddArray({3});
  const int p0 = m.AddPage(4, {5, row0, 1}, 1);
  m.globals = {{"ints", 14}, {"grid", 14}, {"objs", 17}, {"strs", 16}, {"none", 14}};
  m.globalPage = m.AddPage(0, {m.AddArray({7, 8, 9}), m.AddArray({row0, row1, 4444}, 1), m.AddArray({p0, 4444}),
                               m.AddArray({m.AddString("a"), 4444}), 4444});
  m.frames = {m.AddFrame(0, {m.AddArray({10, 11}), 0})};
  m.functionVars = {{{"n", 14}, {"v", 10}}};
  for (const char* name : {"ints", "grid", "objs", "strs", "none", "n", "missing"}) {
    // From -1 to 3 the index passes both ends of these arrays, the longest of which has three
    // elements.
    for (int i = -1; i <= 3; ++i) {
      const std::string index = "[" + std::to_string(i) + "]";
      const std::string lazy = Evaluated(std::string(name) + index, context);
      // The brackets around the name make the array be read whole before it is indexed, which
      // gives the result to compare with.
      EXPECT_EQ(lazy, Evaluated(std::string("(") + name + ")" + index, context)) << name << index;
    }
  }
  EXPECT_EQ(Evaluated("ints[2]", context).substr(0, 3), "10/");
  // 2 from row0 plus 5 from p0 is 7. A computed value belongs to no slot, hence page and index -1.
  // These fixed values also keep the loop above from passing on equal failures alone.
  EXPECT_EQ(Evaluated("grid[0][1] + objs[0].q", context), "2/-1/-1/7");
}

}  // namespace
