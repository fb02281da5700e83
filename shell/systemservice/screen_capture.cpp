// The program's copy of the screen: the sprite scene drawn into a surface of the client
// size, shrunk by a power of two with the software graph's bilinear stretch.
#include <cstring>

#include "contracts/graphics/surface.h"
#include "contracts/mainsystem/guids.h"
#include "shell/systemservice/system_service.h"

namespace systemservice {
namespace {

ScreenCapture& Capture()
{
  static ScreenCapture capture = nullptr;
  return capture;
}

bool IsPowerOfTwo(int n) { return n >= 1 && (n & (n - 1)) == 0; }

}  // namespace

void SetScreenCapture(ScreenCapture capture) { Capture() = capture; }

bool CApp::CaptureScreen(int divisor, std::vector<uint32_t>& pixels, int& width, int& height)
{
  if (!BindInterfaces() || !IsPowerOfTwo(divisor) || !m_supplier->GetMainSystem()) return false;
  const int clientWidth = m_faces.mainWindow->GetClientWidth();
  const int clientHeight = m_faces.mainWindow->GetClientHeight();
  if (clientWidth <= 0 || clientHeight <= 0) return false;

  using common::CRef;
  CRef<ISurface> surface;
  CRef<ISurface> small;
  const int w = clientWidth / divisor, h = clientHeight / divisor;
  {
    auto factory =
        CRef<ISurfaceFactory>::Adopt(static_cast<ISurfaceFactory*>(m_supplier->GetComponent(&guids::ISurfaceFactory)));
    if (!factory) return false;
    surface = CRef<ISurface>::Adopt(factory->CreateColorSurface(clientWidth, clientHeight, 32));
    if (!surface) return false;
    if (divisor != 1) {
      // A shrink to nothing (a client narrower than the divisor) has no pixels to give.
      if (w <= 0 || h <= 0) return false;
      small = CRef<ISurface>::Adopt(factory->CreateColorSurface(w, h, 32));
      if (!small) return false;
    }
  }
  if (!Capture() || !Capture()(surface.Get())) return false;
  if (divisor != 1) {
    if (!m_faces.graph->StretchBilinear(small.Get(), 0, 0, float(w), float(h), surface.Get(), 0, 0, float(clientWidth),
                                        float(clientHeight))) {
      return false;
    }
    surface = std::move(small);
  }
  const uint8_t* row = surface->GetPixelAddress(0, 0);
  if (!row || surface->GetPitch() < w * 4) return false;
  pixels.resize(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y, row += surface->GetPitch()) {
    std::memcpy(&pixels[size_t(y) * size_t(w)], row, size_t(w) * 4);
  }
  width = w;
  height = h;
  return true;
}

}  // namespace systemservice
