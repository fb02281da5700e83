// The 3D application object: plug-in creation only with the registry, the renderer and the
// worker there, its membership in the model registry, and the draw-mode switch binding and
// unbinding every scene's part.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine3d/core/app_object.h"
#include "engine3d/core/model_registry.h"
#include "engine3d/data/error_reporter.h"
#include "platform/window/message_box.h"
#include "tests/engine3d/renderer/graph_engine_fake.h"
#include "tests/engine3d/renderer/scene_fakes.h"

namespace {

using engine3d::core::CApp;
using engine3d::core::CModelRegistry;
using engine3d::core::CScene3DPlugins;
using Calls = std::vector<std::string>;

// Records attach and detach calls as text, such as "attach 10", so that a test can compare both
// their order and their part numbers. DetachPluginFromAll leaves no entry.
struct CBindLog final : common::CKeptRefCount<IDrawD3DPluginManager> {
  bool AttachPlugin(int32_t part, IDrawD3DPlugin*) override
  {
    calls.push_back("attach " + std::to_string(part));
    return true;
  }
  bool DetachPlugin(int32_t part) override
  {
    calls.push_back("detach " + std::to_string(part));
    return true;
  }
  bool DetachPluginFromAll(IDrawD3DPlugin*) override { return true; }
  Calls calls;
};

// Wires an application to fakes and counts what it asks of them. The two flags make the registry
// or the renderer unavailable. The application is made in the constructor body, when the members
// its services capture exist, and it is declared after the graph, registry, manager and plug-in
// list, so it is destroyed before them.
struct CAppRig {
  explicit CAppRig(bool withRegistry = true, bool withGraph = true)
  {
    CApp::SServices services;
    services.registry = [this, withRegistry]() -> IGavrelModelEngine* { return withRegistry ? &registry : nullptr; };
    services.graphEngine = [this, withGraph]() -> IGraphEngine* {
      // Counted before the availability check, so failed requests count too.
      ++graphFetches;
      if (!withGraph) return nullptr;
      // The caller receives a reference of its own. The tests see this as a count of 2 while the
      // application holds the renderer and 1 once it has let go.
      graph.AddRef();
      return &graph;
    };
    services.purgeCaches = [this] { ++purges; };
    services.reportError = [this](const std::string& text) { errors.push_back(text); };
    app = std::make_unique<CApp>(plugins, std::move(services));
  }

  engine3d::renderer::fakes::CRecordingGraphEngine graph;
  CModelRegistry registry;
  CBindLog manager;
  CScene3DPlugins plugins{[this] {
    manager.AddRef();
    return &manager;
  }};
  std::unique_ptr<CApp> app;
  int graphFetches = 0;
  int purges = 0;
  Calls errors;
};

TEST(App3D, APluginIsMadeOnlyWithTheRegistryAndTheRenderer)
{
  {
    CAppRig rig(false, true);
    EXPECT_EQ(rig.app->CreatePlugin(), -1);
    EXPECT_EQ(rig.plugins.GetListSize(), 0u) << "no half-made plug-in";
    EXPECT_EQ(rig.app->CreatePlugin(), -1);
    // Both attempts failed for want of a registry, yet the renderer was fetched once: the second
    // attempt used the one already held.
    EXPECT_EQ(rig.graphFetches, 1) << "the renderer got before the failure is kept";
  }
  {
    CAppRig rig(true, false);
    // Goes through the plug-in list directly, and still meets the application's checks.
    EXPECT_EQ(rig.plugins.CreatePlugin(), -1);
    EXPECT_EQ(rig.plugins.GetListSize(), 0u);
    EXPECT_FALSE(rig.app->IsRegistered());
  }
  CAppRig rig;
  ASSERT_EQ(rig.app->CreatePlugin(), 0);
  ASSERT_EQ(rig.plugins.CreatePlugin(), 1) << "a layer's own creation passes the same checks";
  EXPECT_TRUE(rig.app->Worker().IsRunning());
  EXPECT_EQ(rig.registry.Models().size(), 1u) << "registered once";
  // Two plug-ins share the application's one reference; the other belongs to the fake itself.
  EXPECT_EQ(rig.graph.references, 2);
  ASSERT_TRUE(rig.app->DestroyPlugin(0));
  EXPECT_EQ(rig.app->CreatePlugin(), 0) << "the freed slot is reused";
  EXPECT_NE(rig.plugins.GetPlugin(1), nullptr);

  // The registry's frame call reaches the application's step and its purge.
  EXPECT_TRUE(rig.registry.UpdateAll());
  EXPECT_EQ(rig.purges, 1);

  // Destroying the application must undo its side effects: it leaves the registry, returns the
  // renderer and empties the plug-in list, although the list itself lives on in the rig.
  rig.app.reset();
  EXPECT_TRUE(rig.registry.Models().empty());
  EXPECT_EQ(rig.graph.references, 1);
  EXPECT_EQ(rig.plugins.GetListSize(), 0u);
}

// The first argument picks one of two mode slots, 0 or 1, and the second is the mode. Parts are
// bound or unbound when a slot goes between zero and nonzero; a change such as 1 to 2 touches no
// binding.
TEST(App3D, DrawModeSwitchesBindOrUnbindEveryScene)
{
  CAppRig rig;
  ASSERT_EQ(rig.app->CreatePlugin(), 0);
  ASSERT_EQ(rig.app->CreatePlugin(), 1);
  rig.plugins.BindPluginSprite(0, 10);
  rig.plugins.BindPluginSprite(1, 11);
  ASSERT_TRUE(rig.app->SetDrawMode(0, 1));
  // Drops the entries made during preparation, so that the next comparison sees the switch alone.
  rig.manager.calls.clear();

  EXPECT_TRUE(rig.app->SetDrawMode(1, 0));
  EXPECT_EQ(rig.manager.calls, (Calls{"detach 10", "detach 11"}));
  EXPECT_EQ(rig.app->GetDrawMode(1), 0);

  rig.manager.calls.clear();
  EXPECT_TRUE(rig.app->SetDrawMode(0, 2)) << "already drawing: no binding";
  EXPECT_TRUE(rig.manager.calls.empty());
  EXPECT_TRUE(rig.app->SetDrawMode(1, 1));
  EXPECT_EQ(rig.manager.calls, (Calls{"attach 10", "attach 11"}));

  // Without a device the switch is reported, answers true and keeps the mode.
  rig.graph.deviceMade = false;
  // Switching off works without a device, which leaves slot 1 at 0 for the refused switch to 3
  // below.
  ASSERT_TRUE(rig.app->SetDrawMode(1, 0));
  rig.manager.calls.clear();
  EXPECT_TRUE(rig.app->SetDrawMode(1, 3));
  EXPECT_EQ(rig.app->GetDrawMode(1), 0);
  EXPECT_EQ(rig.errors.size(), 1u);
  EXPECT_TRUE(rig.manager.calls.empty());

  EXPECT_FALSE(rig.app->SetDrawMode(2, 1));
  EXPECT_FALSE(rig.app->SetDrawMode(-1, 1));
  EXPECT_EQ(rig.app->GetDrawMode(5), -1);
}

// After the release, the return value of SetDrawMode does not tell whether the mode took hold: it
// answers true while GetDrawMode still gives 0. The next plug-in creation fetches the renderer a
// second time, and the same call then succeeds.
TEST(App3D, ADeviceReleaseLetsTheRendererGoUntilTheNextCreation)
{
  CAppRig rig;
  ASSERT_EQ(rig.app->CreatePlugin(), 0);
  EXPECT_TRUE(rig.app->ReleaseDeviceObjects());
  EXPECT_EQ(rig.graph.references, 1);
  // No renderer: a draw mode of 1 cannot be had.
  EXPECT_TRUE(rig.app->SetDrawMode(0, 1));
  EXPECT_EQ(rig.app->GetDrawMode(0), 0);
  ASSERT_EQ(rig.app->CreatePlugin(), 1);
  EXPECT_EQ(rig.graphFetches, 2);
  EXPECT_TRUE(rig.app->SetDrawMode(0, 1));
  EXPECT_EQ(rig.app->GetDrawMode(0), 1);
}

}  // namespace

namespace {

TEST(App3D, AFrameStepStopsAtTheFirstSceneThatFailsAndPurgesNothing)
{
  using engine3d::renderer::fakes::CFakeOwner;
  // Declared before the rig so that the owners outlive the scenes referring to them. Holding them
  // by pointer keeps those references valid when the vector grows.
  std::vector<std::unique_ptr<CFakeOwner>> owners;
  CAppRig rig;
  // Each scene gets its own owner, pushed in creation order, so owners[i] belongs to scene i.
  rig.plugins.SetRendererMaker([&] {
    owners.push_back(std::make_unique<CFakeOwner>());
    return std::make_unique<engine3d::renderer::CPlugin>(*owners.back());
  });
  for (int i = 0; i < 3; ++i) ASSERT_EQ(rig.app->CreatePlugin(), i);
  owners[1]->instances->updateResult = false;
  EXPECT_FALSE(rig.app->Update());
  EXPECT_EQ(owners[0]->instances->updates.size(), 1u);
  EXPECT_EQ(owners[1]->instances->updates.size(), 1u);
  EXPECT_TRUE(owners[2]->instances->updates.empty()) << "later scenes are not built";
  EXPECT_EQ(rig.purges, 0);

  owners[1]->instances->updateResult = true;
  EXPECT_TRUE(rig.app->Update());
  // One in total: the third scene was skipped in the failed step and built in this one, after
  // which the purge ran.
  EXPECT_EQ(owners[2]->instances->updates.size(), 1u);
  EXPECT_EQ(rig.purges, 1);
  rig.app.reset();  // the scenes go before their owners
}

}  // namespace

namespace {

TEST(App3D, APluginWaitsForTheResourceManagerWhichIsMadeOnce)
{
  engine3d::renderer::fakes::CRecordingGraphEngine graph;
  CModelRegistry registry;
  CScene3DPlugins plugins;
  int asked = 0;
  bool available = false;
  CApp::SServices services;
  services.registry = [&]() -> IGavrelModelEngine* { return &registry; };
  services.graphEngine = [&]() -> IGraphEngine* {
    graph.AddRef();
    return &graph;
  };
  // Counts every request and refuses until the flag is set. Afterwards the manager is handed over
  // only if Open succeeds, which the creation below relies on even though the folder does not
  // exist.
  services.makeResources = [&]() -> std::unique_ptr<engine3d::data::CResourceManager> {
    ++asked;
    if (!available) return nullptr;
    auto resources = std::make_unique<engine3d::data::CResourceManager>(nullptr, nullptr, nullptr, nullptr);
    return resources->Open("/nonexistent-brenvik-game", "") ? std::move(resources) : nullptr;
  };
  // The services capture the locals above by reference, so those must outlive the application.
  auto app = std::make_unique<CApp>(plugins, std::move(services));
  EXPECT_EQ(app->CreatePlugin(), -1);
  EXPECT_EQ(plugins.GetListSize(), 0u) << "no half-made plug-in";
  EXPECT_EQ(app->Resources(), nullptr);
  available = true;
  ASSERT_EQ(app->CreatePlugin(), 0);
  ASSERT_EQ(app->CreatePlugin(), 1);
  // One request was refused and one granted; the third creation asked for nothing.
  EXPECT_EQ(asked, 2) << "asked until it gave one, then kept";
  ASSERT_NE(app->Resources(), nullptr);
  EXPECT_NE(app->Resources()->GetTextureManager(), nullptr);
  app.reset();
  EXPECT_EQ(plugins.GetListSize(), 0u);
}

}  // namespace

namespace {

TEST(App3D, ErrorsOfTheWorkerAreShownTogetherAtTheEndOfTheFrameStep)
{
  platform::window::RecordingMessageBoxSink sink;
  // Set up before the rig, so message boxes are still caught while the rig is being destroyed.
  platform::window::ScopedMessageBoxSink scoped{&sink};
  // Errors left queued by earlier tests must not join the text compared below.
  engine3d::data::Flush3DErrors();
  CAppRig rig;
  ASSERT_EQ(rig.app->CreatePlugin(), 0);
  // Reports from a second thread are queued, whereas the plug-in's own thread would show them at
  // once. Joining before the checks makes sure that both are in the queue, in order.
  std::thread([] {
    engine3d::data::Report3DError("first");
    engine3d::data::Report3DError("second");
  }).join();
  EXPECT_TRUE(sink.shown.empty()) << "queued while no frame step ends";
  EXPECT_TRUE(rig.app->Update());
  ASSERT_EQ(sink.shown.size(), 1u);
  // Queued errors share one box, each ending in a newline; an error shown at once, as below, gets
  // none.
  EXPECT_EQ(sink.shown[0].text, "first\nsecond\n");
  // On the thread that made the plug-in, outside a frame step: shown at once.
  engine3d::data::Report3DError("now");
  ASSERT_EQ(sink.shown.size(), 2u);
  EXPECT_EQ(sink.shown[1].text, "now");
  // Clears the thread remembered in shared state, so that later tests do not inherit it.
  engine3d::data::Set3DMainThread({});
}

}  // namespace
