#include "app/assembly/scenario_rows.h"

#include "foundation/common/interface.h"
#include "scenario/advengine/adv_engine.h"
#include "scenario/advengine/library/adv_library.h"
#include "shell/components/engine_rows.h"

namespace assembly {
namespace {

// The program's adventure engine, held here from the row's creation to its destruction.
common::CRef<advengine::CADVEngine>& ADVEngine()
{
  static common::CRef<advengine::CADVEngine> engine;
  return engine;
}

// Lets go of the engine the script library works on, then of the engine; true when there
// was one.
bool DestroyADVEngine()
{
  advengine::BindADVEngine(nullptr);
  const bool existed = ADVEngine().Get() != nullptr;
  ADVEngine().Reset();
  return existed;
}

}  // namespace

void InstallScenarioEngine()
{
  components::EngineRow row;
  row.create = [](const components::ComponentContext&) {
    DestroyADVEngine();
    ADVEngine() = common::CRef<advengine::CADVEngine>::Adopt(new advengine::CADVEngine);
    advengine::BindADVEngine(ADVEngine().Get());
    return true;
  };
  row.destroy = [] { return DestroyADVEngine(); };
  row.init = [](IMainSystem* mainSystem) { return ADVEngine() && ADVEngine()->OpenScenarioArchive(mainSystem); };
  components::InstallEngine("adventure engine", row);
}

}  // namespace assembly
