/*
 * Maps each kind of surface to the colour and alpha flags of CSurface::Create, whose null on
 * failure is passed on. The colour forms also return null for any depth but 32.
 */
#include "graphics/surfacefactory/surface_factory.h"

#include "graphics/surfacefactory/surface.h"

namespace surfacefactory {

ISurface* CSurfaceFactory::CreateColorAlphaSurface(int width, int height, int bitsPerPixel)
{
  return bitsPerPixel == 32 ? CSurface::Create(width, height, true, true) : nullptr;
}

ISurface* CSurfaceFactory::CreateColorSurface(int width, int height, int bitsPerPixel)
{
  return bitsPerPixel == 32 ? CSurface::Create(width, height, true, false) : nullptr;
}

ISurface* CSurfaceFactory::CreateAlphaSurface(int width, int height)
{
  // There is no depth to check: this kind has 32-bit pixels too.
  return CSurface::Create(width, height, false, true);
}

}  // namespace surfacefactory
