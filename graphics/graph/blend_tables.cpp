/*
 * Computes every entry of both look-up tables at construction, so blends only have to read them.
 */
#include "graphics/graph/blend_tables.h"

namespace graph {

CBlendTables::CBlendTables()
{
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j) blend[i][j] = static_cast<uint8_t>((2 * i * j + 1) / 510);
  for (int k = 0; k < 511; ++k) saturate[k] = static_cast<uint8_t>(k < 255 ? k : 255);
}

}  // namespace graph
