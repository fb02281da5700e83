#include "app/assembly/sprite_rows.h"

#include "app/assembly/parts_rows.h"
#include "app/assembly/screen_capture.h"
#include "contracts/components/engine_row_names.h"
#include "engine3d/transitions/registration.h"
#include "graphics/spriteengine/merrit_engine.h"
#include "parts/sprites/sprite_surface.h"
#include "services/usernotice/message_boxes.h"
#include "shell/components/engine_rows.h"

namespace assembly {

void InstallSpriteEngine()
{
  // The card flip and the explosion draw through the 3D renderer's records.
  engine3d::transitions::RegisterTransitions();
  components::EngineRow row;
  row.create = [](const components::ComponentContext& context) {
    spriteengine::MerritServices services;
    // Build and draw failures are shown in the game's own box.
    services.showMessage = [](const std::string& text) { usernotice::ShowMessageBox(text); };
    if (!spriteengine::CreateMerritEngine(std::move(services))) return false;
    InstallScreenCapturer(context.mainSystem);
    return true;
  };
  row.destroy = [] {
    RemoveScreenCapturer();
    // Pictures still alive let go of their textures before the renderer goes.
    PartsSurfaces().ReleaseAllDrawables();
    return spriteengine::DestroyMerritEngine();
  };
  row.init = [](IMainSystem* mainSystem) { return spriteengine::InitMerritEngine(mainSystem); };
  components::InstallEngine(contracts::kSpriteEngineRow, row);
}

}  // namespace assembly
