#pragma once
// Rows of the colour fills that keep each pixel's alpha byte (plain and blended), in the
// variants the processor allows. Every variant of one fill writes the same bytes.
#include <cstddef>
#include <cstdint>

namespace graph {

// Sets bytes 0-2 of `count` pixels to the low three bytes of `colour` (B, G, R in memory
// order); byte 3 of each pixel is left as it is.
using FillColorRowFn = void (*)(uint8_t* d, size_t count, uint32_t colour);

struct FillColorRowKernel {
  const char* name;
  bool (*supported)();
  FillColorRowFn row;
};

// Fastest first; the last one, "plain", runs everywhere.
extern const FillColorRowKernel kFillColorRowKernels[];
extern const size_t kFillColorRowKernelCount;

// The fastest kernel this processor runs (chosen once), or the plain one without SIMD.
FillColorRowFn ChooseFillColorRow(bool simd);

// Blends bytes 0-2 of `count` pixels towards a colour: byte c becomes
// added[c] + floor(keep x d[c] / 255), added[c] byte c of `added` (the blend table's value,
// computed exactly); byte 3 of each pixel is left as it is. The caller keeps each sum
// within 255, as the blend table's T[rate][colour] + T[255 - rate][d] always is.
using BlendFillRowFn = void (*)(uint8_t* d, size_t count, uint32_t added, uint8_t keep);

struct BlendFillRowKernel {
  const char* name;
  bool (*supported)();
  BlendFillRowFn row;
};

// Fastest first; the last one, "plain", runs everywhere.
extern const BlendFillRowKernel kBlendFillRowKernels[];
extern const size_t kBlendFillRowKernelCount;

BlendFillRowFn ChooseBlendFillRow(bool simd);

}  // namespace graph
