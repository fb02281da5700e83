#pragma once
// The surface factory: plain 32-bit surfaces in memory. Surfaces do not refer back to it,
// so they outlive the factory that made them. Safe to use from any thread.
#include "contracts/graphics/surface.h"
#include "foundation/common/ref_forms.h"

namespace surfacefactory {

class CSurfaceFactory final : public common::CLockedRefCount<ISurfaceFactory> {
public:
  ISurface* CreateColorAlphaSurface(int width, int height, int bitsPerPixel) override;
  ISurface* CreateColorSurface(int width, int height, int bitsPerPixel) override;
  ISurface* CreateAlphaSurface(int width, int height) override;
};

}  // namespace surfacefactory
