#include <gtest/gtest.h>

#include "devtools/debugger/app.h"
#include "devtools/debugger_windows/debugger_tool.h"
#include "devtools/debugger_windows/imgui_debugger_window.h"

using namespace debugger_windows;

namespace {

// The host's tool is the single debugger with the desktop window; the host's reference and
// the single instance's are separate, and the pump reaches the window.
TEST(DebuggerTool, IsTheSingleDebuggerWithTheDesktopWindow)
{
  const SDebuggerTool tool = MakeDebuggerTool();
  ASSERT_NE(tool.plugin, nullptr);
  ASSERT_NE(tool.pump, nullptr);
  EXPECT_EQ(tool.plugin, static_cast<korv40::IHelvoDebugPlugin*>(debugger::GetApp()));
  EXPECT_NE(dynamic_cast<CImGuiDebuggerWindow*>(&debugger::GetApp()->Window()), nullptr);
  EXPECT_FALSE(tool.plugin->Init());  // no main system here
  tool.pump->Pump();                  // no window: nothing happens
  tool.plugin->Release();
  ASSERT_NE(debugger::GetApp(), nullptr);
  debugger::DestroyApp();
  EXPECT_EQ(debugger::GetApp(), nullptr);
  PumpDebuggerWindow();
}

}  // namespace
