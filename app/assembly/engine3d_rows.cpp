/*
 * Installs two component rows, one for the model registry and one for the 3D application, and
 * registers their script libraries. The application gets its services as callbacks that look up
 * the main system and the other engines when called, through one shared state object. The script
 * library is bound to the application only while it exists: unbound before it is destroyed, bound
 * again once a new one is made.
 */
#include "app/assembly/engine3d_rows.h"

#include <memory>

#include "app/assembly/effect_sound_player.h"
#include "app/assembly/graphics_rows.h"
#include "contracts/components/engine_row_names.h"
#include "contracts/graphics/cg_codec.h"
#include "contracts/graphics/graph.h"
#include "contracts/graphics/surface.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/mainsystem/interfaces.h"
#include "engine3d/core/app_object.h"
#include "engine3d/core/model_registry.h"
#include "engine3d/library/model_engine_library.h"
#include "engine3d/library/torvin_engine_library.h"
#include "foundation/filesystem/file_path.h"
#include "services/usernotice/message_boxes.h"
#include "shell/components/engine_rows.h"
#include "shell/components/stand_ins.h"

namespace assembly {

namespace {

// The main system is borrowed and the application owned. The service callbacks read the main
// system from here, so a change reaches them at their next call.
struct S3DEngine {
  IMainSystem* mainSystem = nullptr;
  std::unique_ptr<engine3d::core::CApp> app;
};

S3DEngine& Engine3D()
{
  // The plug-in list, the registry and the effect sound player the application uses are
  // made first, so that they outlive it should the row never be destroyed before the
  // process ends.
  static S3DEngine& engine = []() -> S3DEngine& {
    engine3d::core::ProcessPlugins();
    engine3d::core::ProcessModelRegistry();
    ProcessEffectSoundPlayer();
    // Function statics are destroyed in reverse order of construction, so this one, built last,
    // goes before the three above.
    static S3DEngine made;
    return made;
  }();
  return engine;
}

// The 3D resource manager over the start folder's archive and, in debug mode, the debug
// override folder's "3D" folder; null when a service is missing or the archive does not open.
std::unique_ptr<engine3d::data::CResourceManager> MakeResources()
{
  IMainSystem* mainSystem = Engine3D().mainSystem;
  if (!mainSystem) return nullptr;
  // May be null: unlike the services tested below, it is passed on without a check.
  auto* debugMode = static_cast<korv43vm::IDebugMode*>(mainSystem->GetInterface(&guids::IDebugMode));
  ISurfaceFactory* factory = SurfaceFactory();
  IDecodeCG2* decoder = ImageDecoder();
  IGraph* graph = SoftwareGraph();
  // The model engine is not handed to the manager, but without it no resources are made.
  if (!factory || !decoder || !graph || !components::ModelEngine()) return nullptr;
  filesystem::CFilePath base;
  base.SetStartDirectory();
  filesystem::CFilePath development;
  development.SetDebugFirstDirectory();
  // The separator makes "3D" a folder inside the debug folder instead of a suffix to its name.
  development.AddSeparator();
  auto resources = std::make_unique<engine3d::data::CResourceManager>(factory, graph, decoder, debugMode);
  if (!resources->Open(base.Get(), development.Get() + "3D")) return nullptr;
  return resources;
}

void InstallModelRegistry()
{
  engine3d::library::RegisterModelEngineLibrary();
  components::EngineRow row;
  row.create = [](const components::ComponentContext&) { return engine3d::core::CreateModelRegistry(); };
  row.destroy = [] {
    // Read before the destroy call, because the row reports whether there was a registry to
    // destroy.
    const bool existed = engine3d::core::ProcessModelRegistry() != nullptr;
    engine3d::core::DestroyModelRegistry();
    return existed;
  };
  // Handed out without a reference.
  row.object = []() -> void* { return static_cast<IGavrelModelEngine*>(engine3d::core::ProcessModelRegistry()); };
  components::InstallEngine(contracts::kModelEngineRow, row);
}

// Creation can run again over a live application: the old one is unbound and destroyed before the
// new one is built.
void InstallApplication()
{
  engine3d::library::RegisterTorvinEngineLibrary();
  components::EngineRow row;
  row.create = [](const components::ComponentContext& context) {
    S3DEngine& engine = Engine3D();
    // Unbinding comes first, so the script library does not hold a pointer to the application
    // destroyed on the next line.
    engine3d::library::Scene3DLib_Init(nullptr);
    engine.app.reset();
    // Set before the application is made, since the graph engine, clock and resource callbacks
    // answer null while this is null.
    engine.mainSystem = context.mainSystem;
    engine3d::core::CApp::SServices services;
    services.registry = [] { return static_cast<IGavrelModelEngine*>(components::ModelEngine()); };
    services.graphEngine = []() -> IGraphEngine* {
      IMainSystem* mainSystem = Engine3D().mainSystem;
      return mainSystem ? static_cast<IGraphEngine*>(mainSystem->GetInterface(&guids::IGraphEngine)) : nullptr;
    };
    services.reportError = [](const std::string& text) { usernotice::ShowMessageBox(text); };
    services.makeResources = &MakeResources;
    services.clock = []() -> korv43vm::ITimer* {
      IMainSystem* mainSystem = Engine3D().mainSystem;
      return mainSystem ? static_cast<korv43vm::ITimer*>(mainSystem->GetInterface(&guids::ITimer)) : nullptr;
    };
    // The player is a process-wide static, so the plain pointer stays valid for the application's
    // whole life.
    services.effectSound = ProcessEffectSoundPlayer();
    engine.app = std::make_unique<engine3d::core::CApp>(engine3d::core::ProcessPlugins(), std::move(services));
    engine3d::library::Scene3DLib_Init(engine.app.get());
    return true;
  };
  // Clears the worker and the scenes before the renderer goes.
  row.destroy = [] {
    S3DEngine& engine = Engine3D();
    const bool existed = engine.app != nullptr;
    engine3d::library::Scene3DLib_Init(nullptr);
    engine.app.reset();
    // Cleared only after the application is gone, so that a service callback used during its
    // teardown still reaches the main system.
    engine.mainSystem = nullptr;
    return existed;
  };
  // Replaces the main system taken at creation with the one given here; the application itself is
  // left as it is.
  row.init = [](IMainSystem* mainSystem) {
    Engine3D().mainSystem = mainSystem;
    return true;
  };
  components::InstallEngine(contracts::kScene3DEngineRow, row);
}

}  // namespace

void Install3DEngine()
{
  InstallModelRegistry();
  InstallApplication();
}

}  // namespace assembly
