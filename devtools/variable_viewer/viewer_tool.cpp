/*
 * Creates the viewer singleton with an ImGui window and gives the host a pump face, which on each
 * pass looks the window up again through GetApp, so it keeps no pointer to it.
 */
#include "devtools/variable_viewer/viewer_tool.h"

#include <memory>

#include "devtools/variable_viewer/imgui_viewer_window.h"

namespace variable_viewer {
namespace {

class CViewerPump final : public korv40::IBridgeMessages {
public:
  void OnWindowMessage(uint32_t, int64_t) override {}
  void Pump() override { PumpViewerWindow(); }
};

}  // namespace

void PumpViewerWindow()
{
  CViewerApp* app = GetApp();
  // The cast gives null for another kind of window, and such a viewer is not pumped.
  if (auto* window = app ? dynamic_cast<CImGuiViewerWindow*>(&app->Window()) : nullptr) window->Pump();
}

SViewerTool MakeViewerTool()
{
  static CViewerPump pump;
  SViewerPorts ports;
  ports.window = std::make_unique<CImGuiViewerWindow>();
  CreateApp(std::move(ports));
  CViewerApp* app = GetApp();
  app->AddRef();
  return {app, &pump};
}

}  // namespace variable_viewer
