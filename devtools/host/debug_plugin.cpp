/*
 * Hosts the debug tools, each in a numbered row. LoadPlugins opens the tool library, fills rows
 * with the built-in tools and then with those the library creates, and last registers the query
 * functions with the library; the first failure is told to the user and ends the load. Afterwards
 * window messages, pumping, captions, showing and interface lookups work on the rows and pass over
 * empty ones. ReleasePlugins undoes it all, tools first and library last, and also runs from the
 * destructor.
 */
#include "devtools/host/debug_plugin.h"

#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/format/format.h"
#include "services/debugqueries/debug_queries.h"
#include "services/usernotice/message_boxes.h"

namespace korv40 {

// RegisterQueries looks up and registers each entry under exactly this spelling. The size has to
// follow the list: with fewer than 93 names the array would still compile and end in null
// pointers.
const std::array<const char*, 93> kDebugQueryNames = {
    "System_GetViewWidth",
    "System_GetViewHeight",
    "Log_GetSaveFolderName",
    "Parts_UpdatePartsNumberList",
    "Parts_GetNumofParts",
    "Parts_GetPartsNumber",
    "Parts_GetNumofSprite",
    "Parts_GetSpriteNumber",
    "Parts_GetSpriteSurface",
    "Parts_GetSpriteX",
    "Parts_GetSpriteY",
    "Parts_GetSpriteZ",
    "Parts_GetSpriteWidth",
    "Parts_GetSpriteHeight",
    "Parts_GetSpriteAlpha",
    "Parts_GetSpriteFilterType",
    "Parts_IsSpriteShow",
    "Parts_ExistsSpriteAMap",
    "Parts_IsExist",
    "Parts_GetControllerID",
    "Parts_GetControllerLength",
    "Parts_GetComponentType",
    "Parts_GetComponentPosX",
    "Parts_GetComponentPosY",
    "Parts_GetComponentPosZ",
    "Parts_GetComponentOriginPosMode",
    "Parts_GetPartsWidth",
    "Parts_GetPartsHeight",
    "Parts_IsComponentShow",
    "Parts_IsComponentMessageWindowShowLink",
    "Parts_GetComponentAlpha",
    "Parts_GetComponentAddColorR",
    "Parts_GetComponentAddColorG",
    "Parts_GetComponentAddColorB",
    "Parts_GetComponentMulColorR",
    "Parts_GetComponentMulColorG",
    "Parts_GetComponentMulColorB",
    "Parts_GetComponentDrawFilter",
    "Parts_GetComponentMagX",
    "Parts_GetComponentMagY",
    "Parts_GetComponentRotateX",
    "Parts_GetComponentRotateY",
    "Parts_GetComponentRotateZ",
    "Parts_GetComponentAlphaClipper",
    "Parts_GetOnCursorShowLinkPartsNumber",
    "Parts_GetComponentSpeedupRateByMessageSkip",
    "Parts_NumofChild",
    "Parts_GetChild",
    "Parts_GetPartsPassCursor",
    "Parts_GetPartsClickable",
    "Parts_GetSoundName",
    "Parts_IsPartsPixelDecide",
    "Parts_GetPartsCGName",
    "Parts_GetPartsCGDeform",
    "Parts_NumofLoopCGCGList",
    "Parts_GetLoopCGCGName",
    "Parts_GetLoopCGTimeParCG",
    "Parts_GetPartsDecoratedText",
    "Parts_GetPartsDecoratedTextFont",
    "Parts_GetPartsFont",
    "Parts_GetTextCharSpace",
    "Parts_GetTextLineSpace",
    "Parts_GetHGaugeCG",
    "Parts_GetHGaugeNumerator",
    "Parts_GetHGaugeDenominator",
    "Parts_GetVGaugeCG",
    "Parts_GetVGaugeNumerator",
    "Parts_GetVGaugeDenominator",
    "Parts_GetNumeralCGName",
    "Parts_GetNumeralCGNumberWidth",
    "Parts_GetNumeralNumber",
    "Parts_IsNumeralShowComma",
    "Parts_GetNumeralSpace",
    "Parts_GetNumeralCGType",
    "Parts_GetPartsCGDetectionCGName",
    "Parts_GetPartsFlatName",
    "Parts_IsPartsFlatEnd",
    "Parts_IsPartsFlatStop",
    "Parts_GetPartsFlatCurrentFrameNumber",
    "Parts_GetPartsFlatEndFrame",
    "Parts_GetPartsConstructionProcessCount",
    "Parts_GetPartsConstructionProcess",
    "Sound_UpdateList",
    "Sound_GetNumofSound",
    "Sound_IsLowLevel",
    "Sound_GetID",
    "Sound_GetSoundName",
    "Sound_GetGroup",
    "Sound_IsPlay",
    "Sound_GetVolume",
    "Sound_GetPlayPos",
    "Sound_GetLength",
    "Sound_GetParentGroup",
};

namespace {

// The tools of the program, in the order they take their rows.
constexpr const char* kBuiltInNames[] = {"ZdAnalysis", "ZdVariable", "ZdNewParts", "ZdNewLogViewer", "ZdNewSound"};
// These take their rows after the five built-in names, which use one row each even when not made,
// so "ZdLogViewer" gets row 5.
constexpr const char* kLibraryToolNames[] = {"ZdLogViewer", "ZdParts", "ZdSound"};
// The tools whose rows get the private window messages.
bool IsViewerBridge(const std::string& name)
{
  return name == "ZdNewParts" || name == "ZdNewLogViewer" || name == "ZdNewSound";
}

}  // namespace

CDebugPlugin::CDebugPlugin() : CDebugPlugin(SPorts{}) {}

CDebugPlugin::CDebugPlugin(SPorts ports) : m_ports(std::move(ports)) {}

// Also cleans up after a failed load, since LoadPlugins leaves the rows it has filled in place.
CDebugPlugin::~CDebugPlugin() { ReleasePlugins(); }

void CDebugPlugin::Tell(const std::string& text) const
{
  if (m_ports.tell) {
    m_ports.tell(text);
  } else {
    usernotice::ShowMessageBox(text);
  }
}

// With "/game" or "/game/" as the native folder and "VaRudava" as the name, this gives
// "/game/Zd/VaRudava.so". An empty folder gives a relative path, which LoadPlugins refuses.
std::string CDebugPlugin::ToolPath(const std::string& name) const
{
  std::string folder = filesystem::ToNative(m_ports.gameFolder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + "Zd/" + name + ".so";
}

bool CDebugPlugin::LoadPlugins(uintptr_t window)
{
  // Overwrites the rows without closing their tools, so a host that is already loaded needs
  // ReleasePlugins first.
  m_entries.assign(kRows, SEntry{});
  m_count = 0;

  // Only the game's own folder: a relative folder would put the loader's search in charge.
  const std::string libraryPath = ToolPath("VaRudava");
  if (libraryPath.empty() || libraryPath[0] != '/' || !m_library.Open(libraryPath)) {
    Tell(common::SJIS("VaRudava.dllの読み込みに失敗しました"));
    return false;
  }
  // Bound before any tool is made, so a library without this export fails with no rows taken.
  CreatePluginExport create = nullptr;
  if (!m_library.Bind(create, "CreatePlugin")) {
    Tell(common::SJIS("VaRudava.dll内にCreatePlugin関数が見つかりませんでした"));
    return false;
  }
  for (const char* name : kBuiltInNames) {
    if (!AddBuiltInPlugin(name, window)) return false;
  }
  for (const char* name : kLibraryToolNames) {
    if (!AddDllPlugin(name, create)) return false;
  }
  // Registration comes last: while the tools run their Init, the library does not yet have this
  // host's query functions.
  RegisterFuncExport registerFunc = nullptr;
  if (!m_library.Bind(registerFunc, "RegisterFunc")) {
    Tell(common::SJIS("VaRudava.dll内にRegisterFunc関数が見つかりませんでした"));
    return false;
  }
  return RegisterQueries(registerFunc);
}

// Hands out rows in order and never takes one back, even when the tool then fails. The limit check
// keeps the returned index inside the table, which has kRows entries.
int CDebugPlugin::TakeRow()
{
  if (m_count >= kRows) {
    Tell(Format(common::SJIS("%d個以上のデバッグプラグインＤＬＬは読み込めません"), m_count));
    return -1;
  }
  return m_count++;
}

bool CDebugPlugin::AddBuiltInPlugin(const char* name, uintptr_t window)
{
  const int row = TakeRow();
  if (row < 0) return false;
  const auto maker = m_ports.builtIns.find(name);
  // A tool this program does not make (yet) keeps its row empty, with no caption, and the
  // tools after it still load.
  if (maker == m_ports.builtIns.end() || !maker->second) return true;
  const SBuiltIn made = maker->second(window);
  if (!made.plugin) {
    Tell(Format(common::SJIS("【 %s 】のCreatePlugin関数が失敗しました"), name));
    return false;
  }
  SEntry& entry = m_entries[row];
  // Stored before Init runs, so that a tool whose Init fails is still closed and released by
  // ReleasePlugins.
  entry.plugin = made.plugin;
  // Every built-in tool with a pump gets its turn (the debugger's window draws in it); the
  // game window's messages go to the viewer bridges only.
  entry.bridge = made.bridge;
  if (IsViewerBridge(name) && made.bridge) {
    IBridgeMessages* bridge = made.bridge;
    // The handler captures the bridge pointer itself, not the row, and passes on only the message
    // and lParam, widened to 64 bits; the window and wParam are dropped.
    entry.handler = [bridge](uintptr_t, uint32_t message, uintptr_t, intptr_t lParam) {
      bridge->OnWindowMessage(message, static_cast<int64_t>(lParam));
    };
  }
  return InitRow(row, name);
}

// The library gets the tool's full path and returns the tool, or null on failure. Such a row has
// no bridge and no handler, so messages and pumping pass it by.
bool CDebugPlugin::AddDllPlugin(const char* name, CreatePluginExport create)
{
  const int row = TakeRow();
  if (row < 0) return false;
  IHelvoDebugPlugin* plugin = create(ToolPath(name).c_str());
  if (!plugin) {
    Tell(Format(common::SJIS("【 %s 】のCreatePlugin関数が失敗しました"), name));
    return false;
  }
  m_entries[row].plugin = plugin;
  return InitRow(row, name);
}

bool CDebugPlugin::InitRow(int row, const char* name)
{
  if (m_entries[row].plugin->Init()) return true;
  Tell(Format(common::SJIS("【 %s 】の初期化に失敗しました"), name));
  return false;
}

bool CDebugPlugin::RegisterQueries(RegisterFuncExport registerFunc)
{
  for (const char* name : kDebugQueryNames) {
    // A findQuery port replaces the built-in lookup entirely: a null from it skips the name and
    // does not fall back to FindFunc.
    DebugQueryFunction function = m_ports.findQuery ? m_ports.findQuery(name) : debugqueries::FindFunc(name);
    // An engine that is not part of this program has nothing to offer under its names.
    if (!function) continue;
    // Only the low byte of the result decides: 0x1200 counts as refused, 0x1201 as accepted. The
    // first refusal ends the load; names registered before it stay until UnregisterAll.
    if ((registerFunc(name, function) & 0xFF) == 0) {
      Tell(Format(common::SJIS("VaRudava.dllに対する【%s】関数登録に失敗しました"), name));
      return false;
    }
  }
  return true;
}

// The library's tools came from its CreatePlugin, so they must be closed and released before the
// library is. A second call finds the rows already null and skips them.
void CDebugPlugin::ReleasePlugins()
{
  for (SEntry& entry : m_entries) {
    if (IHelvoDebugPlugin* plugin = entry.plugin) {
      plugin->Close();
      plugin->Release();
      // Only the plugin pointer is cleared; the bridge and handler stay behind in the row.
      // DispatchWindowMessage and PumpBridges therefore test the plugin before using either.
      entry.plugin = nullptr;
    }
  }
  // Without an open library there are no registrations to undo.
  if (!m_library.IsOpen()) return;
  UnregisterAllExport unregisterAll = nullptr;
  if (m_library.Bind(unregisterAll, "UnregisterAll")) {
    unregisterAll();
  } else {
    Tell(common::SJIS("VaRudava.dll内にUnregisterAll関数が見つかりませんでした"));
  }
  // Reached even when UnregisterAll is missing; that case is only reported.
  m_library.Close();
}

void CDebugPlugin::DispatchWindowMessage(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
  if (message < kFirstForwardedMessage || message > kLastForwardedMessage) return;
  // Goes by index and reads the size anew each turn, so a handler that changes the table does not
  // leave a stale iterator.
  for (size_t i = 0; i < m_entries.size(); ++i) {
    // A copy: the handler may reach back into the host.
    Handler handler = m_entries[i].handler;
    if (m_entries[i].plugin && handler) handler(window, message, wParam, lParam);
  }
}

void CDebugPlugin::PumpBridges()
{
  for (SEntry& entry : m_entries) {
    // Unlike messages, this reaches every built-in tool that came with a bridge, "ZdAnalysis"
    // included.
    if (entry.plugin && entry.bridge) entry.bridge->Pump();
  }
}

std::string CDebugPlugin::GetPluginCaption(int index) const
{
  if (index < 0 || index >= static_cast<int>(m_entries.size()) || !m_entries[index].plugin) return "";
  const char* caption = m_entries[index].plugin->GetMenuCaption();
  // A null caption becomes an empty string, the same answer as for an empty row or an index out of
  // range.
  return caption ? caption : "";
}

std::vector<std::string> CDebugPlugin::GetPluginCaptions() const
{
  std::vector<std::string> captions;
  // Empty rows are listed too, so a caption's position is the index that ShowPlugin takes.
  for (int i = 0; i < m_count; ++i) captions.push_back(GetPluginCaption(i));
  return captions;
}

void CDebugPlugin::ShowPlugin(int index)
{
  if (index < 0 || index >= static_cast<int>(m_entries.size()) || !m_entries[index].plugin) return;
  m_entries[index].plugin->Show();
}

void* CDebugPlugin::GetInterface(const GUID* guid) const
{
  for (const SEntry& entry : m_entries) {
    if (!entry.plugin) continue;
    // The first row that answers wins, so built-in tools come before the library's.
    if (void* face = entry.plugin->GetInterface(guid)) return face;
  }
  return nullptr;
}

}  // namespace korv40
