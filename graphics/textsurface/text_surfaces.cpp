/*
 * Builds the font pack's path, connects the character cache and the dash creater to the same
 * factory and renderer, and writes colours into the current style.
 */
#include "graphics/textsurface/text_surfaces.h"

#include <algorithm>

#include "foundation/common/path_text.h"

namespace textsurface {
namespace {

void SetColour(int32_t* colour, int r, int g, int b)
{
  colour[0] = std::clamp(r, 0, 255);
  colour[1] = std::clamp(g, 0, 255);
  colour[2] = std::clamp(b, 0, 255);
  colour[3] = 255;
}

}  // namespace

bool CTextSurfaces::Init(IKorv40Ini2* ini, IKorv4xPath* path, ISurfaceFactory* factory, IGraph* graph)
{
  if (!ini || !path || !factory || !graph) return false;
  std::string pack = path->GetGameFolder() ? path->GetGameFolder() : "";
  // The parts are joined without a separator, so the folder has to end in one; a code name of
  // game.exe adds gameFont.fnl.
  pack += common::RemoveFileExtension(ini->GetCodeName() ? ini->GetCodeName() : "");
  pack += "Font.fnl";
  m_manager.Configure(factory, graph, std::move(pack));
  m_dash.SetGraphics(factory, graph);
  return true;
}

void CTextSurfaces::SetTextColor(int r, int g, int b) { SetColour(m_style.m_textColor, r, g, b); }
void CTextSurfaces::SetTextEdgeColor(int r, int g, int b) { SetColour(m_style.m_edgeColor, r, g, b); }

}  // namespace textsurface
