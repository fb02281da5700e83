#include "app/assembly/engine3d_rows.h"

#include "contracts/components/engine_row_names.h"
#include "engine3d/core/model_registry.h"
#include "engine3d/library/model_engine_library.h"
#include "shell/components/engine_rows.h"

namespace assembly {

void Install3DEngine()
{
  engine3d::library::RegisterModelEngineLibrary();
  components::EngineRow row;
  row.create = [](const components::ComponentContext&) { return engine3d::core::CreateModelRegistry(); };
  row.destroy = [] {
    const bool existed = engine3d::core::ProcessModelRegistry() != nullptr;
    engine3d::core::DestroyModelRegistry();
    return existed;
  };
  // Handed out without a reference.
  row.object = []() -> void* {
    return static_cast<IGavrelModelEngine*>(engine3d::core::ProcessModelRegistry());
  };
  components::InstallEngine(contracts::kModelEngineRow, row);
}

}  // namespace assembly
