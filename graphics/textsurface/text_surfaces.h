#pragma once
// The process-wide text surface manager, the current text style and the dash creater,
// alive from CreateTextSurfaceManager to DestroyTextSurfaceManager. Other engines fill
// the current style and then ask for characters; every request uses the style as it is
// at that moment. Entry thread only.
#include <string_view>

#include "contracts/folders/folder_interfaces.h"
#include "contracts/graphics/graph.h"
#include "contracts/graphics/surface.h"
#include "contracts/startup/ini_interfaces.h"
#include "graphics/textsurface/text_style.h"

namespace textsurface {
class CTextSurfaceManager;
}

// Replaces the three objects with new ones (default style); true.
bool CreateTextSurfaceManager();
// Deletes the dash creater, the style and the manager (releasing every cached picture).
void DestroyTextSurfaceManager();
// The engine start-up step: the font pack becomes the game folder + the program name
// without its extension + "Font.fnl" (opened on first use), and the factory and renderer
// are handed on. False when the manager or any of the four objects is missing.
bool InitTextSurfaceManager(IKorv40Ini2* ini, IKorv4xPath* path, ISurfaceFactory* factory, IGraph* graph);

// Null outside the manager's lifetime.
textsurface::CTextSurfaceManager* GetTextSurfaceManager();
textsurface::CTextSurfaceProperty* GetCurrentTextStyle();

// Colours of the current style: each part clamped to 0..255, alpha 255.
void SetTextColor(int r, int g, int b);
void SetTextEdgeColor(int r, int g, int b);
// The picture of one character in the current style, with a reference for the caller;
// null on failure or without a manager.
ISurface* GetTextSurface(std::string_view text);
// The advance width of a character in a style; see CTextSurfaceCreater::GetTextWidth.
bool GetTextWidth(const textsurface::CTextSurfaceProperty& style, std::string_view text, int& width);
// The dash bar of width x height in the current style, or null.
ISurface* CreateDashSurface(int width, int height);
