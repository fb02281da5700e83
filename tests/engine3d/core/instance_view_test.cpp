// The instance views of a scene on the headless GL device: with loading on the worker a
// model's drawable gets its device objects on the entry thread one build after its job
// ended and only then is drawn; a failed job reports once, ends the loading state and is
// not posted again for the same data; a change of type drops the old drawable; an
// invisible instance is built but neither updated nor drawn. A particle effect's view is
// made the same way, remade when the definition's change count moves on, and follows the
// motion time of its target instances unless their motion is held. With the debug mode's
// shadow spheres on, a model's sphere follows its drawable at the drawable's shadow sphere.
#include <gtest/gtest.h>

#include "engine3d/core/instance_list.h"
#include "engine3d/core/instance_view_list.h"
#include "engine3d/core/loaded_model.h"
#include "engine3d/core/scene_instances.h"
#include "engine3d/data/error_reporter.h"
#include "engine3d/particles/particle_effect.h"
#include "engine3d/particles/particle_effect_view.h"
#include "engine3d/renderer/gl_view_device.h"
#include "foundation/common/sjis.h"
#include "foundation/thread/worker.h"
#include "platform/window/message_box.h"
#include "tests/engine3d/core/instances/instance_fakes.h"
#include "tests/graphics/spriteengine/scene_fixture.h"
#include "testsupport/writers/pol_writer.h"

namespace {

namespace tw = testsupport::writers;
using engine3d::core::CInstanceViewList;
using engine3d::geometry::CInstance;

// A one-triangle model of one material without textures.
engine3d::models::CPolyData* TriangleModel()
{
  tw::PolModel pol;
  pol.materials = {{"plain", false, {}, {}}};
  tw::PolObject o;
  for (int k = 0; k < 3; ++k) o.vertices.push_back({float(k), float(k % 2), 0, {}});
  o.uvA = {0, 0, 1, 0, 0, 1};
  o.faces = {tw::PolFace{}};
  pol.objects = {o};
  auto* model = new engine3d::models::CPolyData("tri");
  engine3d::models::ModelServices services;
  services.report = [](const std::string&) {};
  EXPECT_TRUE(model->Load(tw::WritePol(pol), nullptr, "tri\\tri.pol", services, false));
  return model;
}

class InstanceViewTest : public spriteengine_test::SceneTest {
protected:
  void SetUp() override
  {
    SceneTest::SetUp();
    engine3d::data::Set3DMainThread(std::thread::id());
    engine3d::data::Set3DDirectReporting(true);
    m_device = std::make_unique<engine3d::renderer::CGLViewDevice>(*m_engine);
    ASSERT_TRUE(m_worker.Start());
  }
  void TearDown() override
  {
    m_views.reset();
    m_instances.reset();
    m_worker.Clear();
    m_textures.Clear();
    m_device.reset();
    SceneTest::TearDown();
  }
  // A list of views on the worker and an instance list with one instance of the type.
  CInstance& Make(int type, bool visible = true)
  {
    m_views = std::make_unique<CInstanceViewList>(&m_worker, nullptr, m_device.get(), true);
    m_instances = std::make_unique<engine3d::core::CSceneInstances>(nullptr, m_jobs, false);
    auto& list = m_instances->List();
    CInstance& instance = *list.Get(list.CreateInstance(nullptr));
    instance.type = type;
    instance.visible = visible ? 1 : 0;
    return instance;
  }
  void GiveModel(CInstance& instance)
  {
    instance.model = std::make_shared<engine3d::core::CLoadedModel>(TriangleModel());
  }
  bool Build() { return m_views->BuildViews(*m_instances, m_debugMode, m_textures, *m_engine); }
  size_t Collected()
  {
    engine3d::renderer::CDrawInstanceList list;
    m_views->CollectDrawables(list);
    return list.GetSize();
  }
  std::vector<std::string> Reports()
  {
    m_sink.shown.clear();
    engine3d::data::Flush3DErrors();
    std::vector<std::string> texts;
    for (const auto& box : m_sink.shown) texts.push_back(common::ToUtf8(box.text));
    return texts;
  }

  engine3d_instances_test::CFakeJobs m_jobs;
  thread::CWorkerThreadManager m_worker;
  std::unique_ptr<engine3d::renderer::CGLViewDevice> m_device;
  engine3d::renderer::CSurfaceTextureManager m_textures;
  std::array<int32_t, 6> m_debugMode{};
  std::unique_ptr<CInstanceViewList> m_views;
  std::unique_ptr<engine3d::core::CSceneInstances> m_instances;
  platform::window::RecordingMessageBoxSink m_sink;
  platform::window::ScopedMessageBoxSink m_scoped{&m_sink};
};

TEST_F(InstanceViewTest, AModelIsDrawnOneBuildAfterItsJobEnded)
{
  for (const int type : {CInstance::kPolygon, CInstance::kMotion}) {
    CInstance& instance = Make(type);
    GiveModel(instance);
    ASSERT_TRUE(Build());
    m_worker.WaitUntilIdle();
    EXPECT_FALSE(m_views->IsLoading()) << type;
    EXPECT_EQ(Collected(), 0u) << "the job ended, but no device objects yet";
    ASSERT_TRUE(Build());
    EXPECT_EQ(Collected(), 1u) << type;
    EXPECT_TRUE(m_views->MatchesInstances(*m_instances, 0));
    // The same data again: the drawable is kept.
    const auto* kept = m_views->GetView(0)->PolyObject();
    ASSERT_TRUE(Build());
    EXPECT_EQ(m_views->GetView(0)->PolyObject(), kept);
    // A new model: a new drawable, again one build after its job.
    GiveModel(instance);
    EXPECT_FALSE(m_views->MatchesInstances(*m_instances, 0)) << type;
    ASSERT_TRUE(Build());
    m_worker.WaitUntilIdle();
    EXPECT_EQ(Collected(), 0u);
    ASSERT_TRUE(Build());
    EXPECT_EQ(Collected(), 1u);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(InstanceViewTest, AFailedJobReportsOnceAndEndsTheLoadingState)
{
  // Billboards load their frames through a texture manager: without one the job fails.
  CInstance& instance = Make(CInstance::kBillboard);
  instance.name = "fx\\spark";
  instance.billboardFrameCount = 2;
  ASSERT_TRUE(Build());
  m_worker.WaitUntilIdle();
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(Build());
    m_worker.WaitUntilIdle();
    EXPECT_FALSE(m_views->IsLoading());
    EXPECT_TRUE(m_views->MatchesInstances(*m_instances, 0));
    EXPECT_EQ(m_views->GetView(0)->Billboard(), nullptr);
    EXPECT_EQ(Collected(), 0u);
  }
  EXPECT_EQ(Reports(), std::vector<std::string>{"ビルボード【 fx\\spark 】\nの読み込みに失敗しました\n"});
  // Other data is tried again.
  instance.billboardFrameCount = 3;
  ASSERT_TRUE(Build());
  m_worker.WaitUntilIdle();
  EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(InstanceViewTest, ATypeChangeDropsTheOldDrawableAndInvisibleInstancesAreNotDrawn)
{
  CInstance& instance = Make(CInstance::kPolygon, false);
  GiveModel(instance);
  ASSERT_TRUE(Build());
  m_worker.WaitUntilIdle();
  ASSERT_TRUE(Build());
  ASSERT_NE(m_views->GetView(0)->PolyObject(), nullptr) << "built while invisible";
  EXPECT_TRUE(m_views->GetView(0)->PolyObject()->ready);
  EXPECT_EQ(Collected(), 0u) << "but not drawn";
  engine3d::renderer::SViewUpdate frame;
  frame.instances = m_instances.get();
  instance.position.Set({5, 6, 7});
  ASSERT_TRUE(m_views->UpdateViews(frame));
  EXPECT_EQ(m_views->GetView(0)->PolyObject()->position.x, 0.0f) << "nor updated";
  instance.visible = 1;
  ASSERT_TRUE(Build());
  ASSERT_TRUE(m_views->UpdateViews(frame));
  EXPECT_EQ(m_views->GetView(0)->PolyObject()->position.x, 5.0f);
  EXPECT_EQ(Collected(), 1u);

  instance.type = CInstance::kBillboard;
  instance.name = "b";
  instance.billboardFrameCount = 1;
  EXPECT_FALSE(m_views->MatchesInstances(*m_instances, 0));
  ASSERT_TRUE(Build());
  EXPECT_EQ(m_views->GetView(0)->PolyObject(), nullptr);
  EXPECT_EQ(m_views->GetView(0)->GetType(), CInstance::kBillboard);
  m_worker.WaitUntilIdle();
  Reports();
}

TEST_F(InstanceViewTest, TheDebugShadowSphereFollowsItsModelAndGoesWithTheDrawables)
{
  for (const int type : {CInstance::kPolygon, CInstance::kMotionSeparate}) {
    CInstance& instance = Make(type);
    GiveModel(instance);
    instance.drawOptions[1] = 1;  // casts a shadow
    instance.roundShadowRadius = 2.0f;
    instance.position.Set({5, 6, 7});
    ASSERT_TRUE(Build());
    m_worker.WaitUntilIdle();
    ASSERT_TRUE(Build());
    engine3d::renderer::SViewUpdate frame;
    frame.instances = m_instances.get();
    frame.graph = m_engine;
    frame.debugMode = &m_debugMode;
    auto* view = m_views->GetView(0);

    // Off: no sphere.
    ASSERT_TRUE(m_views->UpdateViews(frame));
    EXPECT_EQ(view->ShadowSphere(), nullptr) << type;
    EXPECT_EQ(Collected(), 1u) << type;

    m_debugMode[2] = 1;
    ASSERT_TRUE(m_views->UpdateViews(frame));
    const auto* sphere = view->ShadowSphere();
    ASSERT_NE(sphere, nullptr) << type;
    EXPECT_TRUE(sphere->IsCreated());
    const engine3d::models::CSphereVolume& shadow =
        type == CInstance::kPolygon ? view->PolyObject()->GetBoundingSphere() : view->MotionObject()->GetShadowSphere();
    EXPECT_GT(shadow.radius, 0.0f) << type;
    EXPECT_EQ(sphere->GetSphere().x, shadow.x);
    EXPECT_EQ(sphere->GetSphere().y, shadow.y);
    EXPECT_EQ(sphere->GetSphere().z, shadow.z);
    EXPECT_EQ(sphere->GetSphere().radius, shadow.radius);
    const auto& world = sphere->GetWorldMatrix();
    EXPECT_EQ(world.m[0][0], shadow.radius);
    EXPECT_EQ(world.m[2][2], shadow.radius);
    EXPECT_EQ(world.m[3][0], shadow.x);
    EXPECT_EQ(world.m[3][2], shadow.z);
    {
      engine3d::renderer::CDrawInstanceList list;
      m_views->CollectDrawables(list);
      ASSERT_EQ(list.GetSize(), 2u) << type;
      EXPECT_EQ(list.Get(1), sphere) << "after its drawable";
      EXPECT_TRUE(list.Get(1)->IsTransparent());
      EXPECT_TRUE(list.Get(1)->Draw(engine3d::renderer::kPassAdditive, nullptr, nullptr)) << "nothing in that pass";
    }
    // The sphere is kept and moves with the model.
    instance.position.Set({-3, 1, 2});
    ASSERT_TRUE(m_views->UpdateViews(frame));
    EXPECT_EQ(view->ShadowSphere(), sphere);
    EXPECT_EQ(sphere->GetSphere().x, shadow.x);

    // Switched off, then on again and released with the drawables.
    m_debugMode[2] = 0;
    ASSERT_TRUE(m_views->UpdateViews(frame));
    EXPECT_EQ(view->ShadowSphere(), nullptr);
    EXPECT_EQ(Collected(), 1u);
    m_debugMode[2] = 1;
    ASSERT_TRUE(m_views->UpdateViews(frame));
    ASSERT_NE(view->ShadowSphere(), nullptr);
    view->ReleaseDrawables();
    EXPECT_EQ(view->ShadowSphere(), nullptr);
    EXPECT_EQ(Collected(), 0u);
    m_debugMode[2] = 0;
  }
  EXPECT_TRUE(Reports().empty());
}

// An object of `count` billboard particles, each alive for the whole effect and carried
// along the object's path x = frame, following the frame of the effect or of its first target.
engine3d::particles::CEmitter ParticleObject(int32_t count, bool followsTarget)
{
  engine3d::particles::CEmitter o;
  o.count = count;
  o.directionType = 1;
  o.direction[0] = 1;
  o.frameRef = followsTarget ? engine3d::particles::kFrameRefTarget : 0;
  o.targetIndex = 0;
  o.linkType = 1;  // follows the object's position
  for (const int frame : {0, 100}) {
    engine3d::data::TrackKey<engine3d::data::CEmitterPos> key;
    key.frame = frame;
    key.value = {float(frame), 0, 0, 0, 0};
    o.posTrack.push_back(key);
  }
  return o;
}

TEST_F(InstanceViewTest, AParticleEffectIsDrawnAndRemadeWhenItsDefinitionChanges)
{
  CInstance& instance = Make(CInstance::kParticle);
  auto* effect = new engine3d::particles::CParticleEffect("fx", "fx\\e.3de");
  effect->objects = {ParticleObject(5, false)};
  instance.name = "fx";
  instance.particleEffect = effect;  // the instance's reference
  ASSERT_TRUE(Build());
  m_worker.WaitUntilIdle();
  EXPECT_EQ(Collected(), 0u) << "the job ended, but no device objects yet";
  EXPECT_EQ(m_views->GetView(0)->ParticleView(), nullptr);
  ASSERT_TRUE(Build());
  engine3d::particles::CParticleEffectView* first = m_views->GetView(0)->ParticleView();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetParticleCount(), 5u);
  EXPECT_EQ(Collected(), 1u);
  EXPECT_TRUE(m_views->MatchesInstances(*m_instances, 0));

  engine3d::renderer::SViewUpdate frame;
  frame.instances = m_instances.get();
  frame.graph = m_engine;
  frame.cameraPosition = {0, 0, -10};
  frame.up = {0, 1, 0};
  frame.right = {1, 0, 0};
  // Each frame's update places the particles at the instance's frame.
  instance.motionState.frame = 10.0f;
  ASSERT_TRUE(m_views->UpdateViews(frame));
  const float early = first->GetParticle(0).GetWorldPosition().x;
  instance.motionState.frame = 90.0f;
  ASSERT_TRUE(m_views->UpdateViews(frame));
  for (size_t i = 0; i < first->GetParticleCount(); ++i) EXPECT_TRUE(first->GetParticle(i).IsAlive()) << i;
  EXPECT_NEAR(early, 10.0f, 1e-4f);
  EXPECT_NEAR(first->GetParticle(0).GetWorldPosition().x, 90.0f, 1e-4f);

  // The same definition again keeps the view; an edit (its change count) remakes it.
  ASSERT_TRUE(Build());
  EXPECT_EQ(m_views->GetView(0)->ParticleView(), first);
  effect->objects = {ParticleObject(8, false)};
  ++effect->changeCount;
  EXPECT_FALSE(m_views->MatchesInstances(*m_instances, 0));
  ASSERT_TRUE(Build());
  m_worker.WaitUntilIdle();
  ASSERT_TRUE(Build());
  ASSERT_NE(m_views->GetView(0)->ParticleView(), nullptr);
  EXPECT_EQ(m_views->GetView(0)->ParticleView()->GetParticleCount(), 8u);
  EXPECT_TRUE(m_views->MatchesInstances(*m_instances, 0));

  // Without a definition the drawable goes.
  instance.particleEffect = nullptr;
  ASSERT_TRUE(Build());
  EXPECT_EQ(m_views->GetView(0)->ParticleView(), nullptr);
  effect->Release();
  EXPECT_TRUE(Reports().empty());
}

TEST_F(InstanceViewTest, AParticleEffectFollowsItsTargetUnlessItsMotionIsHeld)
{
  CInstance& instance = Make(CInstance::kParticle);
  auto& list = m_instances->List();
  const int targetNumber = list.CreateInstance(nullptr);
  CInstance& target = *list.Get(targetNumber);
  target.motionState.frame = 20.0f;
  auto* effect = new engine3d::particles::CParticleEffect("fx", "fx\\e.3de");
  effect->objects = {ParticleObject(1, true)};
  instance.name = "fx";
  instance.particleEffect = effect;
  instance.slotValues[0] = targetNumber;
  instance.motionState.mode = 1;
  instance.motionState.frame = 60.0f;
  ASSERT_TRUE(Build());
  m_worker.WaitUntilIdle();
  ASSERT_TRUE(Build());
  engine3d::particles::CParticleEffectView* view = m_views->GetView(0)->ParticleView();
  ASSERT_NE(view, nullptr);
  engine3d::renderer::SViewUpdate frame;
  frame.instances = m_instances.get();
  frame.graph = m_engine;
  struct Case {
    uint8_t hold;
    float expectedFrame;
  };
  for (const Case& c : {Case{0, 20.0f}, Case{1, 0.0f}}) {
    target.stateFlag = c.hold;
    ASSERT_TRUE(m_views->UpdateViews(frame));
    // The lookup the view list gave the effect's view.
    const auto from = engine3d::particles::SParticleInstance::From(instance, &view->targetFrame);
    EXPECT_FLOAT_EQ(view->GetParticle(0).GetLocalFrame(from, 60.0f), c.expectedFrame) << int(c.hold);
  }
  instance.particleEffect = nullptr;
  effect->Release();
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
