#pragma once
// The QNT picture format shared by the decoder and the encoder: header fields, the block
// order of the colour planes and the neighbour prediction.
#include <cstddef>
#include <cstdint>

namespace decodecg::qnt {

inline constexpr uint8_t kSignature[4] = {'Q', 'N', 'T', 0};
inline constexpr int32_t kVersion0HeaderSize = 48;
inline constexpr int32_t kWrittenVersion = 2;
inline constexpr int32_t kWrittenHeaderSize = 68;

inline int RoundUpEven(int v) { return (v + 1) & ~1; }

// Undoes the prediction of one W2 x H2 plane in place: stored = predictor - value.
void UnpredictPlane(uint8_t* plane, int width, int height);
// The same for two consecutive rows of `count` pixels of 3 interleaved channels (each
// predicted on its own), `bottom` below `top`; `above` is the decoded row above `top`,
// null for row 0. The rows are walked together so that their six chains of neighbours
// overlap in the processor.
void UnpredictRowPair(uint8_t* top, uint8_t* bottom, const uint8_t* above, size_t count);
// Writes the prediction of one plane: `source` values at `sourceStep` bytes apart and
// rows `sourcePitch` apart, width x height of them, into `stored` (W2 x H2, padding 0).
void PredictPlane(const uint8_t* source, size_t sourceStep, size_t sourcePitch, int width, int height, uint8_t* stored);

// Stream order of a W2 x H2 plane: 2 x 2 blocks, block rows top to bottom, blocks left
// to right; within a block top-left, bottom-left, top-right, bottom-right.
void BlockPlane(const uint8_t* plane, int width2, int height2, uint8_t* stream);

}  // namespace decodecg::qnt
