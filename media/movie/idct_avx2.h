#pragma once
// The inverse transform with AVX2, for processors that have it (x86 only).
#include <cstdint>

namespace movie {

bool HasAvx2Idct();
// As the SSE2 form: false, nothing written, for blocks whose sums would leave 32 bits.
bool Avx2Idct(const int32_t* in, int16_t* out);

}  // namespace movie
