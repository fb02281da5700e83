#pragma once
// A drawing plug-in of the graphics engine: the sprite engine and the 3D engine each
// register one and draw their scene into whatever target the frame has bound.
#include "foundation/common/interface.h"

class IDXPlugin : public IInterface {
public:
  // False stops the frame before anything is drawn.
  virtual bool BeginFrame() = 0;
  virtual bool Draw() = 0;
  virtual void ReleaseDeviceObjects() = 0;
  virtual bool IsEnabled() = 0;
  virtual ~IDXPlugin() = default;
};
