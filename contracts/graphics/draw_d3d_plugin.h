#pragma once
// The drawing plug-in of a parts 3D layer. A sprite carrying one has the 3D view drawn in
// its place in the scene instead of its own quad.
#include "foundation/common/interface.h"

class IDrawD3DPlugin : public IInterface {
public:
  // Builds the 3D view for the frame; false on failure.
  virtual bool Build() = 0;
  // Draws the 3D view into the current target; false on failure.
  virtual bool Draw() = 0;

protected:
  virtual ~IDrawD3DPlugin() = default;
};
