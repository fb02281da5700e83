#include "app/assembly/parts_rows.h"

#include <string>

#include "contracts/components/engine_row_names.h"
#include "contracts/folders/folder_interfaces.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/startup/ini_interfaces.h"
#include "engine3d/core/plugin_library.h"
#include "foundation/common/path_text.h"
#include "parts/engine/parts_engine.h"
#include "parts/sprites/layer_3d_sprite.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/sprite_surface.h"
#include "shell/components/engine_rows.h"
#include "shell/components/stand_ins.h"

namespace assembly {
namespace {

// The user folder followed by the start-up file's save folder, as the program's own file
// calls see it; "" while either is unknown.
std::string SaveFolderOf(IMainSystem* mainSystem)
{
  auto* path = static_cast<IKorv4xPath*>(mainSystem->GetInterface(&guids::IKorv4xPath));
  auto* ini = static_cast<IKorv40Ini2*>(mainSystem->GetInterface(&guids::IKorv40Ini2));
  if (!path || !ini) return {};
  const char* user = path->GetUserFolder();
  const char* save = ini->GetSaveFolder();
  return common::AddPathSeparator(std::string(user ? user : "") + (save ? save : ""));
}

}  // namespace

void InstallPartsEngine()
{
  components::EngineRow row;
  row.create = [](const components::ComponentContext&) { return parts::engine::CreatePartsEngine(); };
  row.destroy = [] {
    const bool existed = parts::engine::DestroyPartsEngine();
    // The drawing plug-in manager went with the engine.
    parts::sprites::Set3DPluginLibrary(nullptr);
    engine3d::core::ProcessPlugins().Reset();
    // Pictures the program still holds let go of their textures before the renderer goes.
    parts::sprites::CSpriteSurface::ReleaseAllDrawables();
    parts::sprites::SetSpriteServices({});
    return existed;
  };
  row.init = [](IMainSystem* mainSystem) {
    parts::sprites::SSpriteServices services;
    services.saveFolder = [mainSystem] { return mainSystem ? SaveFolderOf(mainSystem) : std::string(); };
    parts::sprites::SetSpriteServices(services);
    engine3d::core::ProcessPlugins().SetManagerSource([] {
      return static_cast<IDrawD3DPluginManager*>(static_cast<IInterface*>(components::DrawPluginManagerAddRef()));
    });
    parts::sprites::Set3DPluginLibrary(&engine3d::core::ProcessPlugins());
    return parts::engine::InitPartsEngine(mainSystem);
  };
  row.object = []() -> void* {
    parts::engine::CGUIEngine* engine = parts::engine::GetPartsEngine();
    return engine ? engine->GetDrawD3DPluginManager(guids::IDrawD3DPluginManager) : nullptr;
  };
  components::InstallEngine(contracts::kPartsEngineRow, row);
}

}  // namespace assembly
