// Functions 109-195 and 658-662 run from a program: the appearance and input properties
// read back what was set (clamped where they clamp) and new parts their defaults, the tree
// functions keep the child lists as their rules say, and the sound, hit-test and scene-B
// functions touch only what exists.
#include <gtest/gtest.h>

#include "tests/parts/library/library_program.h"

namespace {

using namespace partsapitest;
using testsupport::fakes::MachineRunner;
using testsupport::parts::ScopedLibraryEngine;

// Programs of numbered library calls are run against a private engine, and the results are checked
// both through the program's answers and in the parts' models. A call only queues work and returns
// the index of its answer, which has a value once Run has finished. Where a test must change the
// engine between two steps, it runs one program, touches the model or scene directly, and runs a
// second program on a runner of its own. The engine outlives the programs, so the parts made by
// the first are still there for the next.
class AppearanceTreeFunctions : public ::testing::Test {
protected:
  // Looks up without creating, so the part must already have been made by a program that ran. A
  // missing one would be a null dereference.
  parts::core::CGUIComponent& Part(int32_t n) { return *engine.Table().FindComponent(n); }

  ScopedLibraryEngine engine;
  LibraryProgram p;
  MachineRunner run;
};

TEST_F(AppearanceTreeFunctions, PropertiesReadBackWhatWasSetAndNewPartsTheirDefaults)
{
  enum Kind { kInt, kFloat, kBool };
  // One float field holds the expected value of every kind; bools are written as 1 and 0. The
  // three rows of setter 110 show the clamping to 0-255: 300, -1, 128 read back as 255, 0, 128.
  const struct {
    int32_t setter;  // -1: read a new part
    std::vector<std::string> values;
    int32_t getter;
    std::vector<std::string> getterArgs;
    Kind kind;
    float expected;
  } cases[] = {
      {-1, {}, 109, {}, kInt, 255},
      {110, {Int(300), Int(-1), Int(128)}, 111, {}, kInt, 255},
      {110, {Int(300), Int(-1), Int(128)}, 112, {}, kInt, 0},
      {110, {Int(300), Int(-1), Int(128)}, 113, {}, kInt, 128},
      {-1, {}, 115, {}, kInt, 255},
      {114, {Int(1), Int(2), Int(999)}, 117, {}, kInt, 255},
      {118, {Int(4)}, 119, {}, kInt, 4},
      {-1, {}, 122, {}, kFloat, 1.0f},
      {121, {Float(2.5f)}, 123, {}, kFloat, 2.5f},
      {126, {Float(45.0f)}, 129, {}, kFloat, 45.0f},
      {124, {Float(-3.0f)}, 127, {}, kFloat, -3.0f},
      {130, {Bool(true)}, 132, {}, kBool, 1},
      {-1, {}, 133, {}, kBool, 0},
      {134, {Int(1), Int(2), Int(3), Int(4)}, 137, {}, kInt, 3},
      {-1, {}, 140, {}, kInt, 0},
      {139, {Int(7)}, 140, {}, kInt, 7},
      {141, {Int(9)}, 142, {}, kInt, 9},
      {144, {Int(11)}, 146, {}, kInt, 11},
      {147, {Int(12)}, 148, {}, kInt, 12},
      {149, {Int(13)}, 150, {}, kInt, 13},
      {-1, {}, 152, {}, kInt, 1},
      {153, {Bool(true)}, 154, {}, kBool, 1},
      {-1, {}, 156, {}, kInt, 3},
      {167, {Bool(true)}, 168, {}, kBool, 1},
      {169, {Bool(true)}, 170, {}, kBool, 1},
      {-1, {}, 172, {Int(2)}, kBool, 1},
      {171, {Bool(false), Int(2)}, 172, {Int(2)}, kBool, 0},
      {171, {Bool(false), Int(7)}, 172, {Int(7)}, kBool, 0},
      {173, {Bool(true)}, 174, {}, kBool, 1},
      {175, {Int(3)}, 176, {}, kInt, 3},
      {178, {Bool(true)}, 179, {}, kBool, 1},
      {180, {Bool(false), Bool(true), Bool(false), Bool(true)}, 182, {}, kBool, 1},
      {180, {Bool(false), Bool(true), Bool(false), Bool(true)}, 183, {}, kBool, 0},
      {187, {Bool(true)}, 188, {}, kBool, 1},
      {189, {Bool(true)}, 190, {}, kBool, 1},
      {191, {Bool(true)}, 192, {}, kBool, 1},
      {-1, {}, 192, {}, kBool, 0},
  };
  std::vector<int32_t> answers;
  // Case i works on part 101 + i, so no setter can leak into another case and a default is read
  // from a part nothing has touched.
  int32_t part = 100;
  for (const auto& c : cases) {
    ++part;
    std::vector<std::string> args = {Int(part)};
    args.insert(args.end(), c.values.begin(), c.values.end());
    // With setter -1 the getter is the first call to name the part.
    if (c.setter >= 0) p.Call(c.setter, args);
    std::vector<std::string> get = {Int(part)};
    get.insert(get.end(), c.getterArgs.begin(), c.getterArgs.end());
    answers.push_back(p.Call(c.getter, get));
  }
  // The sound name is kept per kind: stored under 3, it leaves kind 2 of the same part empty.
  p.Call(185, {Int(90), Text("ding"), Int(3)});
  const int32_t sound = p.Call(186, {Int(90), Int(3)});
  const int32_t otherKind = p.Call(186, {Int(90), Int(2)});
  // Part 0 differs from a new part here: its clipper is -1 where a new part gives 0, while
  // function 152 answers 1 for both.
  const int32_t clipper0 = p.Call(140, {Int(0)});
  const int32_t filter0 = p.Call(152, {Int(0)});
  ASSERT_TRUE(p.Run(run));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    // Exact comparison is sound because the float values in the table, such as 2.5 and -3, have
    // exact binary forms.
    if (c.kind == kFloat)
      EXPECT_EQ(p.FloatAt(answers[i]), c.expected) << "case " << i;
    else
      EXPECT_EQ(p.IntAt(answers[i]), static_cast<int32_t>(c.expected)) << "case " << i;
  }
  EXPECT_EQ(p.TextAt(sound), "ding");
  EXPECT_EQ(p.TextAt(otherKind), "");
  EXPECT_EQ(p.IntAt(clipper0), -1);
  EXPECT_EQ(p.IntAt(filter0), 1);
}

TEST_F(AppearanceTreeFunctions, LinksClippersAndTheUpdateLockFollowTheirRules)
{
  // Clippers are counted by the parts that refer to them: two links bring 7 to a count of 2, and
  // unlinking part 5 brings it down to 1. Clipper 0 means no clipper and must not get an entry.
  p.Call(139, {Int(5), Int(7)});
  p.Call(139, {Int(6), Int(7)});
  p.Call(139, {Int(5), Int(0)});  // 7 loses one reference, none gained
  p.Call(141, {Int(8), Int(9)});
  MachineRunner first;
  ASSERT_TRUE(p.Run(first));
  EXPECT_EQ(engine.Table().GetClippers().at(7), 1);
  EXPECT_EQ(engine.Table().GetClippers().count(0), 0u);

  // The same link again still resets a show rate above 0, and marks the part.
  Part(8).GetModel().SetOnCursorLinkRate(0.5f);
  // Cleared so that a set flag after the second run can only come from that run.
  Part(8).GetModel().SetChanged(false);
  LibraryProgram again;
  again.Call(141, {Int(8), Int(9)});
  again.Call(191, {Int(8), Bool(true)});
  ASSERT_TRUE(again.Run(run));
  EXPECT_EQ(Part(8).GetModel().Data().onCursorLinkRate, 0.0f);
  EXPECT_TRUE(Part(8).GetModel().IsChanged());
  EXPECT_EQ(Part(8).GetModel().Data().updateLock, 1);
}

// The child list of part 5 is built step by step, then read, then taken apart. After the building
// calls it is 8 7 6 9, and the expected counts and indexes below refer to that state.
TEST_F(AppearanceTreeFunctions, TheTreeFunctionsKeepTheChildListsByTheirRules)
{
  p.Call(161, {Int(5), Int(6)});
  p.Call(161, {Int(5), Int(7)});
  p.Call(161, {Int(5), Int(6)});           // once, now last: 7 6
  p.Call(162, {Int(5), Int(-3), Int(8)});  // front: 8 7 6
  p.Call(162, {Int(5), Int(3), Int(9)});   // the length: appended
  p.Call(161, {Int(6), Int(5)});           // 5 under its own child: refused
  const int32_t count = p.Call(164, {Int(5)});
  // Indexes 0 and 3 are the two ends, which confirms both the insert at -3 and the one at 3. Index
  // 4 is outside and gives part number 0.
  const int32_t first = p.Call(166, {Int(5), Int(0)});
  const int32_t last = p.Call(166, {Int(5), Int(3)});
  const int32_t outside = p.Call(166, {Int(5), Int(4)});
  // In 8 7 6 9, part 6 is at index 2. A part that is not a child gives -1, since 0 is a valid
  // index.
  const int32_t index6 = p.Call(165, {Int(5), Int(6)});
  const int32_t index99 = p.Call(165, {Int(5), Int(99)});
  const int32_t isChild = p.Call(159, {Int(5), Int(7)});
  const int32_t parentOf7 = p.Call(158, {Int(7)});
  p.Call(163, {Int(5), Int(7)});  // 7 goes to the controller root
  const int32_t parentAfter = p.Call(158, {Int(7)});
  const int32_t countAfter = p.Call(164, {Int(5)});
  // The root's number is known only while the program runs, so the next call takes it from the
  // global through Value instead of as a constant.
  const int32_t root = p.Call(7);
  p.Call(163, {LibraryProgram::Value(root), Int(7)});  // a root's child: nothing
  const int32_t stillRoot = p.Call(158, {Int(7)});
  // Function 157 names the child first and the parent second, the reverse of 161.
  p.Call(157, {Int(20), Int(5)});
  const int32_t parent20 = p.Call(158, {Int(20)});
  p.Call(157, {Int(20), Int(0)});  // back under the root
  const int32_t parent20After = p.Call(158, {Int(20)});
  // Clearing the list does not delete the children: part 6, still under 5 until now, is checked
  // below to have the root as its parent.
  p.Call(160, {Int(5)});
  const int32_t countCleared = p.Call(164, {Int(5)});
  ASSERT_TRUE(p.Run(run));

  EXPECT_EQ(p.IntAt(count), 4);
  EXPECT_EQ(p.IntAt(first), 8);
  EXPECT_EQ(p.IntAt(last), 9);
  EXPECT_EQ(p.IntAt(outside), 0);
  EXPECT_EQ(p.IntAt(index6), 2);
  EXPECT_EQ(p.IntAt(index99), -1);
  EXPECT_TRUE(p.BoolAt(isChild));
  EXPECT_EQ(p.IntAt(parentOf7), 5);
  EXPECT_EQ(p.IntAt(parentAfter), p.IntAt(root));
  EXPECT_EQ(p.IntAt(countAfter), 3);
  EXPECT_EQ(p.IntAt(stillRoot), p.IntAt(root));
  EXPECT_EQ(p.IntAt(parent20), 5);
  EXPECT_EQ(p.IntAt(parent20After), p.IntAt(root));
  EXPECT_EQ(p.IntAt(countCleared), 0);
  EXPECT_EQ(Part(6).GetModel().Data().parent, p.IntAt(root));
  // The refused link of 5 under 6 is reported to the host as well as ignored.
  EXPECT_FALSE(engine.host.messages.empty()) << "the cycle's message box";
}

// Missing motions, sounds and scene-B parts are addressed first, then part 40 is really made in
// scene B so the same call can be seen to work.
TEST_F(AppearanceTreeFunctions, MotionsSoundsHitTestsAndSceneBTouchOnlyWhatExists)
{
  p.Call(193, {Int(30), Text("none"), Int(100), Int(30)});
  // Begin and end of an unknown motion both answer 0.
  const int32_t begin = p.Call(194, {Text("none")});
  const int32_t end = p.Call(195, {Text("none")});
  p.Call(658, {Int(31), Int(1)});
  p.Call(658, {Int(31), Int(3)});  // no click sound name: nothing
  // Both answers are false, for state 1 of a part with nothing to hit and for 9, which is not a
  // state.
  const int32_t hit = p.Call(659, {Int(31), Int(0), Int(0), Int(1)});
  const int32_t hitBadState = p.Call(659, {Int(31), Int(0), Int(0), Int(9)});
  p.Call(662, {Int(40), Bool(false)});  // not in scene B: nothing made
  p.Call(661, {Int(40), Int(1), Int(2), Int(3), Int(0)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.IntAt(begin), 0);
  EXPECT_EQ(p.IntAt(end), 0);
  EXPECT_NE(engine.Table().FindComponent(30), nullptr) << "the target is made before the motion is looked up";
  EXPECT_FALSE(p.BoolAt(hit));
  EXPECT_FALSE(p.BoolAt(hitBadState));
  EXPECT_EQ(engine.Engine().GetSceneBComponent(40), nullptr);

  // Made directly in scene B, between two runs, because the program's own calls on 40 did not
  // create it.
  engine.Engine().GetSceneB().GetOrCreateComponent(40);
  LibraryProgram b;
  b.Call(662, {Int(40), Bool(false)});
  ASSERT_TRUE(b.Run(run));
  EXPECT_FALSE(engine.Engine().GetSceneBComponent(40)->GetModel().Data().show);
  LibraryProgram renew;
  // Function 660 empties scene B, so the part that was just hidden can no longer be found.
  renew.Call(660);
  MachineRunner last;
  ASSERT_TRUE(renew.Run(last));
  EXPECT_EQ(engine.Engine().GetSceneBComponent(40), nullptr);
}

}  // namespace
