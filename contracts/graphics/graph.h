#pragma once
// The software renderer for 32-bit surfaces. Every operation works on a rectangle of
// w x h pixels at (dx, dy) in the destination and (sx, sy) in the source; colour means
// bytes 0-2, alpha byte 3. A width or height of 0 or less does nothing and answers true.
// A rectangle that leaves either surface, a missing surface or one that is not 32 bits
// per pixel is refused: nothing is written and the answer is false.
// {A3D3E0BE-2B8F-417F-B817-EA5C075DB470}
#include "contracts/graphics/surface.h"

class IGraph : public IInterface {
public:
  virtual void EnableSIMD(bool on) = 0;
  virtual bool CopyColor(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) = 0;
  virtual bool CopyAlphaChannel(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) = 0;
  virtual bool BlendColorRate(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h, int rate) = 0;
  virtual bool AddColor(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) = 0;
  virtual bool BlendBySourceAlpha(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) = 0;
  virtual bool FillColorByAlphaMask(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h, int r,
                                    int g, int b) = 0;
  virtual bool AlphaBlend(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) = 0;
  virtual bool MultiplyColor(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) = 0;
  virtual bool FillColor(ISurface* dst, int dx, int dy, int w, int h, int r, int g, int b) = 0;
  virtual bool FillAlpha(ISurface* dst, int dx, int dy, int w, int h, int a) = 0;
  virtual bool BlendFillColor(ISurface* dst, int dx, int dy, int w, int h, int r, int g, int b, int rate) = 0;
  virtual bool StretchCopy(ISurface* dst, int dx, int dy, int w, int h, ISurface* src, float sx, float sy, float sw,
                           float sh) = 0;
  virtual bool ShrinkColor(ISurface* dst, int dx, int dy, int w, int h, ISurface* src, int sx, int sy, int sw,
                           int sh) = 0;
  virtual bool ShrinkColorAlpha(ISurface* dst, int dx, int dy, int w, int h, ISurface* src, int sx, int sy, int sw,
                                int sh) = 0;
  virtual bool CopyMirrorX(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) = 0;
  virtual bool CopyMirrorY(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) = 0;
  virtual bool CopyAlphaMirrorX(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) = 0;
  virtual bool CopyAlphaMirrorY(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) = 0;
  virtual bool BlurX(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h, int radius) = 0;
  virtual bool BlurY(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h, int radius) = 0;
  virtual bool Copy(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) = 0;
  virtual bool CopyAlpha(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h) = 0;
  virtual bool FillColorAlpha(ISurface* dst, int dx, int dy, int w, int h, int r, int g, int b, int a) = 0;
  virtual bool StretchNearest(ISurface* dst, int dx, int dy, int w, int h, ISurface* src, float sx, float sy, float sw,
                              float sh) = 0;
  virtual bool StretchBilinear(ISurface* dst, float dx, float dy, float w, float h, ISurface* src, float sx, float sy,
                               float sw, float sh) = 0;

protected:
  virtual ~IGraph() = default;
};
