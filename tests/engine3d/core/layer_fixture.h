#pragma once
// A real parts engine whose 3D layer parts get plug-ins of the 3D plug-in library, on the
// sprite scene's headless GL context: the owner of a layer's renderer (views on the GL
// device, the instances and lights faked, messages recorded) and the fixture that shows a
// 3D layer part and runs its frames. The view's scene is the test's.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/core/plugin_library.h"
#include "engine3d/renderer/cassor_view.h"
#include "engine3d/renderer/gl_view_device.h"
#include "engine3d/renderer/renderer.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "parts/engine/draw_plugin_manager.h"
#include "parts/engine/parts_engine.h"
#include "parts/sprites/layer_3d_sprite.h"
#include "parts/sprites/parts_view.h"
#include "tests/engine3d/renderer/scene_fakes.h"
#include "tests/graphics/spriteengine/scene_fixture.h"
#include "tests/parts/engine/engine_fixture.h"
#include "testsupport/parts/process_sprite_services.h"

namespace engine3d::core::layer_test {

using namespace engine3d::renderer;
using spriteengine_test::kViewHeight;
using spriteengine_test::kViewWidth;

// The owner of the layer's renderer: messages recorded, views on the GL device.
class CLayerOwner final : public ISceneOwner {
public:
  CLayerOwner(glrenderer::CGraphEngine& engine, IViewScene& scene) : m_device(engine), m_scene(scene) {}
  bool Report3DError(const char* text) override
  {
    errors.emplace_back(text);
    return false;
  }
  void SetErrorQueueing(bool) override {}
  void Flush3DErrors() override {}
  void WaitUntilIdle() override {}
  std::unique_ptr<IInstanceList> MakeInstanceList() override { return std::make_unique<fakes::CFakeInstances>(); }
  std::unique_ptr<ILightParams> MakeLightParams() override { return std::make_unique<fakes::CFakeLights>(); }
  std::unique_ptr<ISceneView> MakeView(CCassorModel& model, bool) override
  {
    auto view = std::make_unique<CCassorView>(*this, m_scene, m_effects, SViewDevices{&m_device, &m_device});
    if (!view->Init(model, graph)) return nullptr;
    views.push_back(view.get());
    return view;
  }

  IGraphEngine* graph = nullptr;
  std::vector<std::string> errors;
  std::vector<CCassorView*> views;

private:
  CGLViewDevice m_device;
  IViewScene& m_scene;
  CNoViewEffects m_effects;
};

class LayerFixture : public spriteengine_test::SceneTest {
protected:
  void SetUp() override
  {
    SceneTest::SetUp();
    parts::sprites::SSpriteServices services = testsupport::parts::ProcessSpriteServices(m_scene);
    services.surfaces = &m_surfaces;
    m_services = services;
    m_host.spriteServices = &m_services;
    parts::sprites::InstallPlainView();
    m_host.baseWidth = kViewWidth;
    m_host.baseHeight = kViewHeight;
    parts::engine::SEngineServices engine;
    engine.host = &m_host;
    engine.makeFlatEngine = [] { return std::make_unique<engine_test::FakeFlatEngine>(); };
    m_parts = std::make_unique<parts::engine::CGUIEngine>(std::move(engine));
    m_services.constructionMaker = &m_parts->GetConstructionMaker();
    m_services.flatEngine = &m_parts->GetFlatEngine();

    m_plugins.SetManagerSource([this] {
      return static_cast<IDrawD3DPluginManager*>(static_cast<parts::engine::CDrawD3DPluginManager*>(
          m_parts->GetDrawD3DPluginManager(guids::IDrawD3DPluginManager)));
    });
    parts::sprites::Set3DPluginLibrary(&m_plugins);
  }
  void TearDown() override
  {
    DropLayers();
    parts::sprites::Set3DPluginLibrary(nullptr);
    SceneTest::TearDown();
    parts::core::SetPlainViewMaker(nullptr);
    m_services = {};
  }

  // Shows a 3D layer in state 1 of part 4 of scene A whose plug-in's renderer draws through
  // `owner` at `clock` in render level 2, the camera at `camera`, 60 degrees of view over
  // the viewport (x, y, width, height) of the screen. Null (with a failure) when the layer
  // cannot be had.
  engine3d::core::CLayerPlugin* ShowLayer(CLayerOwner& owner, fakes::CFakeClock& clock,
                                          const std::array<int32_t, 4>& viewport, const math3d::S3D& camera,
                                          parts::core::CGUIComponent** part = nullptr)
  {
    m_plugins.SetRendererMaker([&owner, &clock, viewport, camera, this] {
      auto renderer = std::make_unique<CPlugin>(owner);
      CCassorEngine& engine = renderer->Engine();
      if (!engine.Init(m_engine, &clock)) return std::unique_ptr<CPlugin>();
      SSceneSettings& s = engine.Model().Settings();
      s.camera.position = camera;
      s.viewport = viewport;
      engine.Model().SetProjection(1.0f, viewport[2], viewport[3], 100.0f, 60.0f);
      engine.SetDrawMode(2);
      return renderer;
    });
    return ShowPart(4, part);
  }

  // Shows the 3D layer in state 1 of the part of scene A with the number, its plug-in made
  // by whatever maker the plug-in list has. Null (with a failure) when it cannot be had.
  engine3d::core::CLayerPlugin* ShowPart(int32_t number, parts::core::CGUIComponent** part = nullptr)
  {
    parts::core::CGUIComponent& shown = *m_parts->GetSceneA().GetOrCreateComponent(number);
    if (part) *part = &shown;
    auto& view = dynamic_cast<parts::sprites::CGUIPartsView&>(*shown.GetView());
    parts::sprites::C3DLayerSprite* layer = view.Get3DLayerSprite(1);
    if (!layer || !layer->Create()) {
      ADD_FAILURE() << "no 3D layer";
      return nullptr;
    }
    engine3d::core::CLayerPlugin* plugin = m_plugins.GetPlugin(layer->GetPluginIndex());
    if (!plugin || !plugin->renderer) {
      ADD_FAILURE() << "no plug-in with a renderer";
      return nullptr;
    }
    EXPECT_EQ(layer->GetShownPlugin(), plugin) << "bound to the part through the manager";
    return plugin;
  }

  // Drops the layers when it goes, ahead of the scene and owner declared before it (also
  // when an assertion leaves the test early).
  struct SLayersGuard {
    LayerFixture& fixture;
    ~SLayersGuard() { fixture.DropLayers(); }
  };

  // One frame of the parts engine.
  void RunFrame()
  {
    parts::core::SControllerFrame frame;
    frame.elapsedMs = 16;
    m_parts->UpdatePartsEngine(frame, {});
  }

  // The parts and their layers' plug-ins go, and with them every renderer: before what the
  // renderers draw goes.
  void DropLayers()
  {
    m_scene->ClearQueue();
    m_parts.reset();
    m_plugins.DestroyAll();
    m_surfaces.ReleaseAllDrawables();
  }

  parts::sprites::SSpriteServices m_services;
  parts::sprites::CSpriteSurfaceList m_surfaces;
  testsupport::parts::FakePartsHost m_host;
  std::unique_ptr<parts::engine::CGUIEngine> m_parts;
  engine3d::core::CScene3DPlugins m_plugins;
};

}  // namespace engine3d::core::layer_test
