#pragma once
// The script library "TextSurfaceManager": the program sets the current text style and
// asks for character widths.

namespace textsurface {

// Adds the library to the machine's binder. Called once at start-up, before the program
// is bound.
void RegisterScriptLibrary();

inline constexpr const char* kTextSurfaceFunctions[] = {
    "SetFontType", "SetFontSize", "SetFontColor", "SetBoldWeight", "SetEdgeWeight", "SetEdgeColor", "GetTextWidth",
};

}  // namespace textsurface
