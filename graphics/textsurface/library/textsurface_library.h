#pragma once
// The script library "TextSurfaceManager": the program sets the current text style of the
// bound text surfaces and asks for character widths.

namespace textsurface {

class CTextSurfaces;

// The text surfaces the library's calls work on (borrowed; null: none, then the setters do
// nothing and widths fail with 0).
void BindTextSurfaces(CTextSurfaces* surfaces);

// Adds the library to the machine's binder. Called once at start-up, before the program
// is bound.
void RegisterScriptLibrary();

inline constexpr const char* kTextSurfaceFunctions[] = {
    "SetFontType", "SetFontSize", "SetFontColor", "SetBoldWeight", "SetEdgeWeight", "SetEdgeColor", "GetTextWidth",
};

}  // namespace textsurface
