#include "shell/components/stand_ins.h"

#include <map>
#include <set>

namespace standin {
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

}  // namespace standin

namespace components {

#define BRENVIK_STAND_IN_ROW(Name, text)                                       \
  bool Create##Name(const ComponentContext&) { return standin::Create(text); } \
  bool Destroy##Name() { return standin::Destroy(text); }
BRENVIK_STAND_IN_ROW(SurfaceFactory, "surface factory")
BRENVIK_STAND_IN_ROW(SoftwareGraph, "software graph")
BRENVIK_STAND_IN_ROW(ImageDecoder, "image decoder")
BRENVIK_STAND_IN_ROW(TextSurfaceManager, "text-surface manager")
BRENVIK_STAND_IN_ROW(SystemServiceLibrary, "system-service library")
BRENVIK_STAND_IN_ROW(ModelEngine, "3D model engine")
BRENVIK_STAND_IN_ROW(TextInputLibrary, "text-input library")
BRENVIK_STAND_IN_ROW(PassRegister, "PassRegister manager")
BRENVIK_STAND_IN_ROW(ValueFileLibrary, "value-file library")
BRENVIK_STAND_IN_ROW(CGManager, "CG manager")
BRENVIK_STAND_IN_ROW(SpriteEngine, "sprite engine")
BRENVIK_STAND_IN_ROW(SoundEngine, "sound engine")
BRENVIK_STAND_IN_ROW(Scene3DEngine, "3D engine")
BRENVIK_STAND_IN_ROW(PartsEngine, "parts engine")
BRENVIK_STAND_IN_ROW(ADVMessageEngine, "adventure message engine")
BRENVIK_STAND_IN_ROW(LogViewer, "log viewer")
BRENVIK_STAND_IN_ROW(HTTPDownloader, "HTTP downloader")
BRENVIK_STAND_IN_ROW(Clipboard, "clipboard")
BRENVIK_STAND_IN_ROW(ADVEngine, "adventure engine")
BRENVIK_STAND_IN_ROW(DebuggerAnalysisPlugin, "debugger analysis plug-in")
BRENVIK_STAND_IN_ROW(VariableViewerPlugin, "variable-viewer plug-in")
#undef BRENVIK_STAND_IN_ROW

// No text-file writer or definition set is ever open while the libraries are stand-ins:
// the clean-up steps have nothing to release.
bool CreateTextFileWriterCleanup(const ComponentContext&) { return true; }
bool DestroyTextFileWriterCleanup() { return false; }
bool CreateEXWriterCleanup(const ComponentContext&) { return true; }
bool DestroyEXWriterCleanup() { return false; }

void EmptySoundDebugRows() {}

bool InitSoundEngine() { return standin::InitResult("sound engine"); }
bool InitCGManager() { return standin::InitResult("CG manager"); }
bool InitTextSurfaceManager() { return standin::InitResult("text-surface manager"); }
bool InitSpriteEngine() { return standin::InitResult("sprite engine"); }
bool InitPartsEngine() { return standin::InitResult("parts engine"); }
bool OpenScenarioArchive() { return standin::InitResult("adventure engine"); }

void* VolumeValancer() { return nullptr; }
void* ImageDecoderAddRef() { return nullptr; }
void* SoftwareGraph() { return nullptr; }
void* SurfaceFactoryAddRef() { return nullptr; }
void* DrawPluginManagerAddRef() { return nullptr; }
void* ModelEngine() { return nullptr; }

void LoadDebugPlugins() {}
void ReleaseDebugPlugins() {}
void* AskDebugPlugins(const GUID&) { return nullptr; }

}  // namespace components
