/*
 * Copies the current scene into a surface, or into a 32-bit desktop image, for the two services
 * that are handed these functions as callbacks. Both routes end in CaptureScene, which reaches the
 * renderer through the main system kept in CaptureSource and has the sprite engine fill the
 * target. Captures answer false until InstallScreenCapturer has stored a main system, and again
 * once RemoveScreenCapturer has cleared it.
 */
#include "app/assembly/screen_capture.h"

#include <cstring>

#include "app/assembly/graphics_rows.h"
#include "app/assembly/sprite_rows.h"
#include "contracts/graphics/surface.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/mainsystem/interfaces.h"
#include "foundation/common/interface.h"
#include "foundation/desktop/pixel_surface.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/spriteengine/merrit_engine.h"
#include "services/present/surface_updater.h"
#include "shell/systemservice/system_service.h"

namespace assembly {
namespace {

IMainSystem*& CaptureSource()
{
  static IMainSystem* mainSystem = nullptr;
  return mainSystem;
}

// Asked for each image, since the window makes and drops its renderer as it goes.
bool CaptureScene(ISurface* target)
{
  IMainSystem* mainSystem = CaptureSource();
  if (!mainSystem || !target) return false;
  auto* face = static_cast<IGraphEngine*>(mainSystem->GetInterface(&guids::IGraphEngine));
  if (!face) return false;
  common::CRef<IGraphEngine> engine = common::CRef<IGraphEngine>::Adopt(face);
  // The cast gives null for another kind of graphics engine, and the capture then answers false.
  auto* renderer = dynamic_cast<glrenderer::CGraphEngine*>(face);
  // A window with nothing to draw has not needed the device yet; the picture does.
  spriteengine::CMerritEngine* sprites = SpriteEngine();
  return renderer && renderer->CreateDevice() && sprites && sprites->CaptureScreen(target);
}

bool CaptureImage(desktop::CPixelSurface& image)
{
  // The copy below moves four bytes per pixel, so another depth would not match the rows.
  if (image.GetBitsPerPixel() != 32) return false;
  ISurfaceFactory* factory = SurfaceFactory();
  if (!factory) return false;
  common::CRef<ISurface> surface =
      common::CRef<ISurface>::Adopt(factory->CreateColorAlphaSurface(image.GetWidth(), image.GetHeight(), 32));
  if (!surface.Get() || !CaptureScene(surface.Get())) return false;
  // Copied row by row, so the two images may differ in row stride; a width of 640 moves 2560 bytes
  // per row.
  for (int y = 0; y < image.GetHeight(); ++y)
    std::memcpy(image.GetPixelAddress(0, y), surface->GetPixelAddress(0, y), static_cast<size_t>(image.GetWidth()) * 4);
  return true;
}

}  // namespace

void InstallScreenCapturer(IMainSystem* mainSystem)
{
  CaptureSource() = mainSystem;
  korv40::SetScreenCapturer(&CaptureImage);
  systemservice::SetScreenCapture(&CaptureScene);
}

void RemoveScreenCapturer()
{
  korv40::SetScreenCapturer(nullptr);
  systemservice::SetScreenCapture(nullptr);
  CaptureSource() = nullptr;
}

}  // namespace assembly
