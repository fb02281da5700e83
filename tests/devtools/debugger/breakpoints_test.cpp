/*
 * Checks breakpoints at three levels: the mark one breakpoint shows, the list that decides whether
 * an address stops, and the model behind the condition dialog. The fixture's context reads names
 * and values from one fake machine, whose global page the tests rewrite between evaluations. A
 * list test toggles a breakpoint in, gives it a mode and a condition, sets the globals and asks
 * FindHit. FindHit also updates remembered values and validity, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "devtools/debugger/breakpoint.h"
#include "fake_machine.h"
#include "foundation/common/sjis.h"

using namespace debugger;
using debugger_test::CFakeMachine;

namespace {

// Globals x (int), s (string), z (float); the tests change their slots between hits.
class BreakPoints : public ::testing::Test {
protected:
  void SetUp() override
  {
    m.globals = {{"x", 10}, {"s", 12}, {"z", 11}};
    // The slots follow the order of the globals: x at byte 0, s at byte 4, z at byte 8. The slot
    // of s holds the page number of its text, not the text.
    m.globalPage = m.AddPage(0, {0, m.AddString(""), 0});
    context.Set(nullptr, nullptr, &m, &m);
  }
  void SetX(int32_t v) { std::memcpy(m.Page(m.globalPage).memory.bytes.data(), &v, 4); }
  void SetS(const std::string& text)
  {
    // Each call makes a new page, even for equal text. The "changes of a string" case relies on
    // this: "a" twice gives two page numbers but no hit, so the comparison must be by text.
    const int32_t page = m.AddString(text);
    std::memcpy(m.Page(m.globalPage).memory.bytes.data() + 4, &page, 4);
  }
  std::string Mark(const CBreakPoint& p) { return p.DisplayText().substr(0, p.DisplayText().find(' ')); }
  CFakeMachine m;
  CDebugVM context;
};

TEST_F(BreakPoints, MarksFollowEnabledConditionAndValidity)
{
  CBreakPoint p(1, 9, 100, [](int s) { return s == 1 ? std::string("main.txt") : std::string(); });
  EXPECT_EQ(p.DisplayText(), std::string(common::SJIS("○")) + " main.txt(10)");
  p.SetMode(kConditionTrue);
  p.SetCondition("x +");  // parses (ends with an operator) but cannot be evaluated
  EXPECT_EQ(Mark(p), common::SJIS("◎"));
  // The return value reports a change of validity, not validity itself: true when the mark flips,
  // false when the same failure is found again.
  EXPECT_TRUE(p.CheckValidity(&context));
  EXPECT_EQ(Mark(p), common::SJIS("△"));
  EXPECT_FALSE(p.CheckValidity(&context)) << "no change the second time";
  p.SetCondition("x == 1");
  EXPECT_EQ(Mark(p), common::SJIS("◎"));
  p.SetCondition("x ==== 1");  // does not parse: no tree, the mark shows it
  EXPECT_FALSE(p.HasRoot());
  EXPECT_EQ(Mark(p), common::SJIS("△"));
  p.SetMode(kConditionNone);
  // SetCondition above renews the text by itself; after SetMode and SetEnabled the test asks for
  // it explicitly.
  p.UpdateDisplayText();
  EXPECT_EQ(Mark(p), common::SJIS("○")) << "mode 0 keeps the text but shows no condition";
  p.SetEnabled(false);
  p.UpdateDisplayText();
  EXPECT_EQ(Mark(p), common::SJIS("×"));
}

TEST_F(BreakPoints, ConditionModes)
{
  struct Step {
    int32_t x;
    const char* s;
    bool hit;
  };
  struct Case {
    const char* label;
    int mode;
    const char* condition;
    std::vector<Step> steps;
  } cases[] = {
      {"int true while nonzero", kConditionTrue, "x", {{0, "", false}, {3, "", true}, {3, "", true}}},
      {"float zero never", kConditionTrue, "0.0", {{0, "", false}, {1, "", false}}},
      {"an empty string is true", kConditionTrue, "\"\"", {{0, "", true}}},
      {"changes of a string",
       kConditionChanged,
       "s",
       {{0, "", false}, {0, "a", true}, {0, "a", false}, {0, "b", true}}},
      {"first non-empty value", kConditionChanged, "x", {{0, "", true}, {0, "", false}, {1, "", true}}},
      {"an invalid condition", kConditionTrue, "missing", {{1, "", false}}},
      {"no condition", kConditionNone, "x", {{0, "", true}}},
  };
  for (const Case& c : cases) {
    // A new list for each case, because the changed mode compares with the value of the previous
    // step. Before the first step that value counts as empty: x = 0 hits at once, an empty s does
    // not.
    CBreakPointList list;
    list.Toggle(0, 0, 40);
    list.At(0).SetMode(c.mode);
    list.At(0).SetCondition(c.condition);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SetX(c.steps[i].x);
      SetS(c.steps[i].s);
      EXPECT_EQ(list.FindHit(40, &context).hit, c.steps[i].hit) << c.label << " step " << i;
    }
  }
}

TEST_F(BreakPoints, TheFirstEnabledBreakPointAtAnAddressDecides)
{
  int repaints = 0;
  CBreakPointList list;
  list.onRepaint = [&] { ++repaints; };
  list.Toggle(0, 3, 200);  // a line without code takes the address of an earlier line
  list.Toggle(0, 2, 200);
  EXPECT_EQ(repaints, 2);
  list.At(0).SetMode(kConditionTrue);
  list.At(0).SetCondition("x == 5");
  SetX(4);
  EXPECT_FALSE(list.FindHit(200, &context).hit) << "the second one is not consulted";
  // The comma operator guarantees that x is 5 before FindHit evaluates the condition.
  SHit hit = (SetX(5), list.FindHit(200, &context));
  EXPECT_TRUE(hit.hit);
  EXPECT_EQ(hit.line, 3);
  list.Select(0);
  EXPECT_TRUE(list.ToggleSelectedEnabled());
  SetX(4);
  hit = list.FindHit(200, &context);
  EXPECT_TRUE(hit.hit) << "a disabled breakpoint is skipped";
  EXPECT_EQ(hit.line, 2);
  EXPECT_FALSE(list.FindHit(201, &context).hit);
  list.Select(1);
  list.ToggleSelectedEnabled();
  EXPECT_FALSE(list.FindHit(200, &context).hit) << "disabled breakpoints never stop";

  // The same source and line are already in the list, so Toggle removes the entry. The remaining
  // one moves to index 0, and the selection is dropped instead of pointing past the end.
  list.Toggle(0, 3, 200);  // removes it
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Selected(), -1);
  EXPECT_FALSE(list.Has(0, 3));
  EXPECT_TRUE(list.Has(0, 2));
  list.DeleteAll();
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(BreakPoints, AConditionThatStopsEvaluatingMarksTheBreakPointUntilItWorksAgain)
{
  int repaints = 0;
  CBreakPointList list;
  list.onRepaint = [&] { ++repaints; };
  list.Toggle(0, 0, 8);
  list.At(0).SetMode(kConditionTrue);
  list.At(0).SetCondition("10 / x");
  SetX(0);
  EXPECT_FALSE(list.FindHit(8, &context).hit);
  EXPECT_TRUE(list.At(0).Invalid());
  // One repaint comes from Toggle and one from FindHit when 10 / 0 turns the breakpoint invalid.
  // The third follows below, when 10 / 2 makes it valid again.
  EXPECT_EQ(repaints, 2);
  SetX(2);
  EXPECT_TRUE(list.FindHit(8, &context).hit);
  EXPECT_FALSE(list.At(0).Invalid());
  EXPECT_EQ(repaints, 3);
}

TEST_F(BreakPoints, ConditionDialogModel)
{
  CDialogBPConfig open(kConditionChanged, "x");
  open.OnInitDialog();
  EXPECT_TRUE(open.checked);
  EXPECT_TRUE(open.controlsEnabled);
  EXPECT_FALSE(open.radioTrue);
  EXPECT_EQ(open.edit, "x");

  struct Case {
    const char* label;
    bool checked, radioTrue;
    std::string edit;
    int command;
    // Expected outputs; the members before command are what the user enters. An empty edit gives
    // mode none even with the box ticked.
    int mode, result;
    std::string text;
  } cases[] = {
      {"true", true, true, "a", CDialogBPConfig::kOk, kConditionTrue, 1, "a"},
      {"changed", true, false, "a", CDialogBPConfig::kOk, kConditionChanged, 1, "a"},
      {"unticked keeps the text", false, true, "a", CDialogBPConfig::kOk, kConditionNone, 1, "a"},
      {"empty", true, true, "", CDialogBPConfig::kOk, kConditionNone, 1, ""},
      {"cut to the edit's limit", true, true, std::string(20000, 'y'), CDialogBPConfig::kOk, kConditionTrue, 1,
       std::string(16382, 'y')},
      {"cancel", true, true, "a", CDialogBPConfig::kCancel, kConditionNone, 0, ""},
  };
  for (const Case& c : cases) {
    // The old mode and text do not leak into the outputs: after cancel they read none and empty,
    // so a caller must look at result before taking them.
    CDialogBPConfig d(kConditionTrue, "old");
    d.OnInitDialog();
    d.checked = c.checked;
    d.OnCommand(CDialogBPConfig::kCheck);
    EXPECT_EQ(d.controlsEnabled, c.checked) << c.label;
    d.radioTrue = c.radioTrue;
    d.edit = c.edit;
    d.OnCommand(c.command);
    EXPECT_TRUE(d.ended) << c.label;
    EXPECT_EQ(d.mode, c.mode) << c.label;
    EXPECT_EQ(d.result, c.result) << c.label;
    EXPECT_EQ(d.text, c.text) << c.label;
  }
}

}  // namespace
