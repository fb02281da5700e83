// The "TorvinEngine" scene and instance functions 0-12 run from programs: plug-in counts and
// existence, resource tests, the speed factor, creating, deleting, typing and naming
// instances, loads and their pending state, and the light parameter file.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "engine3d/data/light_param_list.h"
#include "foundation/filesystem/file_functions.h"
#include "tests/engine3d/library/torvin_fixture.h"

namespace {

using engine3d::geometry::CInstance;
using torvin_test::CTorvinRig;
using torvin_test::Int;
using torvin_test::Text;
using torvin_test::TorvinProgram;

TEST(TorvinSceneFunctions, PluginsAreCountedWithTheirEmptySlotsAndTestedOneByOne)
{
  CTorvinRig rig;
  for (int i = 0; i < 3; ++i) rig.Scene();
  // Removing the middle scene leaves its slot behind, so the count stays 3 while scene 1 no longer
  // exists and scene 2 keeps its number.
  ASSERT_TRUE(rig.app->DestroyPlugin(1));
  TorvinProgram p;
  const int32_t count = p.Call(0);
  std::vector<int32_t> exists;
  // Asks for both neighbours of the valid range as well, -1 and 3, which must answer false rather
  // than fail the program.
  for (int32_t index : {-1, 0, 1, 2, 3}) exists.push_back(p.Call(1, {Int(index)}));
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.IntAt(count), 3);
  const bool expected[] = {false, true, false, true, false};
  for (size_t i = 0; i < exists.size(); ++i) EXPECT_EQ(p.BoolAt(exists[i]), expected[i]) << i;
}

// Types 1, 2, 10, 11 ask for the model file, 4 for the name itself, 8 for the effect file;
// other types have none. Without any scene there is no store to ask.
TEST(TorvinSceneFunctions, AResourceExistsByTheFileItsInstanceTypeLoads)
{
  struct Case {
    const char* name;
    int32_t type;
    bool exists;
  };
  const Case cases[] = {
      {"chara\\hero", 1, true},  {"chara\\hero", 2, true},  {"chara\\hero", 10, true}, {"chara\\hero", 11, true},
      {"chara\\hero", 4, false}, {"chara\\hero", 3, false}, {"light.litp", 4, true},   {"fx\\spark", 8, true},
      {"fx\\spark", 1, false},   {"nothing", 1, false},     {"light.litp", 0, false},
  };
  {
    CTorvinRig none;
    TorvinProgram p;
    const int32_t answer = p.Call(2, {Text("light.litp"), Int(4)});
    testsupport::fakes::MachineRunner run;
    ASSERT_TRUE(p.Run(run));
    EXPECT_FALSE(p.BoolAt(answer)) << "no scene yet";
  }
  CTorvinRig rig;
  // For a model or effect the last part of the name is repeated as the file name: chara\hero
  // becomes chara\hero\hero.pol. The light is listed under the very name that is asked for.
  rig.jobs.files = {"chara\\hero\\hero.pol", "light.litp", "fx\\spark\\spark.3de"};
  rig.Scene();
  rig.Scene(1);
  // With slot 0 empty, the question that names no scene has to be answered through the scene that
  // is left.
  ASSERT_TRUE(rig.app->DestroyPlugin(0));
  TorvinProgram p;
  std::vector<int32_t> plain, byInstance;
  for (const Case& c : cases) {
    plain.push_back(p.Call(2, {Text(c.name), Int(c.type)}));
    // Sets the type that function 10 goes by when it asks for the same instance. The answer of 12
    // only fills the place and is replaced on the next line by the one that is checked.
    byInstance.push_back(p.Call(12, {Int(1), Int(0), Int(c.type)}));
    byInstance.back() = p.Call(10, {Int(1), Int(0), Text(c.name)});
  }
  // Scene 1 was made with a single instance, so number 1 does not exist there and the answer is
  // false even though the file does.
  const int32_t badInstance = p.Call(10, {Int(1), Int(1), Text("light.litp")});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(p.BoolAt(plain[i]), cases[i].exists) << cases[i].name << " " << cases[i].type;
    EXPECT_EQ(p.BoolAt(byInstance[i]), cases[i].exists) << cases[i].name << " " << cases[i].type;
  }
  EXPECT_FALSE(p.BoolAt(badInstance));
}

TEST(TorvinSceneFunctions, InstancesTakeTheFirstFreeNumberAndDeletingAcceptsAnyNumber)
{
  CTorvinRig rig;
  rig.Scene();
  TorvinProgram p;
  const int32_t first = p.Call(4, {Int(0)});
  const int32_t second = p.Call(4, {Int(0)});
  // The calls run in this order: 0 and 1 are made, 0 is deleted, deleted again and followed by
  // numbers that never existed, and only then does the next creation find 0 free.
  const int32_t deleted = p.Call(5, {Int(0), Int(0)});
  const int32_t again = p.Call(5, {Int(0), Int(0)});
  const int32_t far = p.Call(5, {Int(0), Int(1000)});
  const int32_t negative = p.Call(5, {Int(0), Int(-1)});
  // The tolerance covers instance numbers only; a scene number that does not exist still answers
  // false.
  const int32_t badPlugin = p.Call(5, {Int(-1), Int(1)});
  const int32_t reused = p.Call(4, {Int(0)});
  const int32_t noScene = p.Call(4, {Int(1)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.IntAt(first), 0);
  EXPECT_EQ(p.IntAt(second), 1);
  for (int32_t a : {deleted, again, far, negative}) EXPECT_TRUE(p.BoolAt(a)) << a;
  EXPECT_FALSE(p.BoolAt(badPlugin));
  EXPECT_EQ(p.IntAt(reused), 0) << "the deleted number is taken again";
  EXPECT_EQ(p.IntAt(noScene), -1);
  // Creating after the deletion filled the gap instead of adding a third entry.
  EXPECT_EQ(rig.List(0).Instances().size(), 2u);
  EXPECT_NE(rig.List(0).Get(1), nullptr) << "instance 1 outlived the deletions around it";
}

TEST(TorvinSceneFunctions, SettingTheSameTypeKeepsTheModelAnotherTypeEmptiesTheInstance)
{
  CTorvinRig rig;
  rig.Scene(2);
  for (int32_t i : {0, 1}) {
    rig.Instance(0, i).type = CInstance::kPolygon;
    ASSERT_TRUE(rig.List(0).Loader().LoadByName(rig.Instance(0, i), "chara\\hero"));
    // Marks the instance: a cleared one becomes visible again, so a 0 that survives proves that
    // nothing was reset.
    rig.Instance(0, i).visible = 0;
  }
  TorvinProgram p;
  const std::string name0 = p.Ref("string");
  const int32_t name0Global = p.LastGlobal();
  const std::string name1 = p.Ref("string");
  const int32_t name1Global = p.LastGlobal();
  // Type 1 is the polygon type both instances already have, type 4 is the light.
  const int32_t same = p.Call(12, {Int(0), Int(0), Int(1)});
  const int32_t other = p.Call(12, {Int(0), Int(1), Int(4)});
  // The names are fetched after the type changes, so they show whether the model name was kept or
  // emptied.
  p.Call(11, {Int(0), Int(0), name0});
  p.Call(11, {Int(0), Int(1), name1});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  EXPECT_TRUE(p.BoolAt(same));
  EXPECT_TRUE(p.BoolAt(other));
  EXPECT_EQ(p.TextAt(name0Global), "chara\\hero");
  EXPECT_EQ(p.TextAt(name1Global), "");
  EXPECT_EQ(rig.Instance(0, 0).visible, 0) << "nothing cleared";
  EXPECT_EQ(rig.Instance(0, 1).type, CInstance::kLight);
  EXPECT_EQ(rig.Instance(0, 1).visible, 1) << "cleared";
}

// Asynchronous loads: true at once, the instance loading until the job ends, also when it fails.
TEST(TorvinSceneFunctions, AnInstanceIsLoadingUntilItsJobEndsEvenAFailedOne)
{
  for (bool succeed : {true, false}) {
    CTorvinRig rig(nullptr, true);
    rig.Scene(1);
    rig.Instance(0, 0).type = CInstance::kPolygon;
    rig.jobs.succeed = succeed;
    // Stops the job from finishing before the program asks whether the instance is loading;
    // without it the answer would depend on timing.
    rig.jobs.Hold();
    TorvinProgram p;
    const int32_t before = p.Call(8, {Int(0), Int(0)});
    const int32_t queued = p.Call(6, {Int(0), Int(0), Text("chara\\hero")});
    const int32_t loading = p.Call(8, {Int(0), Int(0)});
    testsupport::fakes::MachineRunner run;
    // Kept instead of asserted at once, because a failed ASSERT leaves the test immediately and
    // the held jobs would never be opened.
    const bool ran = p.Run(run);
    rig.jobs.Open();
    // The load ends on another thread, so the state may only be asked for again once the worker
    // has nothing left to do.
    rig.app->Worker().WaitUntilIdle();
    ASSERT_TRUE(ran);
    EXPECT_FALSE(p.BoolAt(before));
    EXPECT_TRUE(p.BoolAt(queued)) << succeed;
    EXPECT_TRUE(p.BoolAt(loading)) << succeed;

    TorvinProgram after;
    const int32_t done = after.Call(8, {Int(0), Int(0)});
    testsupport::fakes::MachineRunner run2;
    ASSERT_TRUE(after.Run(run2));
    EXPECT_FALSE(after.BoolAt(done)) << succeed;
    // The load was tried once in either case; a failure is not repeated.
    EXPECT_EQ(rig.jobs.polygonLoads, 1);
  }
}

// Both kinds of instance advance by the frame's milliseconds at their frame rate; those
// that use the speed factor take it times as many.
TEST(TorvinSceneFunctions, TheSpeedFactorReachesTheScenesThereAndOnlyFlaggedInstances)
{
  CTorvinRig rig;
  rig.Scene(2);
  for (int32_t i : {0, 1}) {
    CInstance& instance = rig.Instance(0, i);
    instance.motionState.mode = 2;
    // A range far longer than the few frames played here, so that neither instance wraps and the
    // differences below stay plain sums.
    instance.motionState.lastFrame = instance.motionState.loopEnd = 1000.0f;
    instance.useSpeedFactor = i == 0 ? 1 : 0;
  }
  TorvinProgram p;
  p.Call(3, {Int(2)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  rig.Scene();  // made after the call: factor 1
  engine3d::renderer::CCassorEngine& engine = rig.plugins.GetPlugin(0)->renderer->Engine();
  EXPECT_EQ(engine.Timer().timeFactor, 2);
  EXPECT_EQ(rig.plugins.GetPlugin(1)->renderer->Engine().Timer().timeFactor, 1);
  // The first step only sets a starting point; the frames reached are noted and the check uses
  // what the second step adds.
  rig.clock.now = 1000;
  ASSERT_TRUE(engine.BuildModel());
  const float first[] = {rig.Instance(0, 0).motionState.frame, rig.Instance(0, 1).motionState.frame};
  rig.clock.now = 1100;
  ASSERT_TRUE(engine.BuildModel());
  // 100 ms times 30 frames per 1000 ms gives 3 frames; with factor 2 the flagged instance counts
  // 200 ms and gains 6.
  EXPECT_FLOAT_EQ(rig.Instance(0, 1).motionState.frame - first[1], 3.0f) << "100 ms at 30 frames per second";
  EXPECT_FLOAT_EQ(rig.Instance(0, 0).motionState.frame - first[0], 6.0f);
}

TEST(TorvinSceneFunctions, OnlyALightWithAPathWritesItsParameterFile)
{
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("brenvik-torvin-litp-" + std::to_string(::getpid()));
  // Removes what an earlier, broken-off run with the same process number may have left, which
  // would spoil the check that no file was written.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string written = (folder / "out.litp").string();
  const std::string notWritten = (folder / "model.litp").string();
  CTorvinRig rig;
  rig.Scene(2);
  rig.Instance(0, 0).type = CInstance::kLight;
  rig.Instance(0, 1).type = CInstance::kPolygon;
  TorvinProgram p;
  // An empty path is refused even for a light, so the type alone is not enough.
  const int32_t empty = p.Call(7, {Int(0), Int(0), Text("")});
  const int32_t model = p.Call(7, {Int(0), Int(1), Text(notWritten)});
  const int32_t light = p.Call(7, {Int(0), Int(0), Text(written)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  EXPECT_FALSE(p.BoolAt(empty));
  EXPECT_FALSE(p.BoolAt(model));
  EXPECT_TRUE(p.BoolAt(light));
  EXPECT_FALSE(std::filesystem::exists(notWritten));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(filesystem::ReadWholeFile(written, bytes));
  auto* read = new engine3d::data::CLightParamList();
  fileimage::CFileImageAnalyser reader(bytes.data(), bytes.size());
  EXPECT_TRUE(read->Load(reader)) << "the defaults made for it, as a LITP image";
  auto* defaults = new engine3d::data::CLightParamList();
  // The light was given no parameters of its own, so the file has to hold the same values as a
  // newly made list.
  EXPECT_EQ(read->Values(), defaults->Values());
  read->Release();
  defaults->Release();
  // Saving left the instance with a parameter list, although the test never assigned one.
  EXPECT_NE(rig.Instance(0, 0).lightParams, nullptr);
  std::filesystem::remove_all(folder);
}

}  // namespace
