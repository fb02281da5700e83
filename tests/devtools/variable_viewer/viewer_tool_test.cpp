#include <gtest/gtest.h>

#include "devtools/variable_viewer/imgui_viewer_window.h"
#include "devtools/variable_viewer/viewer_tool.h"

using namespace variable_viewer;

namespace {

// The host's tool is the single viewer with the desktop window; the host's reference and
// the single instance's are separate, and the pump reaches the window.
TEST(VariableViewerTool, IsTheSingleViewerWithTheDesktopWindow)
{
  const SViewerTool tool = MakeViewerTool();
  ASSERT_NE(tool.plugin, nullptr);
  ASSERT_NE(tool.pump, nullptr);
  EXPECT_EQ(tool.plugin, static_cast<korv40::IHelvoDebugPlugin*>(GetApp()));
  EXPECT_NE(dynamic_cast<CImGuiViewerWindow*>(&GetApp()->Window()), nullptr);
  EXPECT_FALSE(tool.plugin->Init());  // no main system here
  EXPECT_FALSE(tool.plugin->Show());  // nor a group file
  tool.pump->Pump();                  // no window: nothing happens
  tool.plugin->Release();
  ASSERT_NE(GetApp(), nullptr);
  DestroyApp();
  EXPECT_EQ(GetApp(), nullptr);
  PumpViewerWindow();
}

}  // namespace
