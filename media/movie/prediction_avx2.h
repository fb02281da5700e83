#pragma once
// Predictions of a whole macroblock with AVX2, one register per row of 16 samples (two rows
// of eight in chrominance), for processors that have it (x86 only).
#include <cstdint>

namespace movie {

// Writes the 16 x 16 prediction plus the residual of each 8 x 8 quarter (row-major, null for
// none) at dst; references share dst's stride. False when a sample read lies outside
// 0..16383, where the unsigned averages are not the exact ones: dst is then left to the
// caller to write again.
using Avx2LumaFn = bool (*)(int16_t* dst, int stride, const int16_t* const* residual, const int16_t* ref);
using Avx2LumaBidirFn = bool (*)(int16_t* dst, int stride, const int16_t* const* residual, const int16_t* forward,
                                 const int16_t* backward);

// The two chrominance blocks at once: [0] Cb, [1] Cr; otherwise as the luminance.
using Avx2ChromaFn = bool (*)(int16_t* const* dst, int stride, const int16_t* const* residual,
                              const int16_t* const* ref);
using Avx2ChromaBidirFn = bool (*)(int16_t* const* dst, int stride, const int16_t* const* residual,
                                   const int16_t* const* forward, const int16_t* const* backward);

// Tables indexed as the baseline ones: hy * 2 + hx for one reference (4 entries), and
// forward hy * 8 + forward hx * 4 + backward hy * 2 + backward hx for two (16 entries).
struct SAvx2Prediction {
  const Avx2LumaFn* luma = nullptr;
  const Avx2LumaBidirFn* lumaBidir = nullptr;
  const Avx2ChromaFn* chroma = nullptr;
  const Avx2ChromaBidirFn* chromaBidir = nullptr;
};
// All null on processors without AVX2.
SAvx2Prediction Avx2Prediction();

}  // namespace movie
