#include <gtest/gtest.h>

#include "devtools/variable_viewer/free_view.h"
#include "devtools/variable_viewer/row_text.h"
#include "foundation/common/sjis.h"
#include "viewer_fixture.h"

using namespace variable_viewer;
using viewer_test::SViewerFixture;

namespace {

// The row's text as drawn, without padding.
std::string Text(const SRow& row)
{
  std::string text;
  for (const SCell& cell : row.cells) text += cell.text;
  return text;
}

struct SViews : SViewerFixture {
  CFreeView free{doc};
  CRootView root{doc, &free};
  CGlobalView globals{doc, &free};
  CCurrentFunctionView current{doc, &free};
  CFunctionStackView stack{doc, &free};
  SViews()
  {
    EXPECT_TRUE(Load());
    for (CVarView* v : std::initializer_list<CVarView*>{&root, &globals, &current, &stack, &free}) v->Measure();
  }
  // Row of the global of that name in the global view.
  int GlobalRow(const std::string& name)
  {
    for (int r = 0; r < globals.RowCount(); ++r)
      if (doc.Global(globals.GlobalOfRow(r)).name == name) return r;
    return -1;
  }
};

TEST(VariableViews, StructRowsSkipCompanionSlots)
{
  SViews v;
  v.globals.SelectRow(v.GlobalRow("p"));
  ASSERT_EQ(v.free.Stack().size(), 1u);
  EXPECT_EQ(v.free.Path(), "p");
  // Point: ref int r, its companion, int y: two rows below the header.
  ASSERT_EQ(v.free.RowCount(), 4);
  EXPECT_EQ(v.free.RowToMember(0), 0);
  EXPECT_EQ(v.free.RowToMember(1), 2);
  EXPECT_EQ(Text(v.free.Row(0)), "p");
  EXPECT_TRUE(v.free.Row(1).separatorLine);
  EXPECT_EQ(Text(v.free.Row(3)), "int y : 9");
  const auto edit = v.free.EditRow(3);
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->startText, "9");
  ASSERT_TRUE(v.free.ApplyEdit(*edit, "42"));
  int32_t value = 0;
  ASSERT_TRUE(v.doc.ReadSlot(v.point, 2, value));
  EXPECT_EQ(value, 42);
  EXPECT_FALSE(v.free.EditRow(2));  // a ref int is no scalar

  // Selecting a scalar global drops the struct's entry.
  v.globals.SelectRow(v.GlobalRow("ab"));
  EXPECT_TRUE(v.free.Stack().empty());
  EXPECT_EQ(v.free.RowCount(), 0);
}

TEST(VariableViews, EditingParsesLikeTheInput)
{
  SViews v;
  const int row = v.GlobalRow("ab");
  const struct {
    int row;
    const char* text;
    bool written;
    int32_t stored;
  } edits[] = {{v.GlobalRow("ab"), "12abc", true, 12},
               {v.GlobalRow("ab"), "abc", false, 12},
               {v.GlobalRow("ab"), "", false, 12},
               {v.GlobalRow("flag"), "7", true, 7},
               {v.GlobalRow("c"), "2.5", true, debugger_test::CFakeMachine::Bits(2.5f)}};
  for (const auto& e : edits) {
    const auto edit = v.globals.EditRow(e.row);
    ASSERT_TRUE(edit) << e.text;
    EXPECT_EQ(v.globals.ApplyEdit(*edit, e.text), e.written) << e.text;
    int32_t value = 0;
    ASSERT_TRUE(v.doc.ReadSlot(v.vm.globalPage, v.globals.GlobalOfRow(e.row), value));
    EXPECT_EQ(value, e.stored) << e.text;
  }
  EXPECT_EQ(v.globals.EditRow(row)->startText, "12");
  EXPECT_EQ(v.globals.EditRow(v.GlobalRow("c"))->startText, "2.500000");
  EXPECT_FALSE(v.globals.EditRow(v.GlobalRow("p")));

  // A string global edits its page; one of 1024 bytes or more is not opened.
  const auto text = v.globals.EditRow(v.GlobalRow("s"));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->startText, "hello");
  ASSERT_TRUE(v.globals.ApplyEdit(*text, "bye"));
  EXPECT_EQ(v.doc.ValueText(12, v.text), "\"bye\"");
  ASSERT_TRUE(v.doc.WriteString(v.text, std::string(1023, 'x')));
  EXPECT_TRUE(v.root.EditRow(v.text));
  ASSERT_TRUE(v.doc.WriteString(v.text, std::string(1024, 'x')));
  EXPECT_FALSE(v.root.EditRow(v.text));
  EXPECT_FALSE(v.root.EditRow(v.point));
}

TEST(VariableViews, SiblingSteppingOverAnArrayOfStructs)
{
  SViews v;
  auto& vm = v.vm;
  const int a = vm.AddPage(4, {-1, 0, 1}, 0), b = vm.AddPage(4, {-1, 0, 2}, 0);
  const int array = vm.AddArray({a, b});
  vm.Page(array).arrayType = 17;
  vm.Page(array).elementStruct = 0;
  v.free.OpenPage(array, "list", true);
  EXPECT_EQ(Text(v.free.Row(2)),
            "[     0] : <" + std::string(7 - std::to_string(a).size(), ' ') + std::to_string(a) + ">");
  ASSERT_TRUE(v.free.SelectRow(2));
  EXPECT_EQ(v.free.Path(), "list[0]");
  v.free.StepKey(+1);
  EXPECT_EQ(v.free.Path(), "list[1]");
  EXPECT_EQ(v.free.Stack().back().page, b);
  v.free.StepKey(+1);  // past the last element: the same one again
  EXPECT_EQ(v.free.Path(), "list[1]");
  v.free.StepKey(-1);
  EXPECT_EQ(v.free.Stack().back().page, a);
  // Right click goes back to the array with its row still selected.
  EXPECT_TRUE(v.free.OnRowRightClick(0));
  EXPECT_EQ(v.free.Path(), "list");
  EXPECT_EQ(v.free.Selected(), 2);
  EXPECT_FALSE(v.free.OnRowRightClick(0));
  // Opening the page already on top, a string or a missing page changes nothing.
  for (int page : {array, v.text, 999}) v.free.OpenPage(page, "x", true);
  EXPECT_EQ(v.free.Path(), "list");
}

TEST(VariableViews, RootStackAndCurrentFunction)
{
  SViews v;
  ASSERT_EQ(v.root.RowCount(), v.vm.GetPageCount());
  const std::string pointRow = Text(v.root.Row(v.point));
  EXPECT_EQ(pointRow, "     1 : Point (        1)");
  EXPECT_EQ(v.root.Row(v.point).cells[1].colour, colour::OfPageKind(4));
  ASSERT_TRUE(v.root.SelectRow(v.numbers));
  EXPECT_EQ(v.free.Path(), "array@int");

  EXPECT_EQ(v.stack.RowCount(), 2);
  EXPECT_EQ(Text(v.stack.Row(1)), "Point::run");
  ASSERT_TRUE(v.stack.SelectRow(1));
  EXPECT_EQ(v.free.Path(), "Point::run()");
  EXPECT_EQ(Text(v.free.Row(3)), "Point q : <      1>");
  ASSERT_TRUE(v.stack.OnRowRightClick(1));
  EXPECT_EQ(v.free.Stack().back().page, v.object);
  EXPECT_FALSE(v.stack.OnRowRightClick(0));  // main has no object

  ASSERT_EQ(v.current.RowCount(), 2);
  EXPECT_EQ(Text(v.current.Row(0)), "int k : 8");
  ASSERT_TRUE(v.current.SelectRow(1));
  EXPECT_EQ(v.free.Path(), "q");
  const auto edit = v.current.EditRow(0);
  ASSERT_TRUE(edit);
  ASSERT_TRUE(v.current.ApplyEdit(*edit, "-3"));
  EXPECT_EQ(Text(v.current.Row(0)), "int k : -3");

  v.vm.frames.clear();  // call depth 1
  EXPECT_EQ(v.stack.RowCount(), 0);
  EXPECT_EQ(v.current.RowCount(), 0);
}

TEST(VariableViews, DelegateListsOpenTheirObjects)
{
  SViews v;
  const int list = v.vm.AddPage(5, {v.point, 1, 4, -1, 7, 0});
  v.free.OpenPage(list, "d", true);
  ASSERT_EQ(v.free.RowCount(), 4);
  EXPECT_EQ(Text(v.free.Row(2)), "[     0] :      1 <Point@run> (4)");
  EXPECT_EQ(Text(v.free.Row(3)), "[     1] :     -1 <???> (0)");
  EXPECT_FALSE(v.free.SelectRow(1));
  EXPECT_FALSE(v.free.SelectRow(4));
  ASSERT_TRUE(v.free.SelectRow(2));
  EXPECT_EQ(v.free.Path(), "d.     1 <Point@run> (4)");
  EXPECT_EQ(v.free.Stack().back().page, v.point);
}

TEST(VariableViews, RowsAreFormattedOncePerGeneration)
{
  SViews v;
  for (int pass = 0; pass < 3; ++pass)
    for (int r = 0; r < v.globals.RowCount(); ++r) v.globals.Row(r);
  EXPECT_EQ(v.globals.Formatted(), uint64_t(v.globals.RowCount()));
  v.vm.Page(v.vm.globalPage).memory.bytes[4] = 77;  // ab, behind the viewer's back
  EXPECT_EQ(Text(v.globals.Row(v.GlobalRow("ab"))), "int ab : 3");
  v.doc.Invalidate();
  EXPECT_EQ(Text(v.globals.Row(v.GlobalRow("ab"))), "int ab : 77");
  EXPECT_EQ(v.globals.Formatted(), uint64_t(v.globals.RowCount()) + 1);
}

}  // namespace

namespace {

TEST(VariableRowText, CellsOfTabsAndDoubleByteCharacters)
{
  using variable_viewer::STextRun;
  const std::string wide = common::SJIS("表");
  const std::string space = "\x81\x40";
  struct SRun {
    int cell;
    std::string text;
    bool wideSpace;
  };
  const struct {
    std::string text;
    int start, end;
    std::vector<SRun> runs;
  } cases[] = {
      {"a\tb", 0, 5, {{0, "a", false}, {4, "b", false}}},
      {"abcd\t", 0, 8, {{0, "abcd", false}}},
      {"\t", 2, 4, {}},
      {wide + "\tx", 1, 5, {{1, wide, false}, {4, "x", false}}},
      {"a" + space + "b", 0, 4, {{0, "a", false}, {1, space, true}, {3, "b", false}}},
  };
  for (const auto& c : cases) {
    std::vector<STextRun> runs;
    EXPECT_EQ(variable_viewer::LayOutText(c.text, c.start, runs), c.end) << c.text;
    ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].cell, c.runs[i].cell) << c.text;
      EXPECT_EQ(c.text.substr(runs[i].offset, runs[i].length), c.runs[i].text) << c.text;
      EXPECT_EQ(runs[i].wideSpace, c.runs[i].wideSpace) << c.text;
    }
  }
}

}  // namespace
