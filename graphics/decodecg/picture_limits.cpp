/*
 * Maps each surface kind to the factory call that creates it, 32 bits deep for the two kinds with
 * colour, and wraps the result in a reference.
 */
#include "graphics/decodecg/picture_limits.h"

namespace decodecg {

common::CRef<ISurface> MakeSurface(ISurfaceFactory& factory, SurfaceKind kind, int width, int height)
{
  switch (kind) {
  case SurfaceKind::ColorAlpha:
    return common::CRef<ISurface>::Adopt(factory.CreateColorAlphaSurface(width, height, 32));
  case SurfaceKind::Color: return common::CRef<ISurface>::Adopt(factory.CreateColorSurface(width, height, 32));
  case SurfaceKind::Alpha: return common::CRef<ISurface>::Adopt(factory.CreateAlphaSurface(width, height));
  }
  return {};
}

}  // namespace decodecg
