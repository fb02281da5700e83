#pragma once
// The two steps of the integer bilinear stretch on whole rows, several pixels at a time
// where the processor allows; each gives exactly the bytes of its formula.
#include <cstddef>
#include <cstdint>

namespace graph {

// Source index and weight (0-255) of one destination line, with the next index (the same
// one at the edges).
struct BilinearTap {
  int index;
  int next;
  int weight;
};

// Across a source row: pixel i of `out` is, byte by byte,
// (p[index] x (256 - weight) + p[next] x weight) >> 8 for the ith of `count` taps.
void BilinearRowAcross(uint8_t* out, const uint8_t* row, const BilinearTap* taps, int count);

// Down between two rows of `bytes` bytes: (top x (256 - weight) + bottom x weight) >> 8.
void BilinearRowsDown(uint8_t* out, const uint8_t* top, const uint8_t* bottom, size_t bytes, int weight);

}  // namespace graph
