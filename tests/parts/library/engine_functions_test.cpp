// Functions 0-22 and 177 run from a program: parts and numbers, the controller stack, the
// per-frame update, input nesting, the thumbnail, the stack's text and the flat sounds.
#include <gtest/gtest.h>

#include "foundation/common/sjis.h"
#include "tests/parts/library/library_program.h"

namespace {

using namespace partsapitest;
using testsupport::fakes::MachineRunner;
using testsupport::parts::ScopedLibraryEngine;

constexpr int32_t kAuto = 1000010000;  // the first automatic number (the base controller's root)

TEST(EngineFunctions, PartsAreDeletedCountedAndNumbered)
{
  ScopedLibraryEngine engine;
  LibraryProgram p;
  const std::string values = p.Array();
  const int32_t valuesGlobal = p.LastGlobal();
  p.Call(81, {Int(5)});           // a getter makes part 5
  p.Call(70, {Int(12), Int(9)});  // part 12 with user value 9
  const int32_t free = p.Call(2);
  const int32_t pushed = p.Call(4, {Int(0)});
  p.Call(81, {Int(20)});  // made under the new controller's root
  const int32_t parentOk = p.Call(3, {Int(20)});
  p.Call(1, {values});
  p.Call(1, {values});  // nothing left to delete: the array keeps its values
  const std::vector<int32_t> deleted = p.CopyArray(valuesGlobal, 3);
  const int32_t after5 = p.Call(3, {Int(5)});
  const int32_t root = p.Call(3, {LibraryProgram::Value(pushed)});
  p.Call(0, {LibraryProgram::Value(pushed)});  // system-locked: kept
  const int32_t rootAfter = p.Call(3, {LibraryProgram::Value(pushed)});
  p.Call(81, {Int(30)});
  p.Call(0, {Int(30)});
  p.Call(0, {Int(0)});
  p.Call(0, {Int(-4)});
  const int32_t after30 = p.Call(3, {Int(30)});
  MachineRunner run;
  ASSERT_TRUE(p.Run(run));

  // The base took the first two numbers and a default controller the next two when part 5
  // was made; 2 reserves the next, 4 the two after it (input part first, then the root).
  EXPECT_EQ(p.IntAt(free), kAuto + 4);
  EXPECT_EQ(p.IntAt(pushed), kAuto + 6);
  EXPECT_TRUE(p.BoolAt(parentOk));
  EXPECT_EQ(p.IntsAt(deleted), (std::vector<int32_t>{3, -1, 9, -1}));
  EXPECT_FALSE(p.BoolAt(after5));
  EXPECT_TRUE(p.BoolAt(root));
  EXPECT_TRUE(p.BoolAt(rootAfter));
  EXPECT_FALSE(p.BoolAt(after30));
  EXPECT_TRUE(engine.Table().IsAutoNumberUsed(kAuto + 4));
  EXPECT_EQ(engine.Table().FindComponent(kAuto + 4), nullptr);
  ASSERT_NE(engine.Table().FindComponent(kAuto + 5), nullptr);
  EXPECT_TRUE(engine.Table().FindComponent(kAuto + 5)->IsControllerPart());
}

TEST(EngineFunctions, TheControllerStackIsPushedMovedActivatedAndPopped)
{
  ScopedLibraryEngine engine;
  LibraryProgram p;
  const std::string values = p.Array();
  const int32_t length0 = p.Call(11);
  const int32_t base = p.Call(12);
  const int32_t first = p.Call(4, {Int(0)});                        // [first]
  const int32_t second = p.Call(4, {Int(0)});                       // above the active one: [first, second]
  const int32_t third = p.Call(4, {LibraryProgram::Value(first)});  // [first, third, second]
  const int32_t indexOfThird = p.Call(9, {LibraryProgram::Value(third)});
  const int32_t active = p.Call(10, {Int(-1)});
  const int32_t beyond = p.Call(10, {Int(99)});
  const int32_t activeRoot = p.Call(7);
  p.Call(8, {LibraryProgram::Value(first), Int(99)});  // to the top: [third, second, first]
  const int32_t bottom = p.Call(10, {Int(0)});
  const int32_t top = p.Call(10, {Int(2)});
  p.Call(8, {LibraryProgram::Value(first), Int(-5)});  // below 1 counts as 0: [first, third, second]
  const int32_t bottomAgain = p.Call(10, {Int(0)});
  p.Call(6, {LibraryProgram::Value(second)});
  const int32_t activated = p.Call(7);
  p.Call(5, {values, LibraryProgram::Value(third)});  // not the active one
  const int32_t stillActive = p.Call(7);
  const int32_t length2 = p.Call(11);
  p.Call(5, {values, Int(0)});  // no such root: the active one goes, the one below becomes active
  const int32_t afterPop = p.Call(7);
  p.Call(5, {values, Int(0)});  // the last controller stays
  const int32_t length1 = p.Call(11);
  p.Call(6, {Int(12345)});  // none marked active: the top counts
  const int32_t topCounts = p.Call(7);
  const int32_t baseIndex = p.Call(9, {LibraryProgram::Value(base)});
  MachineRunner run;
  ASSERT_TRUE(p.Run(run));

  EXPECT_EQ(p.IntAt(length0), 0);
  EXPECT_EQ(p.IntAt(base), kAuto);
  EXPECT_EQ(p.IntAt(first), kAuto + 3);
  EXPECT_EQ(p.IntAt(second), kAuto + 5);
  EXPECT_EQ(p.IntAt(third), kAuto + 7);
  EXPECT_EQ(p.IntAt(indexOfThird), 1);
  EXPECT_EQ(p.IntAt(active), kAuto + 7);
  EXPECT_EQ(p.IntAt(beyond), kAuto + 5);
  EXPECT_EQ(p.IntAt(activeRoot), kAuto + 7);
  EXPECT_EQ(p.IntAt(bottom), kAuto + 7);
  EXPECT_EQ(p.IntAt(top), kAuto + 3);
  EXPECT_EQ(p.IntAt(bottomAgain), kAuto + 3);
  EXPECT_EQ(p.IntAt(activated), kAuto + 5);
  EXPECT_EQ(p.IntAt(stillActive), kAuto + 5);
  EXPECT_EQ(p.IntAt(length2), 2);
  EXPECT_EQ(p.IntAt(afterPop), kAuto + 3);
  EXPECT_EQ(p.IntAt(length1), 1);
  EXPECT_EQ(p.IntAt(topCounts), kAuto + 3);
  EXPECT_EQ(p.IntAt(baseIndex), -1);
}

TEST(EngineFunctions, PushingWithTheAutomaticNumbersUsedUpPushesNothing)
{
  ScopedLibraryEngine engine;
  engine.Stack().GetActiveController();  // a default controller, as the first part would make
  while (engine.Table().AllocateAutoNumber() >= 0) {}
  LibraryProgram p;
  const int32_t pushed = p.Call(4, {Int(0)});
  const int32_t length = p.Call(11);
  const int32_t free = p.Call(2);
  MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.IntAt(pushed), -1);
  EXPECT_EQ(p.IntAt(length), 1);
  EXPECT_EQ(p.IntAt(free), -1);
}

TEST(EngineFunctions, InputNestingCountsAndNeverGoesBelowZero)
{
  const struct {
    std::vector<int32_t> calls;
    int32_t count;
  } cases[] = {{{15, 15, 16}, 1}, {{15, 15, 16, 16}, 0}, {{16, 16, 15}, 1}, {{15, 16, 16, 16}, 0}};
  for (const auto& c : cases) {
    ScopedLibraryEngine engine;
    LibraryProgram p;
    for (int32_t n : c.calls) p.Call(n);
    MachineRunner run;
    ASSERT_TRUE(p.Run(run));
    EXPECT_EQ(engine.Stack().GetInputEnableCount(), c.count) << c.calls.size();
  }
}

TEST(EngineFunctions, FrameThumbnailTextAndFlatSoundsReachTheEngine)
{
  ScopedLibraryEngine engine;
  int32_t updates = 0;
  engine.duringUpdate = [&] { ++updates; };
  LibraryProgram p;
  p.Call(81, {Int(5)});
  p.Call(13, {Int(16), Bool(false), Bool(true), Float(0.5f), Float(0.25f)});
  const int32_t saved = p.Call(18, {Text("thumb.qnt"), Int(0)});
  p.Call(19, {Text("click")});
  const int32_t text = p.Call(20);
  p.Call(22);
  const int32_t focused = p.Call(17);
  const int32_t clicked = p.Call(21);
  p.Call(177);
  p.Call(14, {Bool(true), Float(1.0f), Float(1.0f)});
  MachineRunner run;
  ASSERT_TRUE(p.Run(run));

  EXPECT_EQ(updates, 1);
  // The update drew the part and cleared its changed mark.
  EXPECT_FALSE(engine.Table().FindComponent(5)->GetModel().IsChanged());
  // No sprite engine here: the thumbnail says why and fails.
  EXPECT_FALSE(p.BoolAt(saved));
  EXPECT_EQ(engine.host.messages,
            std::vector<std::string>{std::string(common::SJIS("グラフィックライブラリの初期化に失敗しました"))});
  EXPECT_EQ(p.TextAt(text), "click");
  EXPECT_EQ(engine.Stack().GetClickSoundName(), "click");
  EXPECT_EQ(p.IntAt(focused), 0);
  EXPECT_EQ(p.IntAt(clicked), 0);
}

}  // namespace
