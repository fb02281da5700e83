// The evaluation without results (an element of a global int or bool array compared or
// computed with literals): wherever it answers, the full evaluation gives the same code
// and value, and a breakpoint decides the same; where a frame shadows the name, the array
// has more dimensions or a read fails it leaves the answer to the full evaluation. Each
// runs with and without the machine's page-change count (with it, found elements are kept).
#include <gtest/gtest.h>

#include <string>

#include "devtools/debugger/breakpoint.h"
#include "devtools/debugger/condition_parser.h"
#include "devtools/debugger/debug_vm.h"
#include "fake_machine.h"

using namespace debugger;
using debugger_test::CFakeMachine;

namespace {

class IntEvaluation : public ::testing::Test {
protected:
  void SetUp() override
  {
    m.functionVars = {{{"shadow", 10}}};
    m.structNames = {"S"};
    m.structMembers = {{{"member", 10}}};
    const int a = aPage = m.AddArray({0, 1, 2, 3, 4, 3});
    const int flags = m.AddArray({1, 0});
    const int grid = m.AddArray({m.AddArray({5, 6}), m.AddArray({7, 8})}, 1);
    const int shadow = m.AddArray({9, 9});
    const int member = m.AddArray({9, 9});
    m.globals = {{"a", 14}, {"flags", 50}, {"grid", 14}, {"shadow", 14}, {"member", 14}, {"x", 10}, {"gone", 14}};
    m.globalPage = m.AddPage(0, {a, flags, grid, shadow, member, 4, 12345});
    const int object = m.AddPage(4, {1}, 0);
    m.frames = {m.AddFrame(0, {2}, object)};
    plain.Set(nullptr, nullptr, &m, &m);
    counted.Set(nullptr, nullptr, &m, &m);
    counted.SetPageChanges(&m);
  }
  CFakeMachine m;
  CDebugVM plain, counted;
  int aPage = -1;
};

TEST_F(IntEvaluation, AgreesWithTheFullEvaluationAndLeavesTheRestToIt)
{
  struct Case {
    const char* text;
    bool fast;  // answered without results
  } cases[] = {
      {"a[5] == 3", true},
      {"a[4] == 3", true},
      {"a[5] != 3", true},
      {"a[1] + a[2] * 2", true},
      {"a[5] / 0", false},   // invalid: the full evaluation says so
      {"a[6] == 3", false},  // outside the array
      {"a[-1] == 3", false},
      {"a[1] && a[0]", true},
      {"a[5] < 4 || 0", true},
      {"flags[0]", true},
      {"flags[1] == 0", true},
      {"a[flags[0]] == 1", false},  // a bool is no index
      {"a[a[2]] == 2", true},
      {"grid[1] == 7", false},  // an element of a two-dimensional array
      {"grid[1][0] == 7", false},
      {"shadow[0] == 9", false},  // a local of the frame
      {"member[0] == 9", false},  // a member of the frame's object
      {"gone[0] == 0", false},    // the array page does not exist
      {"missing[0] == 0", false},
      {"x == 4", false},  // plain variables take the full way
      {"(a)[5] == 3", false},
      {"1 + 2 == 3", true},
      {"\"a\" == \"a\"", false},
      // The element with a literal, on either side: the second evaluation reads the kept element.
      {"3 == a[5]", true},
      {"10 - a[5]", true},
      {"a[5] - 10", true},
      {"7 / a[0]", false},
      {"a[3] % 2", true},
      {"flags[0] == true", true},
      {"a[2] << 33", true},
      {"a[4] == a[4]", true},
  };
  for (const CDebugVM* context : {&plain, &counted})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      SCOPED_TRACE(context->PageChanges() ? "counted" : "plain");
      TokenPtr root = ParseCondition(c.text);
      ASSERT_NE(root, nullptr);
      CTokenResult full;
      root->Evaluate(full, context);
      CTokenAnalyser analyser;
      analyser.SetRoot(ParseCondition(c.text));
      CBreakPoint point(0, 0, 0);
      point.SetMode(kConditionTrue);
      point.SetCondition(c.text);
      // Twice: where the first found an element, the second reads it where it was kept.
      for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        int code = -1;
        int32_t value = 0;
        const bool fast = analyser.EvaluateInt(context, code, value);
        EXPECT_EQ(fast, c.fast);
        if (fast) {
          EXPECT_TRUE(full.valid);
          EXPECT_EQ(code, full.type.code);
          EXPECT_EQ(value, full.intValue);
        }
        // A breakpoint stopping while the condition is true decides as the full value does.
        EXPECT_EQ(point.IsHit(context), full.valid && CTokenAnalyser::IsTrue(full));
      }
    }
}

TEST_F(IntEvaluation, FollowsTheProgramBetweenEvaluations)
{
  for (const CDebugVM* context : {&plain, &counted}) {
    SCOPED_TRACE(context->PageChanges() ? "counted" : "plain");
    SetUp();
    CBreakPoint point(0, 0, 0);
    point.SetMode(kConditionTrue);
    point.SetCondition("a[5] == 3");
    EXPECT_TRUE(point.IsHit(context));
    // Written in place, as the machine writes an element, with the page-change count kept.
    auto* bytes = static_cast<uint8_t*>(m.GetPageMemory(aPage)->GetData());
    bytes[20] = 5;
    EXPECT_FALSE(point.IsHit(context));
    bytes[20] = 3;
    EXPECT_TRUE(point.IsHit(context));
    // The element changes, then a local named like the array appears in a new frame.
    m.Page(aPage).memory.bytes[20] = 4;
    EXPECT_FALSE(point.IsHit(context));
    m.Page(aPage).memory.bytes[20] = 3;
    EXPECT_TRUE(point.IsHit(context));
    m.functionVars.push_back({{"a", 10}});
    m.frames.insert(m.frames.begin(), m.AddFrame(1, {3}));
    CTokenResult full;
    ParseCondition("a[5] == 3")->Evaluate(full, context);
    EXPECT_FALSE(full.valid) << "the local int has no elements";
    EXPECT_FALSE(point.IsHit(context));
  }
}

}  // namespace
