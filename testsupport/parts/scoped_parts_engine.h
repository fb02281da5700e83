#pragma once
// A parts engine for tests, fuzzers and benchmarks, made over a fake host with input the
// test sets (and a hook that runs inside each per-frame update, where input is read) and a
// scripted text entry, and destroyed again at the end of the scope. Not started: no main
// system, no flats, no sprite engine; the sprites draw through `sprites`, which the test
// fills. (ScopedLibraryEngine also binds it to the script library.)
#include <functional>
#include <memory>
#include <utility>

#include "parts/core/events/input_frame.h"
#include "parts/engine/parts_engine.h"
#include "parts/sprites/sprite_services.h"
#include "testsupport/parts/fake_parts_host.h"
#include "testsupport/parts/scripted_text_entry.h"

namespace testsupport::parts {

class ScopedPartsEngine {
public:
  // `messageProgram`: what the engine's message windows ask of the running program.
  explicit ScopedPartsEngine(::parts::controls::SMessageProgram messageProgram = {})
  {
    host.spriteServices = &sprites;
    ::parts::engine::SEngineServices services;
    services.host = &host;
    services.textEntry = &textEntry;
    services.messageProgram = std::move(messageProgram);
    services.readInput = [this] {
      if (duringUpdate) duringUpdate();
      return input;
    };
    m_engine = std::make_unique<::parts::engine::CGUIEngine>(std::move(services));
    // The outside host's sprites build with the engine's maker, play its flats and ask its
    // control services.
    sprites.constructionMaker = &m_engine->GetConstructionMaker();
    sprites.flatEngine = &m_engine->GetFlatEngine();
    sprites.controls = &m_engine->GetControlServices();
  }
  ~ScopedPartsEngine() = default;
  ScopedPartsEngine(const ScopedPartsEngine&) = delete;
  ScopedPartsEngine& operator=(const ScopedPartsEngine&) = delete;

  ::parts::engine::CGUIEngine& Engine() { return *m_engine; }
  ::parts::core::CGUIScene& SceneA() { return Engine().GetSceneA(); }
  ::parts::core::CGUIControllerStack& Stack() { return SceneA().GetControllers(); }
  ::parts::core::CGUIComponentList& Table() { return SceneA().GetTable(); }

  FakePartsHost host;
  ::parts::sprites::SSpriteServices sprites;  // answered by the host
  ScriptedTextEntry textEntry;                // the text the controls are typed into
  ::parts::core::SInputFrame input;
  std::function<void()> duringUpdate;

private:
  // Made last, gone first: it reads the members above.
  std::unique_ptr<::parts::engine::CGUIEngine> m_engine;
};

}  // namespace testsupport::parts
