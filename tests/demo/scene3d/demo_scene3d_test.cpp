// The demo's 3D archive as the game reads it: every file the program loads opens through
// the 3D resource manager with the engine's loaders, with nothing reported.
#include <algorithm>
#include <cmath>
#include <memory>

#include "demo/tools/scene3d/demo_scene3d.h"
#include "engine3d/core/engine_model_loaders.h"
#include "engine3d/core/instance_jobs.h"
#include "engine3d/core/instance_list.h"
#include "engine3d/core/loaded_model.h"
#include "engine3d/data/game_texture.h"
#include "engine3d/data/light_param_list.h"
#include "engine3d/drawables/skinned_model.h"
#include "engine3d/models/poly_data.h"
#include "engine3d/models/poly_mesh.h"
#include "engine3d/particles/particle_effect.h"
#include "engine3d/skeleton/skeleton.h"
#include "tests/engine3d/data/resource_fixture.h"

namespace {

namespace scene = demo::scene3d;
using engine3d::geometry::CInstance;

class DemoScene3DTest : public engine3d_data_test::ResourceTest {
protected:
  void SetUp() override
  {
    ResourceTest::SetUp();
    const std::vector<uint8_t> archive = scene::Archive();
    std::ofstream(m_root / "game" / "Data" / "3DData.red", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    Open(false).SetModelLoaders(&engine3d::core::EngineModelLoaders());
    m_manager->CreateTextureManager();  // as the 3D application makes it
    m_jobs = std::make_unique<engine3d::core::CInstanceJobs>(m_manager.get());
    m_list = std::make_unique<engine3d::core::CInstanceList>(nullptr, *m_jobs, false);
  }
  void TearDown() override
  {
    m_list.reset();
    m_jobs.reset();
    ResourceTest::TearDown();
  }
  CInstance& Loaded(int type, const char* name)
  {
    CInstance& instance = *m_list->Get(m_list->CreateInstance(nullptr));
    instance.type = type;
    const bool loaded = m_list->Loader().LoadByName(instance, name);
    EXPECT_TRUE(loaded) << name << ": " << testing::PrintToString(Reports());
    return instance;
  }

  std::unique_ptr<engine3d::core::CInstanceJobs> m_jobs;
  std::unique_ptr<engine3d::core::CInstanceList> m_list;
};

TEST_F(DemoScene3DTest, TheHarbourLoadsWithItsTexturesAndItsSize)
{
  CInstance& harbour = Loaded(CInstance::kPolygon, scene::kHarbour);
  const engine3d::models::CPolyData* model = engine3d::core::PolyDataOf(harbour);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetMeshes().size(), 3u);  // one per material: the sea, the quay, crates and boat
  math3d::S3D low, high;
  ASSERT_TRUE(model->GetBoundingBox(low, high));
  // The sea is 24 m across; the boat's mast is the highest point.
  EXPECT_NEAR(high.x - low.x, 24.0f, 0.01f);
  EXPECT_NEAR(high.y, 3.5f, 0.01f);
  EXPECT_TRUE(Reports().empty()) << "a texture that does not load is reported";
}

TEST_F(DemoScene3DTest, TheSailorWavesInALoopOverTheWholeMotion)
{
  CInstance& sailor = Loaded(CInstance::kMotion, scene::kSailor);
  ASSERT_NE(engine3d::core::SkeletonOf(sailor), nullptr);
  ASSERT_TRUE(m_list->Loader().LoadMotion(sailor, scene::kWave));
  ASSERT_NE(sailor.motion, nullptr);
  EXPECT_FLOAT_EQ(sailor.motionState.firstFrame, 0.0f);
  EXPECT_FLOAT_EQ(sailor.motionState.lastFrame, float(scene::kWaveFrames - 1));
  EXPECT_FLOAT_EQ(sailor.motionState.loopEnd, float(scene::kWaveFrames - 1));

  // The arm's bone turns as the loop plays, the root stays.
  sailor.motionState.mode = 2;
  m_list->Update(1, 1);
  ASSERT_EQ(sailor.boneMatrices.size(), 2u);
  const math3d::SMatrix first = sailor.boneMatrices[1];
  const math3d::SMatrix root = sailor.boneMatrices[0];
  for (int i = 0; i < 20; ++i) m_list->Update(33, 1);
  EXPECT_GT(std::fabs(sailor.boneMatrices[1].m[0][0] - first.m[0][0]), 0.1f);
  EXPECT_FLOAT_EQ(sailor.boneMatrices[0].m[0][0], root.m[0][0]);
  EXPECT_TRUE(Reports().empty());
}

// The shadow map is fitted to the casters' shadow spheres and cuts away whatever lies
// outside them, so every corner of the sailor, posed all through his wave, must lie inside
// the sphere the skinned drawable makes from his posed bones and his shadow bone radius.
TEST_F(DemoScene3DTest, TheSailorsShadowSphereHoldsHimAllThroughTheWave)
{
  CInstance& sailor = Loaded(CInstance::kMotion, scene::kSailor);
  ASSERT_TRUE(m_list->Loader().LoadMotion(sailor, scene::kWave));
  const engine3d::models::CPolyData* model = engine3d::core::PolyDataOf(sailor);
  ASSERT_NE(model, nullptr);
  std::vector<math3d::SMatrix> unbind;
  ASSERT_TRUE(sailor.GetBindPoseMatrices(unbind));
  for (math3d::SMatrix& m : unbind) {
    math3d::SMatrix inverse;
    m.Inverse(inverse);
    m = inverse;
  }
  // The instance stands at the origin, so the drawable's world matrix stays the identity;
  // only the base matrix from the definitions widens the radius.
  engine3d::drawables::CMotionObject drawable;
  drawable.baseMatrix = sailor.baseMatrix;

  sailor.motionState.mode = 2;
  // The largest distance of a corner outside the sphere (negative: all inside).
  float worst = -1e9f;
  for (int step = 0; step < 100; ++step) {  // half a frame a step: a loop and a quarter
    ASSERT_TRUE(m_list->Update(step == 0 ? 1 : 16, 1));
    ASSERT_EQ(sailor.boneMatrices.size(), unbind.size());
    const engine3d::models::CSphereVolume sphere =
        drawable.ComputeBoundingSphere(sailor.shadowBoneRadius, sailor.boneMatrices);
    for (const engine3d::models::PolyPosition& p : model->GetPositions()) {
      ASSERT_EQ(p.bones.size(), 1u);  // every corner follows one bone whole
      const size_t bone = size_t(p.bones[0]);
      ASSERT_LT(bone, unbind.size());
      math3d::S3D posed;
      math3d::SMatrix skin;
      math3d::MatrixMultiply(skin, unbind[bone], sailor.boneMatrices[bone]);
      math3d::TransformCoord({p.x, p.y, p.z}, skin, posed);
      worst = std::max(worst, math3d::Distance(posed, {sphere.x, sphere.y, sphere.z}) - sphere.radius);
    }
  }
  EXPECT_LE(worst, 0.0f) << "a part of the sailor reaches " << worst << " m outside his shadow sphere";
  EXPECT_TRUE(Reports().empty());
}

TEST_F(DemoScene3DTest, TheSprayAndTheLightLoad)
{
  CInstance& spray = Loaded(CInstance::kParticle, scene::kSpray);
  const auto* effect = static_cast<const engine3d::particles::CParticleEffect*>(spray.particleEffect);
  ASSERT_NE(effect, nullptr);
  ASSERT_EQ(effect->objects.size(), 1u);
  EXPECT_EQ(effect->objects[0].textures[0], "drop");
  EXPECT_GT(effect->objects[0].count, 0);
  EXPECT_FLOAT_EQ(spray.motionState.loopStart, float(scene::kSprayLoopStart));
  EXPECT_FLOAT_EQ(spray.motionState.loopEnd, float(scene::kSprayLoopEnd));

  CInstance& light = Loaded(CInstance::kLight, scene::kLight);
  ASSERT_NE(light.lightParams, nullptr);
  const auto defaults = common::CRef<engine3d::data::CLightParamList>::Adopt(new engine3d::data::CLightParamList());
  EXPECT_FLOAT_EQ(static_cast<engine3d::data::CLightParamList*>(light.lightParams)->Get(2), defaults->Get(2));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
