// Transitions drawn through the sprite engine's own device: the one-pass row drawing of
// the cross fade and the wavy fades against the meshes of the same frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_fixture.h"
#include "tests/graphics/viewtrans/forwarding_device.h"

namespace {

using namespace spriteengine_test;
using testsupport::writers::GradientPicture;
using testsupport::writers::RandomPicture;

using viewtrans_test::ForwardingDevice;

// Draws the started transition's last pictures again, once through each device in turn,
// all inside one engine frame.
class CTransitionPlugin : public IDXPlugin {
public:
  CTransitionPlugin(IViewTransitionD3D9* transition, std::vector<ITransitionDevice*> devices)
      : m_transition(transition), m_devices(std::move(devices))
  {
  }
  int AddRef() override { return 2; }
  int Release() override { return 1; }
  bool BeginFrame() override { return true; }
  bool Draw() override
  {
    for (ITransitionDevice* device : m_devices)
      if (!m_transition->Draw(device)) return false;
    return true;
  }
  void ReleaseDeviceObjects() override {}
  bool IsEnabled() override { return true; }

private:
  IViewTransitionD3D9* m_transition;
  std::vector<ITransitionDevice*> m_devices;
};

class SceneTransitionTest : public SceneTest {
protected:
  Picture Opaque(Picture p)
  {
    for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    return p;
  }

  // One frame of `plugin` alone.
  Picture Frame(IDXPlugin* plugin)
  {
    m_engine->ClearPlugins();
    EXPECT_TRUE(m_engine->AddPlugin(plugin));
    auto surface = graphics_test::NewSurface(kViewWidth, kViewHeight);
    EXPECT_TRUE(m_engine->RenderToSurface(surface.Get()));
    m_engine->ClearPlugins();
    EXPECT_TRUE(m_engine->AddPlugin(m_plugin.get()));
    return graphics_test::ToPicture(surface.Get());
  }
};

// The scene's frame takes the one pass and shows what the meshes show. A mesh draw after
// the pass in the same frame still draws right: the engine's program and blend caches
// stay true across the pass.
TEST_F(SceneTransitionTest, RowLayerPassDrawsWhatTheMeshesDraw)
{
  const Picture oldPicture = Opaque(GradientPicture(kViewWidth, kViewHeight));
  const Picture newPicture = Opaque(RandomPicture(kViewWidth, kViewHeight, 7));
  auto oldSurface = graphics_test::FromPicture(oldPicture);
  auto newSurface = graphics_test::FromPicture(newPicture);
  m_scene->QueueSprite(AddSprite(oldSurface.Get(), 0, 0));
  ASSERT_TRUE(m_scene->Build(m_engine, 0, 0, kViewWidth, kViewHeight));
  ASSERT_TRUE(m_scene->TakeSnapshot());
  m_scene->ClearQueue();
  m_scene->QueueSprite(AddSprite(newSurface.Get(), 0, 0));
  ITransitionDevice* engineDevice = m_scene->GetTransitionDevice(m_engine);
  ASSERT_TRUE(m_transition->Prepare(engineDevice, kViewWidth, kViewHeight, 0));

  const struct {
    int type;  // 1 cross fade, 39 and 57 wavy fades
    float progress;
  } cases[] = {{1, 0.25f}, {1, 0.5f}, {39, 0.3f}, {39, 0.85f}, {57, 0.5f}, {57, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.progress);
    const std::string name = "scene_row_layers_" + std::to_string(c.type);
    ASSERT_TRUE(m_transition->Start(c.type));
    m_transition->SetProgress(c.progress);
    const Picture scene = Capture(kViewWidth, kViewHeight);

    ForwardingDevice fast(engineDevice, true), meshes(engineDevice, false), meshesAgain(engineDevice, false);
    CTransitionPlugin fastOnly(m_transition, {&fast});
    const Picture onePass = Frame(&fastOnly);
    EXPECT_EQ(fast.rowPasses, 1);
    EXPECT_EQ(fast.meshDraws, 0);
    CTransitionPlugin meshesOnly(m_transition, {&meshes});
    const Picture fromMeshes = Frame(&meshesOnly);
    EXPECT_EQ(meshes.rowPasses, 0);
    EXPECT_TRUE(SamePicture(name, scene, fromMeshes));
    EXPECT_TRUE(SamePicture(name + "_pass", onePass, fromMeshes));

    CTransitionPlugin mixed(m_transition, {&meshesAgain, &fast, &meshesAgain});
    EXPECT_TRUE(SamePicture(name + "_after_pass", Frame(&mixed), fromMeshes));
    EXPECT_TRUE(m_transition->End());
  }
  EXPECT_TRUE(MessageTexts().empty());
}

}  // namespace
