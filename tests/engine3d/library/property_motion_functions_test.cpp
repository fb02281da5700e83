// The "TorvinEngine" instance property functions 13-46 and motion functions 47-65 run from
// programs: stores read back, the fourth colour values forced, corner and view-flag indexes
// refused outside their lists, and the motion states as the frame step advances them.
#include <gtest/gtest.h>

#include "engine3d/core/instance_loading.h"
#include "foundation/common/sjis.h"
#include "tests/engine3d/library/torvin_fixture.h"

namespace {

using engine3d::geometry::CInstance;
using torvin_test::Bool;
using torvin_test::CTorvinRig;
using torvin_test::Float;
using torvin_test::Int;
using torvin_test::Text;
using torvin_test::TorvinProgram;

// Three float variables passed by reference; the index of the first.
struct Floats3 {
  std::vector<std::string> refs;
  int32_t first = 0;
  explicit Floats3(TorvinProgram& p)
  {
    for (int i = 0; i < 3; ++i) refs.push_back(p.Ref("float"));
    // LastGlobal gives the variable made by the latest Ref, so after three in a row the first lies
    // two below it: with globals 5, 6 and 7 this yields 5. Read counts up from here, so no other
    // Ref may come between the three.
    first = p.LastGlobal() - 2;
  }
  // Gives useful values only after Run: Call merely adds to the program, and the variables are
  // filled when it executes.
  std::vector<float> Read(const TorvinProgram& p) const
  {
    return {p.FloatAt(first), p.FloatAt(first + 1), p.FloatAt(first + 2)};
  }
};

// Puts the scene and instance numbers in front of a function's own arguments. The head is taken by
// value, so a caller can pass the same address list for many calls.
std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail)
{
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST(TorvinPropertyFunctions, SettersStoreWhatGettersReadBack)
{
  CTorvinRig rig;
  rig.Scene(1);
  CInstance& instance = rig.Instance(0, 0);
  // Start values unlike the forced 1 and 0, so that the checks at the end can only pass if the
  // colour setters wrote them.
  instance.mulColor.a = 0.25f;
  instance.addColor.a = 0.75f;
  TorvinProgram p;
  const std::vector<std::string> at{Int(0), Int(0)};
  Floats3 pos(p), mul(p), add(p);
  std::vector<std::string> singles;
  for (int i = 0; i < 5; ++i) singles.push_back(p.Ref("float"));
  // Five Refs were made in a row, so the first is four below the last; the results are read as
  // single + 0 to single + 4.
  const int32_t single = p.LastGlobal() - 4;
  const std::string flag = p.Ref("int");
  const int32_t flagGlobal = p.LastGlobal();
  // Holds the globals that receive the answers, not the answers themselves; they can be read once
  // the program has run.
  std::vector<int32_t> trueAnswers;
  // Calls execute in the order they are added, so the setters stand first and the getters with
  // reference arguments follow. A getter moved above its setter would read the value from before
  // the store.
  for (const auto& [n, args] : std::vector<std::pair<int32_t, std::vector<std::string>>>{
           {13, {Float(1), Float(2), Float(3)}},
           {15, {Float(10)}},
           {16, {Float(20)}},
           {17, {Float(30)}},
           {24, {Float(2)}},
           {25, {Float(3)}},
           {26, {Float(4)}},
           {28, {Int(3), Float(0.5f), Float(0.25f)}},
           {29, {Float(0.5f), Float(0.25f), Float(1.0f)}},
           {31, {Float(0.1f), Float(0.2f), Float(0.3f)}},
           {33, {Float(0.4f)}},
           {35, {Float(0.6f)}},
           {37, {Bool(false)}},
           {38, {Bool(true)}},
           {40, {Bool(false)}},
           {45, {Int(2), Int(7)}},
           {14, pos.refs},
           {18, {singles[0]}},
           {19, {singles[1]}},
           {20, {singles[2]}},
           {30, mul.refs},
           {32, add.refs},
           {34, {singles[3]}},
           {36, {singles[4]}},
           {46, {Int(2), flag}},
       })
    trueAnswers.push_back(p.Call(n, With(at, args)));
  // The three scale getters return the number as their answer instead of writing through a
  // reference, so these are globals to read with FloatAt.
  const int32_t scale[] = {p.Call(21, at), p.Call(22, at), p.Call(23, at)};
  const int32_t shown = p.Call(41, at);
  // The table sets the options read by 42 and 44 but not the one read by 43, which therefore still
  // shows the value a new instance has.
  const int32_t options[] = {p.Call(42, at), p.Call(43, at), p.Call(44, at)};
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  for (int32_t a : trueAnswers) EXPECT_TRUE(p.BoolAt(a)) << a;
  EXPECT_EQ(pos.Read(p), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(mul.Read(p), (std::vector<float>{0.5f, 0.25f, 1.0f}));
  EXPECT_EQ(add.Read(p), (std::vector<float>{0.1f, 0.2f, 0.3f})) << "in that order";
  // Functions 29 and 31 take three values each, so the change from 0.25 to 1 here, and from 0.75
  // to 0 below, comes from the setters themselves.
  EXPECT_EQ(instance.mulColor.a, 1.0f) << "forced";
  EXPECT_EQ(instance.addColor.a, 0.0f) << "forced";
  for (int i = 0; i < 5; ++i)
    EXPECT_FLOAT_EQ(p.FloatAt(single + i), (std::vector<float>{10, 20, 30, 0.4f, 0.6f})[size_t(i)]) << i;
  EXPECT_EQ(p.IntAt(flagGlobal), 7);
  EXPECT_EQ(p.FloatAt(scale[0]), 2.0f);
  EXPECT_EQ(p.FloatAt(scale[1]), 3.0f);
  EXPECT_EQ(p.FloatAt(scale[2]), 4.0f);
  EXPECT_FALSE(p.BoolAt(shown));
  EXPECT_TRUE(p.BoolAt(options[0]));
  EXPECT_FALSE(p.BoolAt(options[1])) << "as made";
  EXPECT_FALSE(p.BoolAt(options[2]));
  EXPECT_EQ(instance.billboardUVs[3].u, 0.5f);
  EXPECT_EQ(instance.billboardUVs[3].v, 0.25f);
}

// Indexes outside their lists: false, nothing stored, nothing written.
TEST(TorvinPropertyFunctions, CornerAndViewFlagIndexesOutsideTheirListsAreRefused)
{
  CTorvinRig rig;
  rig.Scene(1);
  CInstance& instance = rig.Instance(0, 0);
  // Copies, not references: the instance is changed in place, so a reference would compare the
  // lists with themselves after the run.
  const auto corners = instance.billboardCorners;
  const auto uvs = instance.billboardUVs;
  const auto flags = instance.viewFlags;
  TorvinProgram p;
  const std::string flag = p.Ref("int");
  const int32_t flagGlobal = p.LastGlobal();
  // A value no call passes, so a refused getter that wrote anything to its reference would show.
  p.SetInt(flagGlobal, 99);
  std::vector<int32_t> refused;
  // The values next to both ends of the four corners, 0 to 3.
  for (int32_t i : {-1, 4}) {
    refused.push_back(p.Call(27, {Int(0), Int(0), Int(i), Float(9), Float(9), Float(9)}));
    refused.push_back(p.Call(28, {Int(0), Int(0), Int(i), Float(9), Float(9)}));
  }
  // The view flags have three entries, so here 3 is already one too far, although it is a valid
  // corner.
  for (int32_t i : {-1, 3}) {
    refused.push_back(p.Call(45, {Int(0), Int(0), Int(i), Int(9)}));
    refused.push_back(p.Call(46, {Int(0), Int(0), Int(i), flag}));
  }
  // The highest valid corner must still be accepted, which catches a bound that is one too small.
  const int32_t lastCorner = p.Call(27, {Int(0), Int(0), Int(3), Float(1), Float(2), Float(3)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  for (int32_t a : refused) EXPECT_FALSE(p.BoolAt(a)) << a;
  EXPECT_EQ(p.IntAt(flagGlobal), 99);
  // A refused index must not make the list longer either.
  EXPECT_EQ(instance.billboardUVs.size(), uvs.size());
  for (size_t i = 0; i < uvs.size(); ++i) EXPECT_EQ(instance.billboardUVs[i].u, uvs[i].u);
  EXPECT_EQ(instance.viewFlags, flags);
  EXPECT_TRUE(p.BoolAt(lastCorner));
  // Corner 3 is left out because the accepted call has changed it.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(instance.billboardCorners[i].x, corners[i].x) << i;
  EXPECT_EQ(instance.billboardCorners[3].z, 3.0f);
}

TEST(TorvinMotionFunctions, PlaybackStatesAreStoredAsGivenAndTheFrameStepAdvancesThem)
{
  CTorvinRig rig;
  rig.Scene(3);
  TorvinProgram p;
  const auto at = [](int32_t i) { return std::vector<std::string>{Int(0), Int(i)}; };
  // Each row is a function, an instance number and the remaining arguments. Instance 0 gets the
  // range 5 to 20 but frame 40; instance 1 gets a loop from 10 to 10 and frame 3; instance 2 gets
  // the range 0 to 4 in mode 1, plus a full set of values for its next motion.
  std::vector<int32_t> trueAnswers;
  // 0: outside its range, stored as it is; 1: a loop of one frame; 2: played once.
  for (const auto& [n, i, args] : std::vector<std::tuple<int32_t, int32_t, std::vector<std::string>>>{
           {51, 0, {Int(1)}},
           {53, 0, {Float(5), Float(20)}},
           {52, 0, {Float(40)}},
           {51, 1, {Int(2)}},
           {53, 1, {Float(0), Float(50)}},
           {54, 1, {Float(10), Float(10)}},
           {52, 1, {Float(3)}},
           {51, 2, {Int(1)}},
           {53, 2, {Float(0), Float(4)}},
           {58, 2, {Float(1), Float(2)}},
           {59, 2, {Float(3), Float(4)}},
           {56, 2, {Int(2)}},
           {57, 2, {Float(1.5f)}},
           {60, 2, {Float(0.25f)}},
           {61, 2, {Bool(true)}},
       })
    trueAnswers.push_back(p.Call(n, With(at(i), args)));
  // Read in the same program, before any frame step, so it must still see 40 although the range
  // ends at 20.
  const int32_t storedFrame = p.Call(50, at(0));
  const int32_t blend = p.Call(62, at(2));
  const int32_t mode = p.Call(49, at(2));
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  for (int32_t a : trueAnswers) EXPECT_TRUE(p.BoolAt(a)) << a;
  EXPECT_EQ(p.FloatAt(storedFrame), 40.0f);
  EXPECT_TRUE(p.BoolAt(blend));
  EXPECT_EQ(p.IntAt(mode), 1);
  const CInstance& next = rig.Instance(0, 2);
  EXPECT_EQ(next.nextMotionState.mode, 2);
  EXPECT_EQ(next.nextMotionState.frame, 1.5f);
  // 58 passes 1 and 2 as the range, 59 passes 3 and 4 as the loop; checking the first of one and
  // the second of the other shows that the pairs are not mixed up.
  EXPECT_EQ(next.nextMotionState.firstFrame, 1.0f);
  EXPECT_EQ(next.nextMotionState.loopEnd, 4.0f);
  EXPECT_EQ(next.blendRate, 0.25f);

  engine3d::renderer::CCassorEngine& engine = rig.plugins.GetPlugin(0)->renderer->Engine();
  // The clock has to move before each BuildModel, since the step advances by elapsed time. At 30
  // frames per second the 200 ms between the first and last step are 6 frames, more than the 4
  // that instance 2 has to play.
  for (uint32_t now : {1000u, 1100u, 1200u}) {
    rig.clock.now = now;
    ASSERT_TRUE(engine.BuildModel());
    EXPECT_EQ(rig.Instance(0, 1).motionState.frame, 10.0f) << "a loop of one frame stays there";
  }
  // A new program, because the answers of the first were taken before the steps.
  TorvinProgram after;
  const int32_t clamped = after.Call(50, at(0));
  const int32_t stopped = after.Call(49, at(2));
  const int32_t last = after.Call(50, at(2));
  testsupport::fakes::MachineRunner run2;
  ASSERT_TRUE(after.Run(run2));
  EXPECT_EQ(after.FloatAt(clamped), 20.0f) << "brought into its range by the step";
  EXPECT_EQ(after.IntAt(stopped), 0) << "played once to its last frame";
  EXPECT_EQ(after.FloatAt(last), 4.0f);
}

// A swap moves states and motions, not names or pending flags; clearing the next slot
// zeroes its state and lets its motion go.
TEST(TorvinMotionFunctions, SwappingExchangesStatesAndMotionsButNotNamesOrFlags)
{
  CTorvinRig rig;
  rig.Scene(2);
  // Both instances get the same model, motion and state, so the next motion given to instance 0
  // afterwards is their only difference.
  for (int32_t i : {0, 1}) {
    CInstance& instance = rig.Instance(0, i);
    instance.type = CInstance::kMotion;
    // The model comes before the motion, because a motion load is refused for an instance without
    // a name.
    ASSERT_TRUE(rig.List(0).Loader().LoadByName(instance, "chara\\hero"));
    ASSERT_TRUE(rig.List(0).Loader().LoadMotion(instance, "walk"));
    // Cleared after the load so that only the mode and frame set below differ from zero.
    instance.motionState = {};
    instance.motionState.mode = 2;
    instance.motionState.frame = 7;
  }
  CInstance& both = rig.Instance(0, 0);
  ASSERT_TRUE(rig.List(0).Loader().LoadNextMotion(both, "run"));
  // Differs from the current frame 7, so the exchange can be seen in both directions.
  both.nextMotionState.frame = 3;
  // Plain pointers kept to compare identity after the swap; no reference is taken, so nothing is
  // released for them.
  IInterface* walk = both.motion;
  IInterface* run = both.nextMotion;
  IInterface* onlyWalk = rig.Instance(0, 1).motion;
  TorvinProgram p;
  const int32_t swapped = p.Call(63, {Int(0), Int(0)});
  const int32_t alone = p.Call(63, {Int(0), Int(1)});
  // Has to follow the swap of instance 1: only then does its next slot hold the walk motion and
  // the state with mode 2 and frame 7 that the clearing removes.
  const int32_t cleared = p.Call(64, {Int(0), Int(1)});
  testsupport::fakes::MachineRunner machine;
  ASSERT_TRUE(p.Run(machine));
  EXPECT_TRUE(p.BoolAt(swapped));
  EXPECT_EQ(both.motion, run);
  EXPECT_EQ(both.nextMotion, walk);
  EXPECT_EQ(both.motionState.frame, 3.0f);
  EXPECT_EQ(both.nextMotionState.frame, 7.0f);
  EXPECT_EQ(both.nextMotionState.mode, 2);
  EXPECT_EQ(both.motionName, "walk") << "names stay";
  EXPECT_EQ(both.nextMotionName, "run");
  // Swapping with an empty next slot is no error; the motion simply changes places with nothing.
  EXPECT_TRUE(p.BoolAt(alone));
  EXPECT_TRUE(p.BoolAt(cleared));
  const CInstance& single = rig.Instance(0, 1);
  EXPECT_EQ(single.motion, nullptr) << "the current slot is empty after the swap";
  EXPECT_EQ(single.nextMotion, nullptr) << "and the cleared next slot let the motion go";
  EXPECT_EQ(single.nextMotionState.frame, 0.0f);
  // Mode 2 moved to the next slot, and the zero mode that was there came back in exchange.
  EXPECT_EQ(single.motionState.mode, 0);
  (void)onlyWalk;
}

TEST(TorvinMotionFunctions, MotionLoadsNeedANamedInstanceAndAnEmptyNameOnlyReleases)
{
  CTorvinRig rig;
  // The walk file lies under the model's name with .mot added, which is the path function 48 has
  // to ask for.
  rig.jobs.files = {"chara\\hero\\walk.mot"};
  rig.Scene(2);
  CInstance& named = rig.Instance(0, 0);
  named.type = CInstance::kMotion;
  // Only instance 0 is loaded by name; instance 1 stays unnamed for the refused calls.
  ASSERT_TRUE(rig.List(0).Loader().LoadByName(named, "chara\\hero"));
  ASSERT_TRUE(rig.List(0).Loader().LoadMotion(named, "walk"));
  TorvinProgram p;
  const int32_t exists = p.Call(48, {Int(0), Int(0), Text("walk")});
  const int32_t missing = p.Call(48, {Int(0), Int(0), Text("run")});
  const int32_t unnamedExists = p.Call(48, {Int(0), Int(1), Text("walk")});
  // An empty name counts as success and leaves the instance without a motion, instead of being
  // looked up as a file.
  const int32_t released = p.Call(47, {Int(0), Int(0), Text("")});
  // This call and the next are the two that report errors, so their order here fixes the order of
  // the expected messages.
  const int32_t unnamed = p.Call(47, {Int(0), Int(1), Text("walk")});
  const int32_t unnamedNext = p.Call(55, {Int(0), Int(1), Text("run")});
  // Succeeds although run is not among the rig's files: that list decides the answers of 48, not
  // whether these loads work.
  const int32_t next = p.Call(55, {Int(0), Int(0), Text("run")});
  const int32_t materials = p.Call(65, {Int(0), Int(1)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  // Converted to UTF-8 to match the literals below; exactly two entries also prove that the empty
  // name and the accepted load reported nothing.
  std::vector<std::string> reported;
  for (const std::string& text : rig.jobs.errors) reported.push_back(common::ToUtf8(text));
  EXPECT_EQ(reported, (std::vector<std::string>{
                          "モーション【 walk 】のロードにおいて、オブジェクトがロードされていませんでした",
                          "ネクストモーション【 run 】のロードにおいて、オブジェクトがロードされていませんでした"}));
  EXPECT_TRUE(p.BoolAt(exists));
  EXPECT_FALSE(p.BoolAt(missing));
  EXPECT_FALSE(p.BoolAt(unnamedExists));
  EXPECT_TRUE(p.BoolAt(released));
  EXPECT_EQ(named.motion, nullptr);
  EXPECT_FALSE(p.BoolAt(unnamed));
  EXPECT_FALSE(p.BoolAt(unnamedNext));
  EXPECT_TRUE(p.BoolAt(next));
  EXPECT_NE(named.nextMotion, nullptr);
  EXPECT_EQ(p.IntAt(materials), 0) << "no model";
}

}  // namespace
