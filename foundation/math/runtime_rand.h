#pragma once
// The program's one shared 15-bit pseudo-random sequence, the plain generator that
// effects draw their shapes from: values 0..32767, never reseeded, so every draw moves
// the sequence on for everyone. Entry thread only.
#include <cstdint>

namespace math {

inline constexpr int kRuntimeRandMax = 32767;

// The next value of the sequence, 0..32767.
int RuntimeRand();

}  // namespace math
