#include "app/assembly/screen_capture.h"

#include <cstring>

#include "contracts/mainsystem/guids.h"
#include "contracts/mainsystem/interfaces.h"
#include "foundation/common/interface.h"
#include "foundation/desktop/dib_surface.h"
#include "graphics/graphengined3d11/graph_engine.h"
#include "graphics/spriteengine/merrit_engine.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "shell/present/surface_updater.h"

namespace app {
namespace {

IMainSystem*& CaptureSource()
{
  static IMainSystem* mainSystem = nullptr;
  return mainSystem;
}

// Asked for each image, since the window makes and drops its renderer as it goes.
bool Capture(desktop::CDIBSurface& image)
{
  IMainSystem* mainSystem = CaptureSource();
  if (!mainSystem) return false;
  auto* face = static_cast<IGraphEngine*>(mainSystem->GetInterface(&guids::IGraphEngine));
  if (!face) return false;
  common::CRef<IGraphEngine> engine = common::CRef<IGraphEngine>::Adopt(face);
  auto* renderer = dynamic_cast<graphengined3d11::CGraphEngine*>(face);
  ISurfaceFactory* factory = GetSurfaceFactory();
  // A window with nothing to draw has not needed the device yet; the picture does.
  if (!renderer || !factory || !renderer->CreateDevice()) {
    if (factory) factory->Release();
    return false;
  }
  common::CRef<ISurface> surface =
      common::CRef<ISurface>::Adopt(factory->CreateColorAlphaSurface(image.GetWidth(), image.GetHeight(), 32));
  factory->Release();
  if (!surface.Get() || image.GetBitsPerPixel() != 32 || !pellix::CaptureScreen(surface.Get())) return false;
  for (int y = 0; y < image.GetHeight(); ++y)
    std::memcpy(image.GetPixelAddress(0, y), surface->GetPixelAddress(0, y), static_cast<size_t>(image.GetWidth()) * 4);
  return true;
}

}  // namespace

void InstallScreenCapturer(IMainSystem* mainSystem)
{
  CaptureSource() = mainSystem;
  korv40::SetScreenCapturer(&Capture);
}

void RemoveScreenCapturer()
{
  korv40::SetScreenCapturer(nullptr);
  CaptureSource() = nullptr;
}

}  // namespace app
