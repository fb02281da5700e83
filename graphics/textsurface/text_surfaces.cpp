#include "graphics/textsurface/text_surfaces.h"

#include <algorithm>
#include <memory>

#include "foundation/common/path_text.h"
#include "graphics/textsurface/dash_creater.h"
#include "graphics/textsurface/text_surface_manager.h"

namespace {

std::unique_ptr<textsurface::CTextSurfaceManager> g_manager;
std::unique_ptr<textsurface::CTextSurfaceProperty> g_style;
std::unique_ptr<textsurface::CDashTextSurfaceCreater> g_dash;

void SetColour(int32_t* colour, int r, int g, int b)
{
  colour[0] = std::clamp(r, 0, 255);
  colour[1] = std::clamp(g, 0, 255);
  colour[2] = std::clamp(b, 0, 255);
  colour[3] = 255;
}

}  // namespace

bool CreateTextSurfaceManager()
{
  DestroyTextSurfaceManager();
  g_manager = std::make_unique<textsurface::CTextSurfaceManager>();
  g_style = std::make_unique<textsurface::CTextSurfaceProperty>();
  g_dash = std::make_unique<textsurface::CDashTextSurfaceCreater>();
  return true;
}

void DestroyTextSurfaceManager()
{
  g_dash.reset();
  g_style.reset();
  g_manager.reset();
}

bool InitTextSurfaceManager(IKorv40Ini2* ini, IKorv4xPath* path, ISurfaceFactory* factory, IGraph* graph)
{
  if (!g_manager || !g_dash || !ini || !path || !factory || !graph) return false;
  std::string pack = path->GetGameFolder() ? path->GetGameFolder() : "";
  pack += common::RemoveFileExtension(ini->GetCodeName() ? ini->GetCodeName() : "");
  pack += "Font.fnl";
  g_manager->Configure(factory, graph, std::move(pack));
  g_dash->SetGraphics(factory, graph);
  return true;
}

textsurface::CTextSurfaceManager* GetTextSurfaceManager() { return g_manager.get(); }
textsurface::CTextSurfaceProperty* GetCurrentTextStyle() { return g_style.get(); }

void SetTextColor(int r, int g, int b)
{
  if (g_style) SetColour(g_style->m_textColor, r, g, b);
}

void SetTextEdgeColor(int r, int g, int b)
{
  if (g_style) SetColour(g_style->m_edgeColor, r, g, b);
}

ISurface* GetTextSurface(std::string_view text)
{
  if (!g_manager || !g_style) return nullptr;
  return g_manager->GetTextSurface(*g_style, text);
}

bool GetTextWidth(const textsurface::CTextSurfaceProperty& style, std::string_view text, int& width)
{
  if (!g_manager) {
    width = 0;
    return false;
  }
  return g_manager->GetTextWidth(style, text, width);
}

ISurface* CreateDashSurface(int width, int height)
{
  if (!g_dash || !g_style) return nullptr;
  return g_dash->CreateDashSurface(*g_style, width, height);
}
