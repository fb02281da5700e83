#include "app/assembly/sound_rows.h"

#include "contracts/components/engine_row_names.h"
#include "media/nembo/nembo_sound_engine.h"
#include "media/nembo/sound_debug_rows.h"
#include "shell/components/engine_rows.h"

namespace assembly {

void InstallSoundEngine()
{
  components::EngineRow row;
  row.create = [](const components::ComponentContext&) {
    nembo::CreateNemboSoundEngine();
    return true;
  };
  row.destroy = [] {
    if (!nembo::GetNemboSoundEngine()) return false;
    nembo::DestroyNemboSoundEngine();
    nembo::debugrows::EmptyRows();
    return true;
  };
  row.init = [](IMainSystem* mainSystem) { return nembo::InitNemboSoundEngine(mainSystem); };
  // The main system hands out the engine's volume groups.
  row.object = []() -> void* {
    nembo::CNemboSoundEngine* engine = nembo::GetNemboSoundEngine();
    return engine ? static_cast<IVolumeValancer*>(&engine->Volumes()) : nullptr;
  };
  row.windowActive = [](bool active) {
    if (nembo::CNemboSoundEngine* engine = nembo::GetNemboSoundEngine()) engine->SetWindowActive(active);
  };
  components::InstallEngine(contracts::kSoundEngineRow, row);
  nembo::debugrows::RegisterDebugQueries();
}

}  // namespace assembly
