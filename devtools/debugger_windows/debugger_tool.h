#pragma once
// The source debugger as a built-in tool of the debug plug-in host: the debugger
// application (the single instance) with its ImGui main window, and the face through which
// the host's pump (the game's message pump and the machine's halt loop) drives the window.
#include "devtools/host/helvo_debug_plugin.h"

namespace debugger_windows {

struct SDebuggerTool {
  // One reference for the host's row; the single instance keeps its own.
  korv40::IHelvoDebugPlugin* plugin = nullptr;
  korv40::IBridgeMessages* pump = nullptr;
};

// Replaces the single instance by a new debugger with the desktop window.
SDebuggerTool MakeDebuggerTool();
// One pass of the debugger window's pump (nothing without a debugger or window).
void PumpDebuggerWindow();

}  // namespace debugger_windows
