#pragma once
// A parts engine over the sprites' test folder: the recording parts host, a flat engine
// whose start-up the test decides, and a main system that only keeps the callbacks it is
// given. Input comes in frame by frame.
#include <memory>
#include <string>
#include <vector>

#include "contracts/mainsystem/guids.h"
#include "contracts/mainsystem/interfaces.h"
#include "parts/engine/parts_engine.h"
#include "tests/parts/core/input_fixture.h"
#include "tests/parts/sprites/sprites_fixture.h"
#include "testsupport/parts/scripted_text_entry.h"

namespace engine_test {

struct FakeFlatEngine final : parts::flat::IFlatEngine {
  bool initResult = true;
  bool Init(IMainSystem*) override { return initResult; }
  void Close() override {}
  parts::flat::CFlatData* GetFlatData(std::string_view name) override
  {
    asked.emplace_back(name);
    return nullptr;
  }
  bool Exists(std::string_view) override { return false; }
  void PurgeCache() override {}
  std::vector<std::string> asked;  // the names looked up, in order
};

// Answers only the callback list (unless told not to).
struct CallbackMain final : IMainSystem, ISetCallback {
  bool hasCallbacks = true;
  std::vector<IInterface*> callbacks;

  void* GetInterface(const GUID* guid) override
  {
    return hasCallbacks && *guid == guids::ISetCallback ? static_cast<ISetCallback*>(this) : nullptr;
  }
  void Add(IInterface* object) override { callbacks.push_back(object); }
  // What the main system does at the end of a run of the program.
  void ReleaseCallbacks()
  {
    for (IInterface* c : callbacks) c->Release();
  }
};

class EngineTest : public sprites_test::SpritesTest {
protected:
  void SetUp() override
  {
    SpritesTest::SetUp();
    MakeEngine();
  }
  void TearDown() override
  {
    partsEngine.reset();
    SpritesTest::TearDown();
  }
  void MakeEngine(bool flatStarts = true, bool motionsLoad = true)
  {
    host.spriteServices = &m_services;
    parts::engine::SEngineServices services;
    services.host = &host;
    services.textEntry = &textEntry;
    services.makeFlatEngine = [flatStarts] {
      auto flat = std::make_unique<FakeFlatEngine>();
      flat->initResult = flatStarts;
      return flat;
    };
    services.loadMotions = [motionsLoad](auto&) { return motionsLoad; };
    services.startActivities = [](parts::core::CActivityEngine&) { return true; };
    // The engine before goes first: an engine's end lets go of what it installed.
    partsEngine.reset();
    partsEngine = std::make_unique<parts::engine::CGUIEngine>(std::move(services));
    // The outside host's sprites build with the engine's maker and play its flats.
    m_services.constructionMaker = &partsEngine->GetConstructionMaker();
    m_services.flatEngine = &partsEngine->GetFlatEngine();
    m_services.controls = &partsEngine->GetControlServices();
  }
  parts::engine::CGUIEngine& Engine() { return *partsEngine; }
  std::unique_ptr<parts::engine::CGUIEngine> partsEngine;

  // A CG part of scene A (or B) at (x, y).
  parts::core::CGUIComponent& CGPart(parts::core::CGUIScene& scene, int32_t number, const std::string& cg, float x,
                                     float y)
  {
    parts::core::CGUIComponent& part = *scene.GetOrCreateComponent(number);
    auto* view = dynamic_cast<parts::sprites::CGUIPartsView*>(part.GetView());
    EXPECT_NE(view, nullptr);
    if (view) {
      EXPECT_TRUE(view->SetCG(cg, 0, 1));
    }
    part.SetComponentPos(x, y);
    return part;
  }
  void Frame(const parts::core::SInputFrame& input = {}, int32_t ms = 16)
  {
    parts::core::SControllerFrame frame;
    frame.elapsedMs = ms;
    Engine().UpdatePartsEngine(frame, input);
  }
  // Scene A's queued messages as text, taken out of the queue.
  std::vector<std::string> Drain(parts::core::CGUIScene& scene)
  {
    std::vector<std::string> out;
    for (const parts::core::CGUIMessage& m : scene.GetMessages().GetQueue()) out.push_back(parts_test::Describe(m));
    scene.GetMessages().GetQueue().clear();
    return out;
  }

  parts_test::FakeHost host;
  testsupport::parts::ScriptedTextEntry textEntry;  // what the controls are typed into
  CallbackMain main;
};

}  // namespace engine_test
