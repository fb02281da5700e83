/*
 * Converts between a font property and the ten font arguments, using the same argument numbers in
 * both directions.
 */
#include "parts/library/font_block.h"

namespace parts::library {

sprites::CCharSpriteProperty FontArguments(const CLibraryCall& c)
{
  // The edge width, argument 10, is passed ahead of the edge colour in 7 to 9.
  return sprites::CCharSpriteProperty(c.Int(1), c.Int(2), c.Int(3), c.Int(4), c.Int(5), c.Float(6), c.Float(10),
                                      c.Int(7), c.Int(8), c.Int(9));
}

void PutFont(const CLibraryCall& c, const sprites::CCharSpriteProperty& p, bool allOrNone)
{
  if (allOrNone) {
    for (size_t i = 1; i <= 10; ++i) {
      // Only 6 and 10 are floats. All ten are checked before the first write.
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

}  // namespace parts::library
