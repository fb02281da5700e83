#pragma once
// A texture made from one picture, its smaller levels filtered on the way.
#include <cstdint>

namespace graphengined3d11 {

// The picture (width x height, `pitch` bytes between rows) becomes level 0 and each further
// level the box filter of the one before, `levels` in all (see MipLevelCount). Returns the
// GL texture, 0 on failure.
uint32_t UploadWithMips(const uint8_t* bytes, int pitch, int width, int height, int levels);

// Level-0 rows per band: a multiple of 2^(levels - 1), so every band gives whole rows at
// every level, and about a cache's worth of bytes.
int MipBandRows(int pitch, int levels);

}  // namespace graphengined3d11
