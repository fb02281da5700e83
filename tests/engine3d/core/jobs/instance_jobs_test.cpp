// The load jobs of a scene's instances on a real resource manager: POL models become
// render models with a skeleton and the model's definitions, motions take their frame
// ranges from the motion definitions, light parameters and particle effects load from
// their files; every failure is reported with the resource's name, leaves no pending
// flag and no resource behind. On the worker, a model and the motion asked right after it
// both arrive.
#include <gtest/gtest.h>

#include "engine3d/core/engine_model_loaders.h"
#include "engine3d/core/instance_jobs.h"
#include "engine3d/core/instance_list.h"
#include "engine3d/core/loaded_model.h"
#include "engine3d/core/scene_owner.h"
#include "engine3d/data/game_texture.h"
#include "engine3d/data/light_param_list.h"
#include "engine3d/particles/particle_effect.h"
#include "engine3d/skeleton/motion.h"
#include "foundation/thread/worker.h"
#include "tests/engine3d/data/resource_fixture.h"
#include "testsupport/writers/litp_writer.h"
#include "testsupport/writers/mot_writer.h"
#include "testsupport/writers/pol_writer.h"

namespace {

namespace tw = testsupport::writers;
using engine3d::core::CInstanceJobs;
using engine3d::core::CInstanceList;
using engine3d::geometry::CInstance;

// Two bones, one triangle.
tw::PolModel TwoBonePol()
{
  tw::PolModel m;
  tw::PolObject o;
  o.name = "body";
  // The corners come out at (0,0), (1,1) and (2,0), each bound with full weight to the bone with
  // id 10.
  for (int k = 0; k < 3; ++k) o.vertices.push_back({float(k), float(k % 2), 0, {{10, 1.0f}}});
  // Three u, v pairs, one for each corner; the face below picks them by index.
  o.uvA = {0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f};
  tw::PolFace f;
  for (int k = 0; k < 3; ++k) f.uv[0][k] = k;
  o.faces = {f};
  m.objects = {o};
  // Bones refer to each other by id, not by position: the arm names 10, the root's id, as its
  // parent, while the root's parent value matches no bone.
  m.bones.push_back({"root", 10, 0xFFFFFFFFu, {}, {1, 0, 0, 0}});
  m.bones.push_back({"arm", 11, 10, {}, {1, 0, 0, 0}});
  return m;
}

// Gives each test a manager over freshly written files and a list that loads inline, so results
// can be checked as soon as a call returns. Tests that need the worker build their own list on the
// same jobs.
class InstanceJobsTest : public engine3d_data_test::ResourceTest {
protected:
  void SetUp() override
  {
    ResourceTest::SetUp();
    WriteDevelopment("chara/hero/hero.pol", tw::WritePol(TwoBonePol()));
    WriteDevelopment("chara/hero/walk.mot", tw::WriteMot(tw::ChainMot(2, 30, 5.0f)));
    WriteDevelopment("chara/hero/run.mot", tw::WriteMot(tw::ChainMot(2, 10, 5.0f)));
    // The text is Shift-JIS, hence the conversion. It sets an offset, a scale and the shadow bone
    // radius but no round shadow radius, which a test relies on. The motion walk has frames 2 to
    // 20 and no loop range; run has frames 0 to 9 and loops from 3 to 6.
    WriteDevelopment("chara/hero/hero.txtex",
                     engine3d_data_test::TextBytes(common::ToSjis(
                         "オフセット位置 = [1.0, 2.0, 3.0]\nスケール = 2.0\n影ボーン半径 = 0.25\n"
                         "モーション *歩き **モーション名 = \"walk\" **フレーム = [2.0, 20.0]"
                         " *走り **モーション名 = \"run\" **フレーム = [0.0, 9.0] **ループフレーム = [3.0, 6.0]")));
    // The same model with no definition text beside it, for the defaults.
    WriteDevelopment("plain/plain.pol", tw::WritePol(TwoBonePol()));
    tw::PolModel dressed = TwoBonePol();
    // Two named materials, so the model queries have entries 0 and 1 to find.
    dressed.materials = {{"skin", false, {}, {}}, {"cloth", false, {}, {}}};
    WriteDevelopment("dressed/dressed.pol", tw::WritePol(dressed));
    // A flat triangle, both windings: one of them faces up.
    tw::PolModel floor = TwoBonePol();
    floor.objects[0]->name = "collision";
    // All corners lie at y = 0, so the triangle is level.
    floor.objects[0]->vertices = {{0, 0, 0, {{10, 1.0f}}}, {40, 0, 0, {{10, 1.0f}}}, {0, 0, 40, {{10, 1.0f}}}};
    tw::PolFace back = floor.objects[0]->faces[0];
    // Swapping the last two corners gives the order 0, 2, 1 and so the opposite winding.
    back.vertices[1] = 2, back.vertices[2] = 1;
    floor.objects[0]->faces.push_back(back);
    WriteDevelopment("floor/floor.pol", tw::WritePol(floor));
    // 41 values, so index 40, which the light test reads, is the last one.
    WriteDevelopment("light.litp", tw::LitpFile(0, std::vector<float>(41, 0.5f)));
    WriteDevelopment("fx/spark/spark.3de",
                     engine3d_data_test::TextBytes(
                         common::ToSjis("ループ開始フレーム = 10\nループ終了フレーム = 40\nオブジェクト A = { }\n")));
    // The manager must be open before the jobs are made, as they take its pointer.
    Open(true).SetModelLoaders(&engine3d::core::EngineModelLoaders());
    m_jobs = std::make_unique<CInstanceJobs>(m_manager.get());
    // No worker and no background loading: each load has finished when the loader returns.
    m_list = std::make_unique<CInstanceList>(nullptr, *m_jobs, false);
  }
  void TearDown() override
  {
    // The instances go while the manager their resources came from is still there; the jobs
    // object, which the list refers to, outlives both steps.
    m_list.reset();
    ResourceTest::TearDown();
  }
  // The list owns the instance; the reference is good only while the list keeps it.
  CInstance& NewInstance(int type)
  {
    CInstance& instance = *m_list->Get(m_list->CreateInstance(nullptr));
    instance.type = type;
    return instance;
  }

  std::unique_ptr<CInstanceJobs> m_jobs;
  std::unique_ptr<CInstanceList> m_list;
};

TEST_F(InstanceJobsTest, AModelBecomesARenderModelWithItsSkeletonAndDefinitions)
{
  CInstance& hero = NewInstance(CInstance::kMotion);
  ASSERT_TRUE(m_list->Loader().LoadByName(hero, "chara\\hero"));
  EXPECT_FALSE(hero.polyDataPending);
  ASSERT_NE(engine3d::core::PolyDataOf(hero), nullptr);
  ASSERT_NE(engine3d::core::SkeletonOf(hero), nullptr);
  EXPECT_EQ(engine3d::core::SkeletonOf(hero)->GetBoneCount(), 2);
  EXPECT_EQ(hero.GetModel()->vertices.size(), 3u);
  EXPECT_EQ(hero.GetModel()->bones.size(), 2u);
  const math3d::SMatrix& base = hero.baseMatrix;
  // The scale of 2 fills the diagonal, while the offset sits unscaled in the last row: 1 stays 1
  // and 3 stays 3.
  EXPECT_FLOAT_EQ(base.m[0][0], 2.0f);
  EXPECT_FLOAT_EQ(base.m[2][2], 2.0f);
  EXPECT_FLOAT_EQ(base.m[3][0], 1.0f);
  EXPECT_FLOAT_EQ(base.m[3][2], 3.0f);
  EXPECT_FLOAT_EQ(hero.shadowBoneRadius, 0.25f);
  EXPECT_FLOAT_EQ(hero.roundShadowRadius, 0.5f) << "absent: the current value stays";

  // Without a definition block: identity, radii kept.
  CInstance& plain = NewInstance(CInstance::kPolygon);
  // Values that a load could overwrite: the matrix entry must be reset to identity, the radius
  // must survive.
  plain.shadowBoneRadius = 4.0f;
  plain.baseMatrix.m[3][1] = 9.0f;
  ASSERT_TRUE(m_list->Loader().LoadByName(plain, "plain"));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(plain.baseMatrix.m[r][c], r == c ? 1.0f : 0.0f) << r << c;
  EXPECT_FLOAT_EQ(plain.shadowBoneRadius, 4.0f);
  EXPECT_TRUE(Reports().empty());
}

// The model is loaded first because the frame ranges come from its definition text. Without a loop
// range the loop covers the whole motion, so walk gives 2, 20, 2, 20, while run gives 0, 9, 3, 6.
TEST_F(InstanceJobsTest, MotionsTakeTheirFrameRangesFromTheMotionDefinitions)
{
  CInstance& hero = NewInstance(CInstance::kMotion);
  ASSERT_TRUE(m_list->Loader().LoadByName(hero, "chara\\hero"));
  struct Case {
    const char* motion;
    float first, last, loopStart, loopEnd;
  };
  for (const Case& c : {Case{"walk", 2, 20, 2, 20}, Case{"run", 0, 9, 3, 6}}) {
    // Lies inside both ranges and differs from their starts, so a load that reset the frame would
    // show.
    hero.motionState.frame = 5.0f;
    ASSERT_TRUE(m_list->Loader().LoadMotion(hero, c.motion)) << c.motion;
    ASSERT_NE(hero.motion, nullptr);
    // The instance keeps the motion under a more general type, so the test casts it back to read
    // its name.
    EXPECT_EQ(static_cast<engine3d::skeleton::CMotion*>(hero.motion)->GetName(), c.motion);
    const auto& s = hero.motionState;
    EXPECT_EQ((std::array<float, 4>{s.firstFrame, s.lastFrame, s.loopStart, s.loopEnd}),
              (std::array<float, 4>{c.first, c.last, c.loopStart, c.loopEnd}))
        << c.motion;
    EXPECT_FLOAT_EQ(s.frame, 5.0f) << "the frame is left alone";
  }
  ASSERT_TRUE(m_list->Loader().LoadNextMotion(hero, "walk"));
  EXPECT_NE(hero.nextMotion, nullptr);
  // The next motion has a state of its own, filled from the same definitions.
  EXPECT_FLOAT_EQ(hero.nextMotionState.lastFrame, 20.0f);
  // Posing runs the skeleton with the motion.
  m_list->Update(33, 1);
  // One matrix for each of the model's two bones.
  EXPECT_EQ(hero.boneMatrices.size(), 2u);
  // A new model drops the motion.
  hero.name.clear();
  ASSERT_TRUE(m_list->Loader().LoadByName(hero, "chara\\hero"));
  EXPECT_EQ(hero.motion, nullptr);
  // The name goes with the motion, so asking for the same motion later is not mistaken for one
  // already loaded.
  EXPECT_TRUE(hero.motionName.empty());
}

TEST_F(InstanceJobsTest, LightsAndEffectsLoadFromTheirFiles)
{
  CInstance& light = NewInstance(CInstance::kLight);
  ASSERT_TRUE(m_list->Loader().LoadByName(light, "light.litp"));
  ASSERT_NE(light.lightParams, nullptr);
  EXPECT_FLOAT_EQ(static_cast<engine3d::data::CLightParamList*>(light.lightParams)->Get(40), 0.5f);

  CInstance& effect = NewInstance(CInstance::kParticle);
  ASSERT_TRUE(m_list->Loader().LoadByName(effect, "fx\\spark"));
  ASSERT_NE(effect.particleEffect, nullptr);
  EXPECT_EQ(static_cast<engine3d::particles::CParticleEffect*>(effect.particleEffect)->objects.size(), 1u);
  // The effect file's loop start and end land in the instance's motion state, the same fields a
  // motion's loop range uses.
  EXPECT_FLOAT_EQ(effect.motionState.loopStart, 10.0f);
  EXPECT_FLOAT_EQ(effect.motionState.loopEnd, 40.0f);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(InstanceJobsTest, EveryFailureIsReportedWithTheNameAndLeavesNothingPending)
{
  struct Case {
    int type;
    const char* name;
    const char* motion;  // null: the resource itself
    const char* message;
  };
  // The messages say that loading the polygon data, motion, light parameters or particle effect
  // failed. For a motion the text joins model and motion name, as in "chara\\hero - fly".
  const Case cases[] = {
      {CInstance::kPolygon, "nobody", nullptr, "ポリゴンデータ【 nobody 】\nの読み込みに失敗しました"},
      {CInstance::kMotion, "chara\\hero", "fly", "モーション【 chara\\hero - fly 】\nの読み込みに失敗しました"},
      {CInstance::kLight, "dark.litp", nullptr, "ライトパラメータデータ【 dark.litp 】\nの読み込みに失敗しました"},
      {CInstance::kParticle, "fx\\none", nullptr, "パーティクルエフェクト【 fx\\none 】\nの読み込みに失敗しました"},
  };
  for (const Case& c : cases) {
    CInstance& instance = NewInstance(c.type);
    bool loaded = m_list->Loader().LoadByName(instance, c.name);
    if (c.motion) {
      // The model itself has to load here, otherwise the failure reported would be the model's and
      // not the motion's.
      ASSERT_TRUE(loaded);
      loaded = m_list->Loader().LoadMotion(instance, c.motion);
    }
    EXPECT_FALSE(loaded) << c.name;
    EXPECT_FALSE(engine3d::core::CInstanceLoader::IsLoading(instance)) << c.name;
    EXPECT_EQ(instance.motion, nullptr);
    EXPECT_EQ(instance.lightParams, nullptr);
    EXPECT_EQ(instance.particleEffect, nullptr);
    // Compared with a list of exactly one message, so a second report, or one left over from the
    // case before, fails too.
    EXPECT_EQ(Reports(), std::vector<std::string>{std::string(c.message) + "\n"}) << c.name;
  }
}

TEST_F(InstanceJobsTest, OnTheWorkerAModelAndTheMotionAskedRightAfterBothArrive)
{
  thread::CWorkerThreadManager worker;
  ASSERT_TRUE(worker.Start());
  // Shares the fixture's jobs but loads on the worker.
  CInstanceList list(&worker, *m_jobs, true);
  // A new instance each round, so that each one loads from scratch and the timing between the
  // threads gets several chances to vary.
  for (int round = 0; round < 3; ++round) {
    CInstance& hero = *list.Get(list.CreateInstance(nullptr));
    hero.type = CInstance::kMotion;
    ASSERT_TRUE(list.Loader().LoadByName(hero, "chara\\hero"));
    // Accepted although the model may still be loading, because LoadByName has already set the
    // name that a motion needs.
    ASSERT_TRUE(list.Loader().LoadMotion(hero, "walk"));
    list.Update(16, 1);  // posing skips what is still pending
    // Both jobs have to end before their results are read from this thread.
    worker.WaitUntilIdle();
    EXPECT_FALSE(list.IsLoading());
    EXPECT_NE(engine3d::core::SkeletonOf(hero), nullptr);
    EXPECT_NE(hero.motion, nullptr);
    // The 20 comes from the model's definitions, so the motion job saw what the model job had
    // loaded before it.
    EXPECT_FLOAT_EQ(hero.motionState.lastFrame, 20.0f);
  }
  // The instances go before the worker is cleared, and the reports are read only after both.
  list.Clear();
  worker.Clear();
  EXPECT_TRUE(Reports().empty());
}

TEST_F(InstanceJobsTest, ModelQueriesAnswerFromTheLoadedRenderModel)
{
  CInstance& dressed = NewInstance(CInstance::kPolygonSeparate);
  ASSERT_TRUE(m_list->Loader().LoadByName(dressed, "dressed"));
  // Never loaded, so it stands for an instance without a model.
  CInstance& empty = NewInstance(CInstance::kPolygon);
  struct Case {
    CInstance* instance;
    int index;
    bool found;
    const char* name;
  };
  const Case cases[] = {
      {&dressed, 0, true, "skin"}, {&dressed, 1, true, "cloth"}, {&dressed, 2, false, ""},
      {&dressed, -1, false, ""},   {&empty, 0, false, ""},
  };
  for (const Case& c : cases) {
    std::string name;
    EXPECT_EQ(engine3d::core::GetModelEntryName(*c.instance, c.index, name), c.found) << c.index;
    EXPECT_EQ(name, c.name) << c.index;
  }
  // The line looked for gives the vertex count, 3 for the one triangle, in Shift-JIS like the text
  // it is searched in.
  EXPECT_NE(engine3d::core::GetModelInfo(dressed).find(common::ToSjis("頂点数 = 3\n")), std::string::npos);
  // rfind limited to position 0 tests for a prefix: the first material opens the text.
  EXPECT_EQ(engine3d::core::GetMaterialInfo(dressed).rfind("skin\n", 0), 0u);
  EXPECT_NE(engine3d::core::GetMaterialInfo(dressed).find("cloth\n"), std::string::npos);
  EXPECT_EQ(engine3d::core::GetModelInfo(empty), "");
  EXPECT_EQ(engine3d::core::GetMaterialInfo(empty), "");
  // While a model job is pending the model is not there yet.
  dressed.polyDataPending = 1;
  std::string name;
  // The render model is still there; the flag alone makes the queries answer as if there were
  // none.
  EXPECT_FALSE(engine3d::core::GetModelEntryName(dressed, 0, name));
  EXPECT_EQ(engine3d::core::GetModelInfo(dressed), "");
  // No job exists to clear a flag set by hand, so it is cleared before the instance is released.
  dressed.polyDataPending = 0;
}

TEST_F(InstanceJobsTest, ACollisionMeshEntersTheScenesOwnDetectionOnTheWorker)
{
  thread::CWorkerThreadManager worker;
  ASSERT_TRUE(worker.Start());
  // An empty message callback: failures are looked for in the fixture's reports instead.
  engine3d::core::CSceneOwner owner(worker, *m_jobs, {});
  auto made = owner.MakeInstanceList();
  // A cast to a reference throws when the type is different, so there is no null to check.
  auto& scene = dynamic_cast<engine3d::core::CSceneInstances&>(*made);
  ASSERT_NE(scene.Detection(), nullptr);
  // Passing the scene's detection ties the instance to it; the other tests pass null and take no
  // part in collision.
  CInstance& floor = *scene.List().Get(scene.List().CreateInstance(scene.Detection()));
  floor.type = CInstance::kPolygon;
  ASSERT_TRUE(scene.List().Loader().LoadByName(floor, "floor"));
  // The model loads on the worker, so the lines can be asked for only once it is idle.
  worker.WaitUntilIdle();
  std::vector<engine3d::geometry::CLine> lines;
  ASSERT_TRUE(scene.Detection()->GetDebugLines(lines));
  EXPECT_FALSE(lines.empty()) << "the floor's triangle is in the map";
  // Released with the scene: its map rebuild runs before the detection goes.
  made.reset();
  worker.Clear();
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
