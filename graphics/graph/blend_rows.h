#pragma once
// Rows of the source-alpha blends, several pixels at a time where the processor allows.
// Each gives exactly the bytes of its formula.
#include <cstddef>
#include <cstdint>

namespace graph {

enum class AlphaRule {
  Keep,  // destination alpha kept
  Max,   // destination alpha = max(destination, source)
};

// Colour: d + floor(a x (s - d) / 256), a the source alpha.
void BlendRowBySourceAlpha(uint8_t* d, const uint8_t* s, size_t count, AlphaRule alpha);
// Colour: d + floor(floor(a / 2) x (s - d) / 128); alpha byte 0.
void BlendRowBySourceAlphaHalved(uint8_t* d, const uint8_t* s, size_t count);

}  // namespace graph
