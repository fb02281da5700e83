#pragma once
// A texture made from one picture, its smaller levels filtered on the way.
#include <cstddef>
#include <cstdint>

#include "platform/gpu/gl_calls.h"

namespace glrenderer {

class CMipFilterWorker;

// Scratch for the smaller levels is kept between textures up to what a typical screen
// picture needs; larger chains give their memory back.
inline constexpr size_t kKeptMipScratch = size_t(8) << 20;

// The picture (the storage's width x height, `pitch` bytes between rows) becomes level 0 and
// each further level the box filter of the one before, every row of every level written
// (the storage's levels as MipLevelCount gives them). False on failure; the caller deletes
// the storage.
bool UploadWithMips(const platform::gpu::TextureStorage& storage, const uint8_t* bytes, int pitch);

// The same texture with the smaller levels filtered on `worker`, begun on this picture:
// level 0 goes up from the picture's own rows in one call while the worker filters, then
// each smaller level in one call once it is ready.
bool UploadFilteredChain(const platform::gpu::TextureStorage& storage, const uint8_t* bytes, int pitch,
                         CMipFilterWorker& worker);

// Level-0 rows per band: a multiple of 2^(levels - 1), so every band gives whole rows at
// every level, and about a cache's worth of bytes.
int MipBandRows(int pitch, int levels);

}  // namespace glrenderer
