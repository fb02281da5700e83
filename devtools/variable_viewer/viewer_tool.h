#pragma once
// The variable viewer as a built-in tool of the debug plug-in host: the viewer (the single
// instance) with its ImGui window, and the face through which the host's pump drives it.
#include "devtools/host/helvo_debug_plugin.h"

namespace variable_viewer {

struct SViewerTool {
  // One reference for the host's row; the single instance keeps its own.
  korv40::IHelvoDebugPlugin* plugin = nullptr;
  korv40::IBridgeMessages* pump = nullptr;
};

// Replaces the single instance by a new viewer with the desktop window.
SViewerTool MakeViewerTool();
// One pass of the viewer window's pump (nothing without a viewer or window).
void PumpViewerWindow();

}  // namespace variable_viewer
