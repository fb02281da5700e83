#include "shell/components/stand_ins.h"

#include "shell/components/engine_rows.h"

#include <map>
#include <set>

namespace components::standin {
namespace {

std::set<std::string>& Alive()
{
  static std::set<std::string> alive;
  return alive;
}

std::map<std::string, bool>& CreateResults()
{
  static std::map<std::string, bool> results;
  return results;
}

std::map<std::string, bool>& InitResults()
{
  static std::map<std::string, bool> results;
  return results;
}

bool Lookup(const std::map<std::string, bool>& results, const std::string& name)
{
  auto it = results.find(name);
  return it == results.end() || it->second;
}

}  // namespace

bool Create(const char* name)
{
  // A creator replaces what an earlier set left.
  Alive().erase(name);
  if (!Lookup(CreateResults(), name)) return false;
  Alive().insert(name);
  return true;
}

bool Destroy(const char* name) { return Alive().erase(name) != 0; }
bool Exists(const char* name) { return Alive().count(name) != 0; }

void SetCreateResult(const std::string& name, bool ok) { CreateResults()[name] = ok; }
void SetInitResult(const std::string& name, bool ok) { InitResults()[name] = ok; }
bool InitResult(const std::string& name) { return Lookup(InitResults(), name); }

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
Hook Installed(const char* row, Hook EngineRow::*hook)
{
  const EngineRow* engine = InstalledEngine(row);
  return engine ? engine->*hook : nullptr;
}

bool Init(const char* row, IMainSystem* mainSystem)
{
  if (auto init = Installed(row, &EngineRow::init)) return init(mainSystem);
  return standin::InitResult(row);
}

void* Object(const char* row)
{
  auto object = Installed(row, &EngineRow::object);
  return object ? object() : nullptr;
}

}  // namespace

#define BRENVIK_STAND_IN_ROW(Name, text)                                           \
  bool Create##Name(const ComponentContext& context)                               \
  {                                                                                \
    if (auto create = Installed(text, &EngineRow::create)) return create(context); \
    return standin::Create(text);                                                  \
  }                                                                                \
  bool Destroy##Name()                                                             \
  {                                                                                \
    if (auto destroy = Installed(text, &EngineRow::destroy)) return destroy();     \
    return standin::Destroy(text);                                                 \
  }
BRENVIK_STAND_IN_ROW(SurfaceFactory, "surface factory")
BRENVIK_STAND_IN_ROW(SoftwareGraph, "software graph")
BRENVIK_STAND_IN_ROW(ImageDecoder, "image decoder")
BRENVIK_STAND_IN_ROW(TextSurfaceManager, "text-surface manager")
BRENVIK_STAND_IN_ROW(ModelEngine, "3D model engine")
BRENVIK_STAND_IN_ROW(CGManager, "CG manager")
BRENVIK_STAND_IN_ROW(SpriteEngine, "sprite engine")
BRENVIK_STAND_IN_ROW(SoundEngine, "sound engine")
BRENVIK_STAND_IN_ROW(Scene3DEngine, "3D engine")
BRENVIK_STAND_IN_ROW(PartsEngine, "parts engine")
BRENVIK_STAND_IN_ROW(ADVMessageEngine, "adventure message engine")
BRENVIK_STAND_IN_ROW(LogViewer, "log viewer")
BRENVIK_STAND_IN_ROW(ADVEngine, "adventure engine")
BRENVIK_STAND_IN_ROW(DebuggerAnalysisPlugin, "debugger analysis plug-in")
BRENVIK_STAND_IN_ROW(VariableViewerPlugin, "variable-viewer plug-in")
#undef BRENVIK_STAND_IN_ROW

// No definition set is ever open while the library is a stand-in: the clean-up step has
// nothing to release.
bool CreateEXWriterCleanup(const ComponentContext&) { return true; }
bool DestroyEXWriterCleanup() { return false; }

void EmptySoundDebugRows() {}

bool InitSoundEngine(IMainSystem* mainSystem) { return Init("sound engine", mainSystem); }
bool InitCGManager(IMainSystem* mainSystem) { return Init("CG manager", mainSystem); }
bool InitTextSurfaceManager(IMainSystem* mainSystem) { return Init("text-surface manager", mainSystem); }
bool InitSpriteEngine(IMainSystem* mainSystem) { return Init("sprite engine", mainSystem); }
bool InitPartsEngine(IMainSystem* mainSystem) { return Init("parts engine", mainSystem); }
bool OpenScenarioArchive(IMainSystem* mainSystem) { return Init("adventure engine", mainSystem); }

void* VolumeValancer() { return Object("sound engine"); }
void* ImageDecoderAddRef() { return Object("image decoder"); }
void* SoftwareGraph() { return Object("software graph"); }
void* SurfaceFactoryAddRef() { return Object("surface factory"); }
void* DrawPluginManagerAddRef() { return Object("3D engine"); }
void* ModelEngine() { return Object("3D model engine"); }

void TellSoundWindowActive(bool active)
{
  if (auto tell = Installed("sound engine", &EngineRow::windowActive)) tell(active);
}

void LoadDebugPlugins() {}
void ReleaseDebugPlugins() {}
void* AskDebugPlugins(const GUID&) { return nullptr; }

}  // namespace components
