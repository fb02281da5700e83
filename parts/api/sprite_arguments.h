#pragma once
// Argument forms the sprite functions share: a surface area written into four int
// references, and a font read from (or written into) ten values.
#include "parts/api/library_call.h"
#include "parts/sprites/char_property.h"
#include "parts/sprites/surface_area.h"

namespace parts::api {

// The area into the four int references after the part number.
inline void PutArea(const CLibraryCall& c, const sprites::SArea& area)
{
  c.PutInt(1, area.x);
  c.PutInt(2, area.y);
  c.PutInt(3, area.width);
  c.PutInt(4, area.height);
}

// The ten font values from argument 1 on: type, size, r, g, b, weight, edge r, g, b, edge
// (colours clamped to 0..255 by the property).
inline sprites::CCharSpriteProperty FontArguments(const CLibraryCall& c)
{
  return sprites::CCharSpriteProperty(c.Int(1), c.Int(2), c.Int(3), c.Int(4), c.Int(5), c.Float(6), c.Float(10),
                                      c.Int(7), c.Int(8), c.Int(9));
}

// Writes a font into the ten references from argument 1 on, in the order of FontArguments.
// A reference that designates no variable is skipped, or, when `allOrNone`, nothing is written.
inline void PutFont(const CLibraryCall& c, const sprites::CCharSpriteProperty& p, bool allOrNone)
{
  if (allOrNone) {
    for (size_t i = 1; i <= 10; ++i) {
      if (i == 6 || i == 10 ? !c.RefFloat(i) : !c.RefInt(i)) return;
    }
  }
  c.PutInt(1, p.fontType);
  c.PutInt(2, p.fontSize);
  for (size_t i = 0; i < 3; ++i) {
    c.PutInt(3 + i, p.color[i]);
    c.PutInt(7 + i, p.edgeColor[i]);
  }
  c.PutFloat(6, p.weight);
  c.PutFloat(10, p.edge);
}

}  // namespace parts::api
