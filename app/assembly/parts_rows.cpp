#include "app/assembly/parts_rows.h"

#include <memory>
#include <string>

#include "app/assembly/graphics_rows.h"
#include "app/assembly/sound_rows.h"
#include "app/assembly/sprite_rows.h"
#include "contracts/components/engine_row_names.h"
#include "contracts/folders/folder_interfaces.h"
#include "contracts/graphics/cg_codec.h"
#include "contracts/graphics/graph.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/startup/ini_interfaces.h"
#include "engine3d/core/plugin_library.h"
#include "foundation/common/path_text.h"
#include "graphics/cgmanager/cg_manager.h"
#include "graphics/spriteengine/merrit_engine.h"
#include "graphics/spriteengine/scene_draw_plugin.h"
#include "graphics/spriteengine/scene_renderer.h"
#include "parts/core/events/input_frame.h"
#include "parts/engine/parts_engine.h"
#include "parts/library/parts_engine_dispatch.h"
#include "parts/sprites/layer_3d_sprite.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/sprite_surface.h"
#include "shell/components/engine_rows.h"
#include "shell/components/shell_components.h"
#include "shell/components/stand_ins.h"
#include "shell/ostrel/input_engine.h"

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

// The main system the parts engine was started with; null before and after.
IMainSystem*& PartsMainSystem()
{
  static IMainSystem* mainSystem = nullptr;
  return mainSystem;
}

// The sprites' services from the program's own: the surface factory, the software graph,
// the CG manager and the text surfaces with their glyphs (made before the parts engine,
// gone after it), the sprite engine's scene as it is at each draw, the save folder of the
// main system the engine started with and the sound engine's core as it is at each use.
parts::sprites::SSpriteServices SpriteServices()
{
  parts::sprites::SSpriteServices services;
  // The program's factory outlives the parts engine.
  services.factory = SurfaceFactory();
  services.graph = SoftwareGraph();
  services.cgManager = CGManager();
  services.textSurfaces = TextSurfaces();
  services.glyphs = TextGlyphs();
  services.sceneSource = []() -> spriteengine::CSceneRenderer* {
    spriteengine::CMerritEngine* engine = SpriteEngine();
    return engine ? engine->GetSceneRenderer() : nullptr;
  };
  services.saveFolder = [] { return PartsMainSystem() ? SaveFolderOf(PartsMainSystem()) : std::string(); };
  services.surfaces = &PartsSurfaces();
  services.soundCore = [] { return SoundCore(); };
  return services;
}

// The program's parts engine, owned here from the row's creation to its destruction.
std::unique_ptr<parts::engine::CGUIEngine>& OwnedPartsEngine()
{
  static std::unique_ptr<parts::engine::CGUIEngine> engine;
  return engine;
}

// Lets go of the engine the script library works on, then of the engine; true when there
// was one.
bool DestroyPartsEngine()
{
  parts::library::BindPartsEngine(nullptr);
  std::unique_ptr<parts::engine::CGUIEngine> engine = std::move(OwnedPartsEngine());
  const bool existed = engine != nullptr;
  engine.reset();
  return existed;
}

// The services the engine uses, from the program's own: this frame's input from the
// input engine; the thumbnail's capture and encoder and the end of a run's release of
// the drawing objects from the sprite engine; the sprites' services.
parts::engine::SEngineServices EngineServices()
{
  parts::engine::SEngineServices services;
  services.sprites = SpriteServices();
  // The program's decoder outlives the parts engine.
  services.decoder = ImageDecoder();
  services.messageProgram = parts::library::ProgramMessageCalls([] { return components::MessageSkipStore(); });
  services.readInput = [] {
    ostrel::COstrelInputEngine* input = ostrel::GetInputEngine();
    return input ? parts::core::ReadInputFrame(*input) : parts::core::SInputFrame();
  };
  services.captureScreen = [](ISurface* target) {
    spriteengine::CMerritEngine* sprites = SpriteEngine();
    return sprites && sprites->CaptureScreen(target);
  };
  services.encoder = []() -> IEncodeCG* {
    spriteengine::CMerritEngine* sprites = SpriteEngine();
    return sprites ? sprites->GetEncoder() : nullptr;
  };
  services.releaseDrawing = [] {
    if (spriteengine::CMerritEngine* sprites = SpriteEngine()) {
      if (auto* plugin = sprites->GetPlugin()) plugin->ReleaseDeviceObjects();
      if (auto* scene = sprites->GetSceneRenderer()) scene->ReleaseSpritePlugins();
    }
  };
  return services;
}

}  // namespace

parts::engine::CGUIEngine* PartsEngine() { return OwnedPartsEngine().get(); }

parts::sprites::CSpriteSurfaceList& PartsSurfaces()
{
  static parts::sprites::CSpriteSurfaceList surfaces;
  return surfaces;
}

void InstallPartsEngine()
{
  components::EngineRow row;
  row.create = [](const components::ComponentContext&) {
    DestroyPartsEngine();
    OwnedPartsEngine() = std::make_unique<parts::engine::CGUIEngine>(EngineServices());
    parts::library::BindPartsEngine(PartsEngine());
    return true;
  };
  row.destroy = [] {
    const bool existed = DestroyPartsEngine();
    // The drawing plug-in manager went with the engine.
    parts::sprites::Set3DPluginLibrary(nullptr);
    engine3d::core::ProcessPlugins().Reset();
    // Pictures the program still holds let go of their textures before the renderer goes.
    PartsSurfaces().ReleaseAllDrawables();
    PartsMainSystem() = nullptr;
    return existed;
  };
  row.init = [](IMainSystem* mainSystem) {
    PartsMainSystem() = mainSystem;
    engine3d::core::ProcessPlugins().SetManagerSource([] {
      return static_cast<IDrawD3DPluginManager*>(static_cast<IInterface*>(components::DrawPluginManagerAddRef()));
    });
    parts::sprites::Set3DPluginLibrary(&engine3d::core::ProcessPlugins());
    return PartsEngine() && PartsEngine()->Init(mainSystem);
  };
  row.object = []() -> void* {
    parts::engine::CGUIEngine* engine = PartsEngine();
    return engine ? engine->GetDrawD3DPluginManager(guids::IDrawD3DPluginManager) : nullptr;
  };
  components::InstallEngine(contracts::kPartsEngineRow, row);
}

}  // namespace assembly
