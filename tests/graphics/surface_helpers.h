/*
 * Moves test pictures into surfaces and back, byte for byte and without reordering channels, so
 * that drawn results can be compared as plain pictures.
 */
#pragma once
// Surfaces made from and read back into the writers' plain pictures.
#include "foundation/common/interface.h"
#include "graphics/surfacefactory/surface.h"
#include "testsupport/writers/picture.h"

namespace graphics_test {

using testsupport::writers::Picture;

inline common::CRef<ISurface> NewSurface(int w, int h, bool color = true, bool alpha = true)
{
  // Adopt takes over the reference Create returns, so the CRef's release is the last one.
  return common::CRef<ISurface>::Adopt(surfacefactory::CSurface::Create(w, h, color, alpha));
}

inline common::CRef<ISurface> FromPicture(const Picture& p, bool color = true, bool alpha = true)
{
  auto s = NewSurface(p.width, p.height, color, alpha);
  // Addressing each pixel through the surface keeps the padding at the end of its rows out of the
  // copy.
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      for (int c = 0; c < 4; ++c) s->GetPixelAddress(x, y)[c] = p.At(x, y)[c];
  return s;
}

inline Picture ToPicture(ISurface* s)
{
  Picture p(s->GetWidth(), s->GetHeight());
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      for (int c = 0; c < 4; ++c) p.At(x, y)[c] = s->GetPixelAddress(x, y)[c];
  return p;
}

}  // namespace graphics_test
