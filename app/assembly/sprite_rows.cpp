#include "app/assembly/sprite_rows.h"

#include <memory>

#include "app/assembly/parts_rows.h"
#include "app/assembly/screen_capture.h"
#include "contracts/components/engine_row_names.h"
#include "engine3d/transitions/registration.h"
#include "graphics/spriteengine/library/sprite_engine_library.h"
#include "graphics/spriteengine/merrit_engine.h"
#include "parts/sprites/sprite_surface.h"
#include "services/usernotice/message_boxes.h"
#include "shell/components/engine_rows.h"

namespace assembly {
namespace {

// The program's sprite engine, owned here from the row's creation to its destruction.
std::unique_ptr<spriteengine::CMerritEngine>& OwnedSpriteEngine()
{
  static std::unique_ptr<spriteengine::CMerritEngine> engine;
  return engine;
}

// Lets go of the engine the script library works on, then of the engine; true when there
// was one.
bool DestroySpriteEngine()
{
  spriteengine::BindSpriteEngine(nullptr);
  std::unique_ptr<spriteengine::CMerritEngine> engine = std::move(OwnedSpriteEngine());
  return engine != nullptr;
}

}  // namespace

spriteengine::CMerritEngine* SpriteEngine() { return OwnedSpriteEngine().get(); }

void InstallSpriteEngine()
{
  // The card flip and the explosion draw through the 3D renderer's records.
  engine3d::transitions::RegisterTransitions();
  components::EngineRow row;
  row.create = [](const components::ComponentContext& context) {
    spriteengine::MerritServices services;
    // Build and draw failures are shown in the game's own box.
    services.showMessage = [](const std::string& text) { usernotice::ShowMessageBox(text); };
    DestroySpriteEngine();
    OwnedSpriteEngine() = std::make_unique<spriteengine::CMerritEngine>(std::move(services));
    spriteengine::BindSpriteEngine(SpriteEngine());
    InstallScreenCapturer(context.mainSystem);
    return true;
  };
  row.destroy = [] {
    RemoveScreenCapturer();
    // Pictures still alive let go of their textures before the renderer goes.
    PartsSurfaces().ReleaseAllDrawables();
    return DestroySpriteEngine();
  };
  row.init = [](IMainSystem* mainSystem) { return SpriteEngine() && SpriteEngine()->Init(mainSystem); };
  components::InstallEngine(contracts::kSpriteEngineRow, row);
}

}  // namespace assembly
