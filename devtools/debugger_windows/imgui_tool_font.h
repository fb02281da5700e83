#pragma once
// The tool windows' font: the Japanese gothic face at a pixel size with the Japanese set,
// the symbols and marks the rows use and general punctuation, built into the current
// ImGui context's atlas (replacing what it held) and uploaded to the current GL context;
// ImGui's own font when no face is found.
struct ImFont;

namespace debugger_windows {

ImFont* BuildToolFont(int pixelSize);

}  // namespace debugger_windows
