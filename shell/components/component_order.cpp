/*
 * Holds the table of engine components and walks it forwards to create and backwards to destroy.
 * CreateComponents first clears what an earlier run left, refuses to start if an engine was
 * installed under an unknown name, and stops at the first failing creator. Each destroyer reports
 * whether it released something, so DestroyComponents can run over a partly created or an empty
 * set. The small functions at the top adapt the registry, the random generators and the log sink
 * to the table's signatures.
 */
#include "shell/components/component_order.h"

#include "contracts/components/engine_row_names.h"
#include "foundation/math/random.h"
#include "foundation/report/report.h"
#include "services/registry/interface_registry.h"
#include "shell/components/data_file_rows.h"
#include "shell/components/engine_rows.h"
#include "shell/components/shell_components.h"
#include "shell/components/stand_ins.h"
#include "shell/desklibs/desk_components.h"

namespace components {
namespace {

OrderRecorder& Recorder()
{
  static OrderRecorder recorder;
  return recorder;
}

void Record(const std::string& event)
{
  // The recorder is optional; without this test an empty std::function would throw.
  if (Recorder()) Recorder()(event);
}

bool CreateRegistry(const ComponentContext& context)
{
  korv40::mainsystem::CreateInterfaceRegistry();
  korv40::mainsystem::CApp* app = korv40::mainsystem::GetInterfaceRegistry();
  if (!app) return false;
  // RegisterMainSystem returns a reference to the registry's slot, and the assignment fills it. As
  // this is the first row, the main system is registered before any later creator runs.
  app->RegisterMainSystem() = context.mainSystem;
  return true;
}

bool DestroyRegistry()
{
  if (!korv40::mainsystem::GetInterfaceRegistry()) return false;
  korv40::mainsystem::DestroyInterfaceRegistry();
  return true;
}

bool CreateRandom(const ComponentContext&) { return math::CreateRandomGenerators(); }

// Nothing is made here: the row's creation step only drops a sink still cached from before, and
// succeeds even when there was none.
bool ForgetLogSink(const ComponentContext&)
{
  report::ReleaseLogSink();
  return true;
}

bool ReleaseLogSink()
{
  // The cache is tested before the release, since the result must say whether there was anything
  // to release.
  if (!report::LogSinkCache()) return false;
  report::ReleaseLogSink();
  return true;
}

}  // namespace

// The position of a row is its creation order and, reversed, its destruction order, so inserting
// or moving one changes both. Every row needs a creator, because CreateComponents calls it without
// a null test; only the destroyer may be null.
const std::vector<ComponentStep>& ComponentSteps()
{
  static const std::vector<ComponentStep> steps = {
      {"interface registry", &CreateRegistry, &DestroyRegistry},
      {"definition readers", &CreateDefinitionReaders, &DestroyDefinitionReaders},
      {contracts::kSurfaceFactoryRow, &CreateSurfaceFactory, &DestroySurfaceFactory},
      {contracts::kSoftwareGraphRow, &CreateSoftwareGraph, &DestroySoftwareGraph},
      // The factory lives until the next creation replaces it.
      {"archive factory", &CreateArchiveFactory, nullptr},
      {contracts::kImageDecoderRow, &CreateImageDecoder, &DestroyImageDecoder},
      {contracts::kTextSurfaceManagerRow, &CreateTextSurfaceManager, &DestroyTextSurfaceManager},
      // The generators live until the process ends; creation replaces them.
      {"random generators", &CreateRandom, nullptr},
      {"system-service library", &CreateSystemServiceLibrary, &DestroySystemServiceLibrary},
      {"log sink", &ForgetLogSink, &ReleaseLogSink},
      {"message-skip store", &CreateMessageSkipStore, &DestroyMessageSkipStore},
      {contracts::kModelEngineRow, &CreateModelEngine, &DestroyModelEngine},
      {"text-input library", &CreateTextInputLibrary, &DestroyTextInputLibrary},
      {"PassRegister manager", &CreatePassRegister, &DestroyPassRegister},
      {"value-file library", &CreateValueFileLibrary, &DestroyValueFileLibrary},
      {"input engine", &CreateInputEngine, &DestroyInputEngine},
      {contracts::kCGManagerRow, &CreateCGManager, &DestroyCGManager},
      {contracts::kSpriteEngineRow, &CreateSpriteEngine, &DestroySpriteEngine},
      {contracts::kSoundEngineRow, &CreateSoundEngine, &DestroySoundEngine},
      {contracts::kScene3DEngineRow, &CreateScene3DEngine, &DestroyScene3DEngine},
      {contracts::kPartsEngineRow, &CreatePartsEngine, &DestroyPartsEngine},
      {contracts::kADVMessageEngineRow, &CreateADVMessageEngine, &DestroyADVMessageEngine},
      {"common save data", &CreateCommonSaveData, &DestroyCommonSaveData},
      {contracts::kLogViewerRow, &CreateLogViewer, &DestroyLogViewer},
      {"HTTP downloader", &desklibs::CreateHTTPDownloader, &desklibs::DestroyHTTPDownloader},
      {"clipboard", &desklibs::CreateClipboard, &desklibs::DestroyClipboard},
      {"text-file writer", &desklibs::CreateTextFileWriterCleanup, &desklibs::DestroyTextFileWriterCleanup},
      {contracts::kADVEngineRow, &CreateADVEngine, &DestroyADVEngine},
      {"definition writer", &CreateEXWriterCleanup, &DestroyEXWriterCleanup},
      {contracts::kDebuggerAnalysisPluginRow, &CreateDebuggerAnalysisPlugin, &DestroyDebuggerAnalysisPlugin},
      {contracts::kVariableViewerPluginRow, &CreateVariableViewerPlugin, &DestroyVariableViewerPlugin},
  };
  return steps;
}

bool CreateComponents(const ComponentContext& context)
{
  // This also releases what a creation that failed halfway left behind. It comes before the name
  // check, so a refused start leaves the old components destroyed as well.
  DestroyComponents();
  // An engine installed under a name no row has would leave its row to the stand-in.
  if (!UnknownEngineRows().empty()) {
    for (const std::string& name : UnknownEngineRows())
      DebugPrintLine(("no component row is named \"" + name + "\"").c_str());
    return false;
  }
  for (const ComponentStep& step : ComponentSteps()) {
    Record(std::string("create ") + step.name);
    // Rows created so far stay alive on failure. If the third creator fails, the first two remain
    // until DestroyComponents runs.
    if (!step.create(context)) return false;
  }
  return true;
}

void DestroyComponents()
{
  const auto& steps = ComponentSteps();
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    // A row without a destroyer, or whose destroyer found nothing, leaves no event. The release
    // has already happened when "destroy" is recorded, whereas "create" is recorded before its
    // creator runs.
    if (!it->destroy || !it->destroy()) continue;
    Record(std::string("destroy ") + it->name);
    // The comparison is by text, since both names are C strings and comparing them directly would
    // compare addresses. The debug rows are emptied only if the sound engine was really released,
    // and before the next row is destroyed.
    if (std::string_view(it->name) == contracts::kSoundEngineRow) {
      EmptySoundDebugRows();
      Record("empty sound debug rows");
    }
  }
}

void SetOrderRecorder(OrderRecorder recorder) { Recorder() = std::move(recorder); }

}  // namespace components
