/*
 * Puts the debug plug-in host behind the shell's debug hooks. Loading fills the host's table of
 * built-in tools with makers keyed by tool name, then lets the host load its plug-ins; the other
 * hooks forward to that same host. Viewer bridges are wrapped in one adapter class so that the
 * host can treat them as plug-ins and as receivers of messages and pump turns.
 */
#include "app/assembly/debug_tools.h"

#include "app/assembly/parts_rows.h"

#include <memory>
#include <string>

#include "app/library/log_install_libraries.h"
#include "contracts/folders/folder_interfaces.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/window/window_faces.h"
#include "devtools/bridges/viewer_bridge.h"
#include "devtools/debugger_windows/debugger_tool.h"
#include "devtools/debugger_windows/debugger_window_model.h"
#include "devtools/host/debug_plugin.h"
#include "devtools/host/zd_log.h"
#include "devtools/variable_viewer/viewer_app.h"
#include "devtools/variable_viewer/viewer_tool.h"
#include "foundation/common/ref_forms.h"
#include "parts/library/debug_queries.h"
#include "services/debugqueries/debug_queries.h"
#include "services/registry/interface_registry.h"
#include "shell/components/engine_rows.h"

namespace assembly {
namespace {

// Null when there is no main system yet or it does not answer for the guid. The cast from an
// untyped pointer is unchecked, so Face must be the interface the guid names.
template <class Face>
Face* MainSystemFace(const GUID& guid)
{
  IMainSystem* main = korv40::mainsystem::GetMainSystem();
  return main ? static_cast<Face*>(main->GetInterface(&guid)) : nullptr;
}

// Gives the base width, or 0 while the main window cannot be reached.
int System_GetViewWidth()
{
  auto* window = MainSystemFace<IMainWindow>(guids::IMainWindow);
  return window ? window->GetBaseWidth() : 0;
}

int System_GetViewHeight()
{
  auto* window = MainSystemFace<IMainWindow>(guids::IMainWindow);
  return window ? window->GetBaseHeight() : 0;
}

// A viewer bridge as a tool of the host: its menu row, and the window messages and pump
// turns the host hands the bridge rows. The log viewer's tool also owns the output log,
// which it answers for the log's interface and writes the viewer's image from.
class CBridgeTool final : public common::CPlainRefCount<korv40::IHelvoDebugPlugin>, public korv40::IBridgeMessages {
public:
  explicit CBridgeTool(korv40::CZdLog* log = nullptr) : m_log(log) {}
  void Attach(std::unique_ptr<bridges::IViewerBridge> bridge) { m_bridge = std::move(bridge); }

  // False when no bridge was attached. The methods below use the bridge without a null check, so
  // the tool may be used only after Attach was given one.
  bool Init() override { return m_bridge != nullptr; }
  bool Show() override { return m_bridge->Show(); }
  bool Close() override { return m_bridge->Close(); }
  const char* GetMenuCaption() override { return m_bridge->GetMenuCaption(); }
  // Answers for the output log alone, and only in a tool made with a log; a null guid or another
  // interface gives null. No reference is added here for the caller.
  void* GetInterface(const GUID* guid) override
  {
    return m_log && guid && *guid == IID_IOutputLog ? static_cast<IOutputLog*>(m_log) : nullptr;
  }
  void OnWindowMessage(uint32_t message, int64_t lParam) override { m_bridge->Forward(message, lParam); }
  void Pump() override { m_bridge->Pump(); }

private:
  ~CBridgeTool()
  {
    if (m_log) m_log->Release();
  }

  // Null except in the log viewer's tool; the destructor gives back the reference held here.
  korv40::CZdLog* m_log;
  std::unique_ptr<bridges::IViewerBridge> m_bridge;
};

// The same object fills both fields: once as the plug-in, once as the receiver of messages and
// pump turns.
korv40::CDebugPlugin::SBuiltIn BridgeTool(std::unique_ptr<bridges::IViewerBridge> bridge, korv40::CZdLog* log = nullptr)
{
  auto* tool = new CBridgeTool(log);
  tool->Attach(std::move(bridge));
  return {tool, tool};
}

// Each maker copies the folder, so it can run after this call has returned. Assigning by name
// means a second load replaces the makers instead of adding to them.
void InstallBridgeMakers(korv40::CDebugPlugin::SPorts& ports, const std::string& gameFolder)
{
  // The parts engine is looked up at each call, so the viewer follows it when its row is destroyed
  // or created again.
  ports.builtIns["ZdNewParts"] = [gameFolder](uintptr_t) {
    return BridgeTool(bridges::MakePartsBridge(gameFolder, [] { return PartsEngine(); }));
  };
  ports.builtIns["ZdNewSound"] = [gameFolder](uintptr_t) { return BridgeTool(bridges::MakeSoundBridge(gameFolder)); };
  ports.builtIns["ZdNewLogViewer"] = [gameFolder](uintptr_t) {
    auto* log = new korv40::CZdLog;
    // Captures the log without taking a reference; the tool made below owns both the log's
    // reference and the bridge that holds this callback.
    auto writeLog = [log](int64_t, fileimage::CFileImageMaker& out) {
      const std::vector<uint8_t> image = log->WriteImage();
      out.WriteBytes(image.data(), static_cast<int>(image.size()));
      return true;
    };
    return BridgeTool(bridges::MakeLogBridge(gameFolder, writeLog), log);
  };
}

// The program's one host, made at the first load and kept to the end of the run.
korv40::CDebugPlugin& Host()
{
  static korv40::CDebugPlugin host;
  return host;
}

// Sets the folder, the makers and the variable jump before LoadPlugins, so that they are in place
// when the host starts its tools.
bool Load(uintptr_t window)
{
  korv40::CDebugPlugin& host = Host();
  auto* path = MainSystemFace<IKorv4xPath>(guids::IKorv4xPath);
  // The folder stays empty when the path service or its answer is null, which keeps a null pointer
  // out of the string. It must be set before the next call, whose makers copy it.
  host.Ports().gameFolder = path && path->GetGameFolder() ? path->GetGameFolder() : "";
  InstallBridgeMakers(host.Ports(), host.Ports().gameFolder);
  host.Ports().builtIns["ZdAnalysis"] = [](uintptr_t) {
    const debugger_windows::SDebuggerTool tool = debugger_windows::MakeDebuggerTool();
    return korv40::CDebugPlugin::SBuiltIn{tool.plugin, tool.pump};
  };
  host.Ports().builtIns["ZdVariable"] = [](uintptr_t) {
    const variable_viewer::SViewerTool tool = variable_viewer::MakeViewerTool();
    return korv40::CDebugPlugin::SBuiltIn{tool.plugin, tool.pump};
  };
  // The debugger's double click on a variable opens it in the viewer.
  debugger_windows::SetVariableJump([](int page, int index) { variable_viewer::ShowVariable(page, index); });
  return host.LoadPlugins(window);
}

}  // namespace

void InstallDebugTools()
{
  using debugqueries::Register;
  Register("System_GetViewWidth", &System_GetViewWidth);
  Register("System_GetViewHeight", &System_GetViewHeight);
  Register("Log_GetSaveFolderName", &shelllibs::Log_GetSaveFolderName);
  parts::library::RegisterDebugQueries();

  // Every hook reaches the host through Host(), so whichever runs first makes it.
  components::DebugPluginHooks hooks;
  hooks.load = &Load;
  hooks.release = [] { Host().ReleasePlugins(); };
  hooks.ask = [](const GUID& guid) { return Host().GetInterface(&guid); };
  hooks.captions = [] { return Host().GetPluginCaptions(); };
  hooks.show = [](int row) { Host().ShowPlugin(row); };
  hooks.dispatch = [](uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Host().DispatchWindowMessage(window, message, wParam, lParam);
  };
  // The host gives every tool with a pump its turn: the debugger's and the variable
  // viewer's windows and the viewer bridges.
  hooks.pump = [] { Host().PumpTools(); };
  components::InstallDebugPluginHost(hooks);
}

}  // namespace assembly
