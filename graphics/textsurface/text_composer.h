#pragma once
// What the character creater and the dash creater share: the canvas, the bold and edge
// buffers, and the steps that turn them into a 32-bit picture (colour channels flat). The
// canvas holds either binary ink at 4 pixels per final pixel, whose alpha comes from 4 x 4
// block averages (font-pack glyphs, the dash bar), or anti-aliased coverage at the final
// size, which is the alpha itself (outline glyphs). Not reentrant: the canvas and buffers
// are reused by every call and only grow.
#include "contracts/graphics/graph.h"
#include "contracts/graphics/surface.h"
#include "foundation/common/interface.h"
#include "graphics/textsurface/surface8bpp.h"
#include "graphics/textsurface/text_bold_buf.h"
#include "graphics/textsurface/text_style.h"

namespace textsurface {

inline constexpr int kSupersample = 4;
inline constexpr int kAverageShift = 4;

class CTextComposer {
public:
  virtual ~CTextComposer() = default;

  // Each gains a reference of the composer's own; either may be null.
  void SetGraphics(ISurfaceFactory* factory, IGraph* graph);
  ISurfaceFactory* Factory() const { return m_factory.Get(); }
  IGraph* Graph() const { return m_graph.Get(); }

  // The alpha byte of every pixel of `surface` becomes the >> 4 sum of its 4 x 4 block
  // of `source`, or with a scale of 1 the byte of `source` itself; colour bytes stay.
  static void DownsampleToAlpha(ISurface* surface, const CSurface8bpp& source, int scale = kSupersample);

  const CSurface8bpp& Canvas() const { return m_canvas; }
  int CanvasUsedWidth() const { return m_usedWidth; }
  int CanvasUsedHeight() const { return m_usedHeight; }
  int CanvasScale() const { return m_scale; }
  const CTextBoldBuf& BoldBuf() const { return m_bold; }
  const CTextBoldBuf& EdgeBuf() const { return m_edge; }

protected:
  // Grows the canvas when it is too small for cw x ch canvas pixels at `scale` canvas
  // pixels per final pixel (kSupersample for binary ink, 1 for coverage) and clears that
  // area.
  bool PrepareCanvas(int cw, int ch, int scale);
  // Thickens the canvas into the bold buffer (b > 0) and the edge buffer (e > 0).
  bool Thicken(int w, int h, int bold, float boldRadius, int edge, float edgeRadius);
  // Fills the picture from the canvas and buffers with whole-pixel weights B and E:
  // an edge wider than the bold makes an edge-coloured band with the text inside.
  bool Compose(ISurface* surface, const CTextSurfaceProperty& style, int bold, int edge);
  // A new picture of (w + 2M) x (h + 2M), composed; null on failure.
  ISurface* MakePicture(int w, int h, const CTextSurfaceProperty& style, int bold, int edge);
  void ReleaseComposer();

  CSurface8bpp m_canvas;
  int m_usedWidth = 0;
  int m_usedHeight = 0;
  int m_scale = kSupersample;
  CTextBoldBuf m_bold;
  CTextBoldBuf m_edge;

private:
  common::CRef<ISurfaceFactory> m_factory;
  common::CRef<IGraph> m_graph;
};

}  // namespace textsurface
