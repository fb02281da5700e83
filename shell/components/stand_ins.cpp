#include "shell/components/stand_ins.h"

#include <map>
#include <set>

#include "contracts/components/engine_row_names.h"
#include "shell/components/engine_rows.h"

namespace components::standin {
namespace {

// The transparent comparison std::less<> lets find take a string_view without building a
// std::string first.
std::set<std::string, std::less<>>& Alive()
{
  static std::set<std::string, std::less<>> alive;
  return alive;
}

std::map<std::string, bool, std::less<>>& CreateResults()
{
  static std::map<std::string, bool, std::less<>> results;
  return results;
}

std::map<std::string, bool, std::less<>>& InitResults()
{
  static std::map<std::string, bool, std::less<>> results;
  return results;
}

bool Lookup(const std::map<std::string, bool, std::less<>>& results, std::string_view name)
{
  auto it = results.find(name);
  // A name without an entry counts as success, so the maps hold only what was set. After
  // SetCreateResult("x", false), Create("x") fails while Create("y") still succeeds.
  return it == results.end() || it->second;
}

}  // namespace

bool Create(std::string_view name)
{
  // A creator replaces what an earlier set left.
  Destroy(name);
  // The earlier entry is already gone at this point, so a creation that is set to fail also leaves
  // the name not alive.
  if (!Lookup(CreateResults(), name)) return false;
  Alive().emplace(name);
  return true;
}

bool Destroy(std::string_view name)
{
  auto it = Alive().find(name);
  if (it == Alive().end()) return false;
  Alive().erase(it);
  return true;
}

bool Exists(std::string_view name) { return Alive().find(name) != Alive().end(); }

void SetCreateResult(const std::string& name, bool ok) { CreateResults()[name] = ok; }
void SetInitResult(const std::string& name, bool ok) { InitResults()[name] = ok; }
bool InitResult(std::string_view name) { return Lookup(InitResults(), name); }

void ResetAll()
{
  Alive().clear();
  CreateResults().clear();
  InitResults().clear();
}

}  // namespace components::standin

namespace components {
namespace {

// The installed engine's hook, or null while the stand-in serves the row.
template <typename Hook>
Hook Installed(std::string_view row, Hook EngineRow::*hook)
{
  // A row without an engine and an engine without this hook both give an empty result, so callers
  // need only one test. The member pointer picks the hook, which lets one template serve hooks of
  // different types.
  const EngineRow* engine = InstalledEngine(row);
  return engine ? engine->*hook : nullptr;
}

bool Init(std::string_view row, IMainSystem* mainSystem)
{
  if (auto init = Installed(row, &EngineRow::init)) return init(mainSystem);
  return standin::InitResult(row);
}

void* Object(std::string_view row)
{
  auto object = Installed(row, &EngineRow::object);
  return object ? object() : nullptr;
}

}  // namespace

#define BRENVIK_STAND_IN_ROW(Name, text)                                                              \
  bool Create##Name(const ComponentContext& context)                                                  \
  {                                                                                                   \
    if (auto create = Installed(contracts::k##Name##Row, &EngineRow::create)) return create(context); \
    return standin::Create(contracts::k##Name##Row);                                                  \
  }                                                                                                   \
  bool Destroy##Name()                                                                                \
  {                                                                                                   \
    if (auto destroy = Installed(contracts::k##Name##Row, &EngineRow::destroy)) return destroy();     \
    return standin::Destroy(contracts::k##Name##Row);                                                 \
  }
BRENVIK_ENGINE_ROWS(BRENVIK_STAND_IN_ROW)
#undef BRENVIK_STAND_IN_ROW

void EmptySoundDebugRows() {}

bool InitSoundEngine(IMainSystem* mainSystem) { return Init(contracts::kSoundEngineRow, mainSystem); }
bool InitCGManager(IMainSystem* mainSystem) { return Init(contracts::kCGManagerRow, mainSystem); }
bool InitTextSurfaceManager(IMainSystem* mainSystem) { return Init(contracts::kTextSurfaceManagerRow, mainSystem); }
bool InitSpriteEngine(IMainSystem* mainSystem) { return Init(contracts::kSpriteEngineRow, mainSystem); }
bool InitPartsEngine(IMainSystem* mainSystem) { return Init(contracts::kPartsEngineRow, mainSystem); }
// The scenario archive has no row of its own; opening it is the init hook of the ADV engine row.
bool OpenScenarioArchive(IMainSystem* mainSystem) { return Init(contracts::kADVEngineRow, mainSystem); }

// Two of these objects come from rows of another name: the sound engine row answers for
// VolumeValancer and the parts engine row for DrawPluginManagerAddRef.
void* VolumeValancer() { return Object(contracts::kSoundEngineRow); }
void* ImageDecoderAddRef() { return Object(contracts::kImageDecoderRow); }
void* SoftwareGraph() { return Object(contracts::kSoftwareGraphRow); }
void* SurfaceFactoryAddRef() { return Object(contracts::kSurfaceFactoryRow); }
void* DrawPluginManagerAddRef() { return Object(contracts::kPartsEngineRow); }
void* ModelEngine() { return Object(contracts::kModelEngineRow); }

void TellSoundWindowActive(bool active)
{
  if (auto tell = Installed(contracts::kSoundEngineRow, &EngineRow::windowActive)) tell(active);
}

void PumpEngines()
{
  // The rows are looked up again on each pass, so an engine installed or removed between two
  // passes is taken into account at the next one.
  for (std::string_view row : contracts::kEngineRows) {
    if (auto pump = Installed(row, &EngineRow::pump)) pump();
  }
}

namespace {
// Empty until InstallDebugPluginHost fills it. The functions below each test their own hook, so a
// partly filled table is allowed.
DebugPluginHooks g_debugPluginHooks;
}  // namespace

// Replaces the whole table: a hook left empty in the new one does not keep its earlier value.
void InstallDebugPluginHost(const DebugPluginHooks& hooks) { g_debugPluginHooks = hooks; }

void LoadDebugPlugins(uintptr_t window)
{
  if (g_debugPluginHooks.load) g_debugPluginHooks.load(window);
}
void ReleaseDebugPlugins()
{
  if (g_debugPluginHooks.release) g_debugPluginHooks.release();
}
void* AskDebugPlugins(const GUID& guid) { return g_debugPluginHooks.ask ? g_debugPluginHooks.ask(guid) : nullptr; }
std::vector<std::string> DebugPluginCaptions()
{
  return g_debugPluginHooks.captions ? g_debugPluginHooks.captions() : std::vector<std::string>{};
}
void ShowDebugPlugin(int row)
{
  if (g_debugPluginHooks.show) g_debugPluginHooks.show(row);
}
void DispatchDebugMessage(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
  if (g_debugPluginHooks.dispatch) g_debugPluginHooks.dispatch(window, message, wParam, lParam);
}
void PumpDebugPlugins()
{
  if (g_debugPluginHooks.pump) g_debugPluginHooks.pump();
}

}  // namespace components
