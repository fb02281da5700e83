#include "app/assembly/debug_tools.h"

#include "app/library/log_install_libraries.h"
#include "contracts/folders/folder_interfaces.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/window/window_faces.h"
#include "devtools/host/debug_plugin.h"
#include "services/debugqueries/debug_queries.h"
#include "services/registry/interface_registry.h"
#include "shell/components/engine_rows.h"

namespace assembly {
namespace {

template <class Face>
Face* MainSystemFace(const GUID& guid)
{
  IMainSystem* main = korv40::mainsystem::GetMainSystem();
  return main ? static_cast<Face*>(main->GetInterface(&guid)) : nullptr;
}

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

// The program's one host, made at the first load and kept to the end of the run.
korv40::CDebugPlugin& Host()
{
  static korv40::CDebugPlugin host;
  return host;
}

bool Load(uintptr_t window)
{
  korv40::CDebugPlugin& host = Host();
  auto* path = MainSystemFace<IKorv4xPath>(guids::IKorv4xPath);
  host.Ports().gameFolder = path && path->GetGameFolder() ? path->GetGameFolder() : "";
  // The built-in tools (the source debugger, the variable viewer and the three viewer
  // bridges) add their makers to host.Ports().builtIns here as they are built; a tool
  // without one keeps an empty row.
  return host.LoadPlugins(window);
}

}  // namespace

void InstallDebugTools()
{
  using debugqueries::Register;
  Register("System_GetViewWidth", &System_GetViewWidth);
  Register("System_GetViewHeight", &System_GetViewHeight);
  Register("Log_GetSaveFolderName", &shelllibs::Log_GetSaveFolderName);

  components::DebugPluginHooks hooks;
  hooks.load = &Load;
  hooks.release = [] { Host().ReleasePlugins(); };
  hooks.ask = [](const GUID& guid) { return Host().GetInterface(&guid); };
  hooks.captions = [] { return Host().GetPluginCaptions(); };
  hooks.show = [](int row) { Host().ShowPlugin(row); };
  hooks.dispatch = [](uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Host().DispatchWindowMessage(window, message, wParam, lParam);
  };
  hooks.pump = [] { Host().PumpBridges(); };
  components::InstallDebugPluginHost(hooks);
}

}  // namespace assembly
