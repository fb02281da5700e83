#include "app/assembly/sound_rows.h"

#include <memory>

#include "contracts/components/engine_row_names.h"
#include "media/nembo/library/sound_library.h"
#include "media/nembo/nembo_sound_engine.h"
#include "media/nembo/sound_debug_rows.h"
#include "shell/components/engine_rows.h"

namespace assembly {
namespace {

// The program's sound engine, owned here from the row's creation to its destruction.
std::unique_ptr<nembo::CNemboSoundEngine>& SoundEngine()
{
  static std::unique_ptr<nembo::CNemboSoundEngine> engine;
  return engine;
}

void BindSoundEngine(nembo::CNemboSoundEngine* engine)
{
  nembo::library::BindSoundEngine(engine);
  nembo::debugrows::BindSoundEngine(engine);
}

// Lets go of the engine the library and the rows read, then of the engine (shut down and
// deleted); true when there was one.
bool DestroySoundEngine()
{
  BindSoundEngine(nullptr);
  std::unique_ptr<nembo::CNemboSoundEngine> engine = std::move(SoundEngine());
  return engine != nullptr;
}

}  // namespace

nembo::CMerritSound* SoundCore() { return SoundEngine() ? SoundEngine()->Core() : nullptr; }

void InstallSoundEngine()
{
  components::EngineRow row;
  row.create = [](const components::ComponentContext&) {
    DestroySoundEngine();
    SoundEngine() = std::make_unique<nembo::CNemboSoundEngine>();
    BindSoundEngine(SoundEngine().get());
    return true;
  };
  row.destroy = [] { return DestroySoundEngine(); };
  row.init = [](IMainSystem* mainSystem) { return SoundEngine() && SoundEngine()->Init(mainSystem); };
  // The main system hands out the engine's volume groups.
  row.object = []() -> void* {
    return SoundEngine() ? static_cast<IVolumeValancer*>(&SoundEngine()->Volumes()) : nullptr;
  };
  row.windowActive = [](bool active) {
    if (SoundEngine()) SoundEngine()->SetWindowActive(active);
  };
  components::InstallEngine(contracts::kSoundEngineRow, row);
  nembo::debugrows::RegisterDebugQueries();
}

}  // namespace assembly
