/*
 * Hands out words from a block of 624, renewing the whole block through Twist once the index
 * reaches its end. Seed only fills the block and marks it as used up, so the first Next after it
 * twists before reading.
 */
#include "foundation/math/mtrand.h"

namespace math {

namespace {
constexpr int kMiddle = 397;
constexpr uint32_t kMatrix = 0x9908B0DFu;
constexpr uint32_t kUpper = 0x80000000u;
constexpr uint32_t kLower = 0x7FFFFFFFu;
constexpr uint32_t kDefaultSeed = 5489u;
}  // namespace

void CMTRand::Seed(uint32_t seed)
{
  m_words[0] = seed;
  for (int i = 1; i < kWords; ++i)
    m_words[i] = 1812433253u * (m_words[i - 1] ^ (m_words[i - 1] >> 30)) + static_cast<uint32_t>(i);
  m_index = kWords;
}

void CMTRand::Twist()
{
  for (int i = 0; i < kWords; ++i) {
    uint32_t y = (m_words[i] & kUpper) | (m_words[(i + 1) % kWords] & kLower);
    // Works in place: from i = 227 the index i + 397 wraps to words already renewed in this pass.
    m_words[i] = m_words[(i + kMiddle) % kWords] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
  }
  m_index = 0;
}

uint32_t CMTRand::Next()
{
  if (m_index >= kWords) {
    if (m_index == kNeverSeeded) Seed(kDefaultSeed);
    Twist();
  }
  uint32_t y = m_words[m_index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

}  // namespace math
