#pragma once
// The row kernels behind BoxFilterLevel, one per instruction set, widest first. Every
// kernel gives the same bytes; the table lets the tests hold each one to that.
#include <cstdint>

namespace glrenderer {

// Filters `count` destination pixels from the pixel pairs of two source rows.
using BoxFilterRowFn = void (*)(const uint8_t* top, const uint8_t* bottom, uint8_t* out, int count);

struct BoxFilterKernel {
  const char* name;
  bool (*supported)();
  BoxFilterRowFn row;
};

// Ends with the plain kernel, which every machine runs.
extern const BoxFilterKernel kBoxFilterKernels[];
extern const int kBoxFilterKernelCount;

// The first supported kernel of the table, chosen once.
BoxFilterRowFn ChosenBoxFilterRow();

}  // namespace glrenderer
