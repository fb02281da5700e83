#pragma once
// Shared body of the picture decoder entry points: one decoder straight on the bytes
// (no signature test first), then every row of the result touched, so that a surface
// smaller than its decoder believed shows up under the sanitizers.
#include <cstddef>
#include <cstdint>
#include <span>

#include "graphics/decodecg/picture_limits.h"
#include "graphics/surfacefactory/surface_factory.h"

template <class Decoder>
int FuzzPictureDecoder(const uint8_t* data, size_t size)
{
  static surfacefactory::CSurfaceFactory* factory = new surfacefactory::CSurfaceFactory;
  decodecg::DecodedPicture out;
  if (!Decoder(*factory).Decode(std::span<const uint8_t>(data, size), out)) return 0;
  ISurface* s = out.surface.Get();
  if (!s) __builtin_trap();
  unsigned sum = 0;
  // Touch the first and last pixel of each row: cheap, and enough for the sanitizers.
  for (int y = 0; y < s->GetHeight(); ++y)
    sum += s->GetPixelAddress(0, y)[0] + s->GetPixelAddress(s->GetWidth() - 1, y)[3];
  return static_cast<int>(sum & 0);
}
