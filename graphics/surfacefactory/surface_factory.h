#pragma once
// The process-wide surface factory. Surfaces do not refer back to it, so they outlive a
// replaced factory.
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

// Releases the global factory if there is one and makes a new one; true.
bool CreateSurfaceFactory();
// The global factory with a reference added for the caller, or null.
ISurfaceFactory* GetSurfaceFactory();
// Drops the global factory's own reference (component destruction).
void ReleaseSurfaceFactory();
