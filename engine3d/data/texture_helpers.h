#pragma once
// Small helpers of the game textures: names of numbered animation frames, the name
// checksum the renderer keys on, the power-of-two test and the area-average reduction.
#include <cstdint>
#include <string>
#include <string_view>

#include "contracts/graphics/graph.h"
#include "contracts/graphics/surface.h"

namespace engine3d::data {

// Frame n of an animated texture: "tex.PNG", 2 -> "tex[2].png". The extension is
// lower-cased; a name without one still ends in "."; an empty name gives "".
std::string MakeNumberedTextureName(int n, std::string_view name);
// CRC-32 of the name's bytes; 0 for an empty name.
uint32_t TextureNameCrc(std::string_view name);
// Width and height each a power of two; false for null.
bool IsPowerOfTwoSize(ISurface* surface);
// Shrinks the source rectangle into the whole destination (dw x dh) by area averaging,
// all four bytes of each pixel: each source pixel weighs by the area it shares with the
// destination pixel, sums in 64 bits, divided by sw * sh. Both surfaces 32 bits per pixel.
bool ShrinkAreaAverage(IGraph* graph, ISurface* destination, int dw, int dh, ISurface* source, int sx, int sy, int sw,
                       int sh);

}  // namespace engine3d::data
