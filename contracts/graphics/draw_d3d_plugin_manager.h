#pragma once
// What the 3D engine's plug-in library calls to show its drawing plug-ins in parts: a
// plug-in is bound to the 3D layer (sprite kind 25) that a part shows in its state 1 and
// unbound again by part number or wherever it is shown. Main thread only.
#include <cstdint>

#include "contracts/graphics/draw_d3d_plugin.h"
#include "foundation/common/interface.h"

class IDrawD3DPluginManager : public IInterface {
public:
  // False without a part of that number; true (nothing done) when the part shows no 3D
  // layer in state 1. Otherwise the layer releases the plug-in it held and holds this one.
  virtual bool AttachPlugin(int32_t partNumber, IDrawD3DPlugin* plugin) = 0;
  // The same checks; the layer releases whatever plug-in it holds.
  virtual bool DetachPlugin(int32_t partNumber) = 0;
  // Offers the plug-in to the 3D layers in ascending part number until one lets go of it;
  // true when one did.
  virtual bool DetachPluginFromAll(IDrawD3DPlugin* plugin) = 0;

protected:
  ~IDrawD3DPluginManager() = default;
};
