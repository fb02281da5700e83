#pragma once
// Argument forms the sprite functions share: a surface area written into four int
// references (the font block is in font_block.h).
#include "parts/library/library_call.h"
#include "parts/sprites/surface_area.h"

namespace parts::library {

// The area into the four int references after the part number.
inline void PutArea(const CLibraryCall& c, const sprites::SArea& area)
{
  c.PutInt(1, area.x);
  c.PutInt(2, area.y);
  c.PutInt(3, area.width);
  c.PutInt(4, area.height);
}

}  // namespace parts::library
