#pragma once
// One engine's text surfaces: the character cache, the current text style and the dash
// creater. Other engines fill the current style and then ask for characters; every
// request uses the style as it is at that moment. The program's assembly owns one and
// hands it to what draws text; tests make their own. Entry thread only.
#include <string_view>

#include "contracts/folders/folder_interfaces.h"
#include "contracts/graphics/graph.h"
#include "contracts/graphics/surface.h"
#include "contracts/startup/ini_interfaces.h"
#include "graphics/textsurface/dash_creater.h"
#include "graphics/textsurface/text_style.h"
#include "graphics/textsurface/text_surface_manager.h"

namespace textsurface {

class CTextSurfaces {
public:
  // The engine start-up step: the font pack becomes the game folder + the program name
  // without its extension + "Font.fnl" (opened on first use), and the factory and renderer
  // are handed on. False when any of the four objects is missing.
  bool Init(IKorv40Ini2* ini, IKorv4xPath* path, ISurfaceFactory* factory, IGraph* graph);

  CTextSurfaceManager& Manager() { return m_manager; }
  // The current style (the defaults until someone fills it).
  CTextSurfaceProperty& Style() { return m_style; }

  // Colours of the current style: each part clamped to 0..255, alpha 255.
  void SetTextColor(int r, int g, int b);
  void SetTextEdgeColor(int r, int g, int b);
  // The picture of one character in the current style, with a reference for the caller;
  // null on failure.
  ISurface* GetTextSurface(std::string_view text) { return m_manager.GetTextSurface(m_style, text); }
  // The advance width of a character in a style; see CTextSurfaceCreater::GetTextWidth.
  bool GetTextWidth(const CTextSurfaceProperty& style, std::string_view text, int& width)
  {
    return m_manager.GetTextWidth(style, text, width);
  }
  // The dash bar of width x height in the current style, or null.
  ISurface* CreateDashSurface(int width, int height) { return m_dash.CreateDashSurface(m_style, width, height); }

private:
  // Declared first so that it goes last: the cache releases its pictures after the dash.
  CTextSurfaceManager m_manager;
  CTextSurfaceProperty m_style;
  CDashTextSurfaceCreater m_dash;
};

}  // namespace textsurface
