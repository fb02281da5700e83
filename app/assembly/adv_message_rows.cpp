#include "app/assembly/adv_message_rows.h"

#include "scenario/lorvane/lorvane_engine.h"
#include "shell/components/engine_rows.h"

namespace assembly {

void InstallADVMessageEngine()
{
  components::EngineRow row;
  row.create = [](const components::ComponentContext&) { return lorvane::CreateLorvaneADVEngine(); };
  row.destroy = [] { return lorvane::DestroyLorvaneADVEngine(); };
  components::InstallEngine("adventure message engine", row);
}

}  // namespace assembly
