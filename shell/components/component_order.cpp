#include "shell/components/component_order.h"

#include "foundation/math/random.h"
#include "foundation/report/report.h"
#include "shell/components/data_file_rows.h"
#include "shell/components/shell_components.h"
#include "shell/components/stand_ins.h"
#include "shell/desklibs/desk_components.h"
#include "shell/mainsystem/interface_registry.h"

namespace components {
namespace {

OrderRecorder& Recorder()
{
  static OrderRecorder recorder;
  return recorder;
}

void Record(const std::string& event)
{
  if (Recorder()) Recorder()(event);
}

bool CreateRegistry(const ComponentContext& context)
{
  mainsystem::CreateInterfaceRegistry();
  mainsystem::CApp* app = mainsystem::GetInterfaceRegistry();
  if (!app) return false;
  app->RegisterMainSystem() = context.mainSystem;
  return true;
}

bool DestroyRegistry()
{
  if (!mainsystem::GetInterfaceRegistry()) return false;
  mainsystem::DestroyInterfaceRegistry();
  return true;
}

bool CreateRandom(const ComponentContext&) { return math::CreateRandomGenerators(); }

bool ForgetLogSink(const ComponentContext&)
{
  report::ReleaseLogSink();
  return true;
}

bool ReleaseLogSink()
{
  if (!report::LogSinkCache()) return false;
  report::ReleaseLogSink();
  return true;
}

const char* const kSoundEngine = "sound engine";

}  // namespace

const std::vector<ComponentStep>& ComponentSteps()
{
  static const std::vector<ComponentStep> steps = {
      {"interface registry", &CreateRegistry, &DestroyRegistry},
      {"definition readers", &CreateDefinitionReaders, &DestroyDefinitionReaders},
      {"surface factory", &CreateSurfaceFactory, &DestroySurfaceFactory},
      {"software graph", &CreateSoftwareGraph, &DestroySoftwareGraph},
      // The factory lives until the next creation replaces it.
      {"archive factory", &CreateArchiveFactory, nullptr},
      {"image decoder", &CreateImageDecoder, &DestroyImageDecoder},
      {"text-surface manager", &CreateTextSurfaceManager, &DestroyTextSurfaceManager},
      // The generators live until the process ends; creation replaces them.
      {"random generators", &CreateRandom, nullptr},
      {"system-service library", &CreateSystemServiceLibrary, &DestroySystemServiceLibrary},
      {"log sink", &ForgetLogSink, &ReleaseLogSink},
      {"message-skip store", &CreateMessageSkipStore, &DestroyMessageSkipStore},
      {"3D model engine", &CreateModelEngine, &DestroyModelEngine},
      {"text-input library", &CreateTextInputLibrary, &DestroyTextInputLibrary},
      {"PassRegister manager", &CreatePassRegister, &DestroyPassRegister},
      {"value-file library", &CreateValueFileLibrary, &DestroyValueFileLibrary},
      {"input engine", &CreateInputEngine, &DestroyInputEngine},
      {"CG manager", &CreateCGManager, &DestroyCGManager},
      {"sprite engine", &CreateSpriteEngine, &DestroySpriteEngine},
      {kSoundEngine, &CreateSoundEngine, &DestroySoundEngine},
      {"3D engine", &CreateScene3DEngine, &DestroyScene3DEngine},
      {"parts engine", &CreatePartsEngine, &DestroyPartsEngine},
      {"adventure message engine", &CreateADVMessageEngine, &DestroyADVMessageEngine},
      {"common save data", &CreateCommonSaveData, &DestroyCommonSaveData},
      {"log viewer", &CreateLogViewer, &DestroyLogViewer},
      {"HTTP downloader", &desklibs::CreateHTTPDownloader, &desklibs::DestroyHTTPDownloader},
      {"clipboard", &desklibs::CreateClipboard, &desklibs::DestroyClipboard},
      {"text-file writer", &desklibs::CreateTextFileWriterCleanup, &desklibs::DestroyTextFileWriterCleanup},
      {"adventure engine", &CreateADVEngine, &DestroyADVEngine},
      {"definition writer", &CreateEXWriterCleanup, &DestroyEXWriterCleanup},
      {"debugger analysis plug-in", &CreateDebuggerAnalysisPlugin, &DestroyDebuggerAnalysisPlugin},
      {"variable-viewer plug-in", &CreateVariableViewerPlugin, &DestroyVariableViewerPlugin},
  };
  return steps;
}

bool CreateComponents(const ComponentContext& context)
{
  DestroyComponents();
  for (const ComponentStep& step : ComponentSteps()) {
    Record(std::string("create ") + step.name);
    if (!step.create(context)) return false;
  }
  return true;
}

void DestroyComponents()
{
  const auto& steps = ComponentSteps();
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    if (!it->destroy || !it->destroy()) continue;
    Record(std::string("destroy ") + it->name);
    if (it->name == kSoundEngine) {
      EmptySoundDebugRows();
      Record("empty sound debug rows");
    }
  }
}

void SetOrderRecorder(OrderRecorder recorder) { Recorder() = std::move(recorder); }

}  // namespace components
