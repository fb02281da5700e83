/*
 * Creates the debugger app with its ImGui window and returns it with a pump that forwards to
 * whichever window the app currently has.
 */
#include "devtools/debugger_windows/debugger_tool.h"

#include <memory>
#include <string>

#include "devtools/debugger/app.h"
#include "devtools/debugger_windows/imgui_debugger_window.h"

namespace debugger_windows {
namespace {

class CWindowPump final : public korv40::IBridgeMessages {
public:
  void OnWindowMessage(uint32_t, int64_t) override {}
  void Pump() override { PumpDebuggerWindow(); }
};

}  // namespace

void PumpDebuggerWindow()
{
  debugger::CApp* app = debugger::GetApp();
  // Does nothing when there is no app or its window is of another class.
  if (auto* window = app ? dynamic_cast<CImGuiDebuggerWindow*>(&app->Window()) : nullptr) window->Pump();
}

SDebuggerTool MakeDebuggerTool()
{
  static CWindowPump pump;
  auto window = std::make_unique<CImGuiDebuggerWindow>();
  // The app's ports take ownership below, so this plain pointer is kept for the folder callback
  // and Bind.
  CImGuiDebuggerWindow* shown = window.get();
  debugger::SAppPorts ports;
  ports.window = std::move(window);
  ports.chooseFolder = [shown](std::string& folder) { return shown->TakeChosenFolder(folder); };
  CreateApp(std::move(ports));
  debugger::CApp* app = debugger::GetApp();
  shown->Bind(app);
  // Takes a reference for the caller, who receives the app as a plain pointer.
  app->AddRef();
  return {app, &pump};
}

}  // namespace debugger_windows
