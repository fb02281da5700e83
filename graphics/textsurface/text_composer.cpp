/*
 * Turns a glyph drawn on an 8-bit canvas into a 32-bit picture, with optional bold and edge. The
 * order is PrepareCanvas, drawing on the canvas, Thicken, then MakePicture. They share the canvas,
 * its used size and its scale. The last two need the same bold and edge, since Thicken skips a
 * buffer whose margin is 0 and leaves its old contents.
 */
#include "graphics/textsurface/text_composer.h"

#include <algorithm>

namespace textsurface {

void CTextComposer::SetGraphics(ISurfaceFactory* factory, IGraph* graph)
{
  m_factory = common::CRef<ISurfaceFactory>::Share(factory);
  m_graph = common::CRef<IGraph>::Share(graph);
}

void CTextComposer::DownsampleToAlpha(ISurface* surface, const CSurface8bpp& source, int scale)
{
  if (scale == 1) {
    const int w = std::min(surface->GetWidth(), source.Width());
    const int h = std::min(surface->GetHeight(), source.Height());
    for (int y = 0; y < h; ++y) {
      // Alpha is the fourth byte of a pixel; the colour bytes filled earlier stay as they are.
      uint8_t* out = surface->GetPixelAddress(0, y) + 3;
      const uint8_t* in = source.Row(y);
      for (int x = 0; x < w; ++x) out[4 * x] = in[x];
    }
    return;
  }
  // Work buffers are reused and may be larger than this glyph, so the surface's own size is what
  // stops the copy at the used area.
  const int w = std::min(surface->GetWidth(), source.Width() / kSupersample);
  const int h = std::min(surface->GetHeight(), source.Height() / kSupersample);
  for (int y = 0; y < h; ++y) {
    uint8_t* out = surface->GetPixelAddress(0, y) + 3;
    const uint8_t* rows[kSupersample];
    for (int j = 0; j < kSupersample; ++j) rows[j] = source.Row(kSupersample * y + j);
    for (int x = 0; x < w; ++x, out += 4) {
      int sum = 0;
      for (int j = 0; j < kSupersample; ++j)
        for (int i = 0; i < kSupersample; ++i) sum += rows[j][kSupersample * x + i];
      *out = uint8_t(sum >> kAverageShift);
    }
  }
}

bool CTextComposer::PrepareCanvas(int cw, int ch, int scale)
{
  if (cw < 1 || ch < 1) return false;
  if (m_canvas.IsEmpty() || m_canvas.Width() < cw || m_canvas.Height() < ch) {
    if (!m_canvas.Create(cw, ch)) return false;
  }
  // A reused canvas may hold an earlier glyph, and only the area this one uses is wiped.
  m_canvas.Clear(cw, ch);
  m_usedWidth = cw;
  m_usedHeight = ch;
  m_scale = scale;
  return true;
}

bool CTextComposer::Thicken(int w, int h, int bold, float boldRadius, int edge, float edgeRadius)
{
  if (bold > 0) {
    if (!m_bold.Prepare(w, h, bold, m_scale)) return false;
    m_bold.Dilate(m_canvas, boldRadius);
  }
  if (edge > 0) {
    // The edge grows from the plain glyph, not from the bold one.
    if (!m_edge.Prepare(w, h, edge, m_scale)) return false;
    m_edge.Dilate(m_canvas, edgeRadius);
  }
  return true;
}

bool CTextComposer::Compose(ISurface* surface, const CTextSurfaceProperty& style, int bold, int edge)
{
  IGraph* graph = m_graph.Get();
  if (!graph || !surface) return false;
  const int w = surface->GetWidth(), h = surface->GetHeight();
  const int* text = style.m_textColor;
  const int* edgeColour = style.m_edgeColor;
  if (edge > 0 && edge > bold) {
    graph->FillColorAlpha(surface, 0, 0, w, h, edgeColour[0], edgeColour[1], edgeColour[2], 0);
    // With bold 1, edge 3 and a 20 x 24 glyph, the surface is 26 x 30 and the bold glyph 22 x 26;
    // placed at edge - bold = 2, it leaves 2 pixels on each side for the edge.
    const CSurface8bpp& inner = bold > 0 ? m_bold.Surface() : m_canvas;
    const int iw = (bold > 0 ? m_bold.UsedWidth() : m_usedWidth) / m_scale;
    const int ih = (bold > 0 ? m_bold.UsedHeight() : m_usedHeight) / m_scale;
    ISurfaceFactory* factory = m_factory.Get();
    if (!factory) return false;
    auto glyph = common::CRef<ISurface>::Adopt(factory->CreateColorAlphaSurface(iw, ih, 32));
    if (!glyph) return false;
    DownsampleToAlpha(glyph.Get(), inner, m_scale);
    graph->FillColorByAlphaMask(surface, edge - bold, edge - bold, glyph.Get(), 0, 0, iw, ih, text[0], text[1],
                                text[2]);
    // Comes last so that the final alpha is the edge buffer's, whatever the mask fill did to that
    // channel.
    DownsampleToAlpha(surface, m_edge.Surface(), m_scale);
    return true;
  }
  // An edge no wider than the bold would be hidden beneath it, so only the text colour is used.
  graph->FillColorAlpha(surface, 0, 0, w, h, text[0], text[1], text[2], 0);
  DownsampleToAlpha(surface, bold > 0 ? m_bold.Surface() : m_canvas, m_scale);
  return true;
}

ISurface* CTextComposer::MakePicture(int w, int h, const CTextSurfaceProperty& style, int bold, int edge)
{
  ISurfaceFactory* factory = m_factory.Get();
  if (!factory) return nullptr;
  const int margin = std::max({bold, edge, 0});
  auto surface = common::CRef<ISurface>::Adopt(factory->CreateColorAlphaSurface(w + 2 * margin, h + 2 * margin, 32));
  if (!surface || !Compose(surface.Get(), style, bold, edge)) return nullptr;
  return surface.Detach();
}

// Also drops the factory and graph, so MakePicture returns null until SetGraphics is called again.
void CTextComposer::ReleaseComposer()
{
  m_canvas.Empty();
  m_usedWidth = m_usedHeight = 0;
  m_scale = kSupersample;
  m_bold.Release();
  m_edge.Release();
  m_factory.Reset();
  m_graph.Reset();
}

}  // namespace textsurface
