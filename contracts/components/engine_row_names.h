#pragma once
// The names of the component order's engine rows. The executable installs an engine under
// one of these and the shell serves every row without one by a stand-in; a name outside
// this list makes the component creation fail at start-up. The names also label the rows
// in the order's record, so they keep their text.
#include <string_view>

// The engine rows as X(Name, "row name"), in the component order.
#define BRENVIK_ENGINE_ROWS(X)                           \
  X(SurfaceFactory, "surface factory")                   \
  X(SoftwareGraph, "software graph")                     \
  X(ImageDecoder, "image decoder")                       \
  X(TextSurfaceManager, "text-surface manager")          \
  X(ModelEngine, "3D model engine")                      \
  X(CGManager, "CG manager")                             \
  X(SpriteEngine, "sprite engine")                       \
  X(SoundEngine, "sound engine")                         \
  X(Scene3DEngine, "3D engine")                          \
  X(PartsEngine, "parts engine")                         \
  X(ADVMessageEngine, "adventure message engine")        \
  X(LogViewer, "log viewer")                             \
  X(ADVEngine, "adventure engine")                       \
  X(DebuggerAnalysisPlugin, "debugger analysis plug-in") \
  X(VariableViewerPlugin, "variable-viewer plug-in")

namespace contracts {

#define BRENVIK_ENGINE_ROW_NAME(Name, text) inline constexpr char k##Name##Row[] = text;
BRENVIK_ENGINE_ROWS(BRENVIK_ENGINE_ROW_NAME)
#undef BRENVIK_ENGINE_ROW_NAME

// Every row an engine may be installed under.
#define BRENVIK_ENGINE_ROW_VIEW(Name, text) std::string_view(k##Name##Row),
inline constexpr std::string_view kEngineRows[] = {BRENVIK_ENGINE_ROWS(BRENVIK_ENGINE_ROW_VIEW)};
#undef BRENVIK_ENGINE_ROW_VIEW

}  // namespace contracts
