#pragma once
// The software renderer. The caller's rectangles must lie inside both
// surfaces; one that does not is refused before anything is written (see IGraph).
// Some operations give other bytes on the SIMD paths (destinations without alpha);
// EnableSIMD chooses, and on x86-64 the SIMD variant is what real runs take.
#include "contracts/graphics/graph.h"
#include "foundation/common/ref_forms.h"
#include "graphics/graph/blend_tables.h"

namespace graph {

// Not counted: its owner keeps it for as long as anything draws with it.
class CGraph final : public common::CFixedRefCount<IGraph> {
public:
  CGraph();
  ~CGraph() override = default;

  void EnableSIMD(bool on) override;
  // Sets the processor flags directly, so that every path can be tested on any machine.
  void SetProcessorFlags(bool mmx, bool sse, bool sse2);
  bool UsesSSE2() const { return m_sse2; }

  bool CopyColor(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) override;
  bool CopyAlphaChannel(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) override;
  bool BlendColorRate(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h, int rate) override;
  bool AddColor(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) override;
  bool BlendBySourceAlpha(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) override;
  bool FillColorByAlphaMask(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h, int r, int g,
                            int b) override;
  bool AlphaBlend(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) override;
  bool MultiplyColor(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) override;
  bool FillColor(ISurface* dst, int dx, int dy, int w, int h, int r, int g, int b) override;
  bool FillAlpha(ISurface* dst, int dx, int dy, int w, int h, int a) override;
  bool BlendFillColor(ISurface* dst, int dx, int dy, int w, int h, int r, int g, int b, int rate) override;
  bool StretchCopy(ISurface* dst, int dx, int dy, int w, int h, ISurface* src, float sx, float sy, float sw,
                   float sh) override;
  bool ShrinkColor(ISurface* dst, int dx, int dy, int w, int h, ISurface* src, int sx, int sy, int sw, int sh) override;
  bool ShrinkColorAlpha(ISurface* dst, int dx, int dy, int w, int h, ISurface* src, int sx, int sy, int sw,
                        int sh) override;
  bool CopyMirrorX(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) override;
  bool CopyMirrorY(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) override;
  bool CopyAlphaMirrorX(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) override;
  bool CopyAlphaMirrorY(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) override;
  bool BlurX(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h, int radius) override;
  bool BlurY(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h, int radius) override;
  bool Copy(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) override;
  bool CopyAlpha(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) override;
  bool FillColorAlpha(ISurface* dst, int dx, int dy, int w, int h, int r, int g, int b, int a) override;
  bool StretchNearest(ISurface* dst, int dx, int dy, int w, int h, ISurface* src, float sx, float sy, float sw,
                      float sh) override;
  bool StretchBilinear(ISurface* dst, float dx, float dy, float w, float h, ISurface* src, float sx, float sy, float sw,
                       float sh) override;

private:
  bool Stretch(ISurface* dst, int dx, int dy, int w, int h, ISurface* src, float sx, float sy, float sw, float sh,
               bool wholePixels);
  bool Shrink(ISurface* dst, int dx, int dy, int w, int h, ISurface* src, int sx, int sy, int sw, int sh, int bytes);
  bool Blur(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h, int radius, bool down);

  CBlendTables m_tables;
  bool m_mmx = false;
  bool m_sse = false;
  bool m_sse2 = false;
};

}  // namespace graph
