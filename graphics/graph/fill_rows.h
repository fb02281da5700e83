#pragma once
// Rows of the colour fill that keeps each pixel's alpha byte, in the variants the
// processor allows. Every variant writes the same bytes.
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

}  // namespace graph
