#include "graphics/surfacefactory/surface_factory.h"

#include <mutex>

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
  return CSurface::Create(width, height, false, true);
}

namespace {

// Fetched from decoder and renderer threads as well as the entry thread.
std::mutex g_lock;
CSurfaceFactory* g_factory = nullptr;

}  // namespace
}  // namespace surfacefactory

bool CreateSurfaceFactory()
{
  using namespace surfacefactory;
  auto* fresh = new CSurfaceFactory;
  CSurfaceFactory* old;
  {
    std::lock_guard lock(g_lock);
    old = g_factory;
    g_factory = fresh;
  }
  if (old) old->Release();
  return true;
}

ISurfaceFactory* GetSurfaceFactory()
{
  using namespace surfacefactory;
  std::lock_guard lock(g_lock);
  if (g_factory) g_factory->AddRef();
  return g_factory;
}

void ReleaseSurfaceFactory()
{
  using namespace surfacefactory;
  CSurfaceFactory* old;
  {
    std::lock_guard lock(g_lock);
    old = g_factory;
    g_factory = nullptr;
  }
  if (old) old->Release();
}
