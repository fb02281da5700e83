#include "foundation/math/runtime_rand.h"

namespace math {
namespace {
uint32_t g_runtimeRandState = 1;
}

// The classic linear congruential step, taking bits 16 to 30 of the state.
int RuntimeRand()
{
  g_runtimeRandState = g_runtimeRandState * 214013u + 2531011u;
  return static_cast<int>((g_runtimeRandState >> 16) & 0x7FFFu);
}

}  // namespace math
