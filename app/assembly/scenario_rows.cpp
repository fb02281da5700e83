#include "app/assembly/scenario_rows.h"

#include "scenario/advengine/adv_engine.h"
#include "shell/components/engine_rows.h"

namespace assembly {

void InstallScenarioEngine()
{
  components::EngineRow row;
  row.create = [](const components::ComponentContext&) { return advengine::CreateADVEngine(); };
  row.destroy = [] { return advengine::DestroyADVEngine(); };
  row.init = [](IMainSystem* mainSystem) {
    advengine::CADVEngine* engine = advengine::GetADVEngine();
    return engine && engine->OpenScenarioArchive(mainSystem);
  };
  components::InstallEngine("adventure engine", row);
}

}  // namespace assembly
