#pragma once
// Luminance predictions of a whole macroblock with AVX2, one register per row of 16
// samples, for processors that have it (x86 only).
#include <cstdint>

namespace movie {

// Writes the 16 x 16 prediction plus the residual of each 8 x 8 quarter (row-major, null for
// none) at dst; references share dst's stride. False when a sample read lies outside
// 0..16383, where the unsigned averages are not the exact ones: dst is then left to the
// caller to write again.
using Avx2LumaFn = bool (*)(int16_t* dst, int stride, const int16_t* const* residual, const int16_t* ref);
using Avx2LumaBidirFn = bool (*)(int16_t* dst, int stride, const int16_t* const* residual, const int16_t* forward,
                                 const int16_t* backward);

// Null on processors without AVX2. Indexed as the baseline tables: hy * 2 + hx, and forward
// hy * 8 + forward hx * 4 + backward hy * 2 + backward hx.
Avx2LumaFn Avx2Luma(int halves);
Avx2LumaBidirFn Avx2LumaBidir(int halves);

}  // namespace movie
