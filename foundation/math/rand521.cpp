/*
 * Hands out 521 words in order, then XORs the block with itself to make the next 521. Regenerate
 * counts its passes, and Rewind runs the inverse that many times.
 */
#include "foundation/math/rand521.h"

namespace math {

namespace {
constexpr int kLag = 32;  // the middle term of the trinomial
constexpr uint32_t kCongruentialMultiplier = 1566083941u;
}  // namespace

void CRand521::Seed(uint32_t seed)
{
  uint32_t u = seed;
  uint32_t b = 0;
  for (int i = 0; i <= 16; ++i) {
    for (int bit = 0; bit < 32; ++bit) {
      u = u * kCongruentialMultiplier + 1;
      // Each step pushes one top bit of u into b, so 32 steps replace b completely.
      b = (b >> 1) | (u & 0x80000000u);
    }
    m_words[i] = b;
  }
  m_words[16] = (m_words[16] << 23) ^ (m_words[0] >> 9) ^ m_words[15];
  for (int k = 17; k < kWords; ++k) m_words[k] = (m_words[k - 17] << 23) ^ (m_words[k - 16] >> 9) ^ m_words[k - 1];
  for (int i = 0; i < 4; ++i) Regenerate();
  // The four warm-up passes are left out of the count, so Rewind stops at the state that gave the
  // first output.
  m_regenerations = 0;
  m_lastCongruential = u;
  m_index = -1;
}

void CRand521::Regenerate()
{
  for (int i = 0; i < kLag; ++i) m_words[i] ^= m_words[i + kWords - kLag];
  for (int i = kLag; i < kWords; ++i) m_words[i] ^= m_words[i - kLag];
  ++m_regenerations;
}

void CRand521::RegenerateInverse()
{
  // Runs downwards so that word i - 32 is still in its renewed form, as the forward pass used it.
  for (int i = kWords - 1; i >= kLag; --i) m_words[i] ^= m_words[i - kLag];
  for (int i = kLag - 1; i >= 0; --i) m_words[i] ^= m_words[i + kWords - kLag];
}

uint32_t CRand521::Next()
{
  if (++m_index > kWords - 1) {
    Regenerate();
    m_index = 0;
  }
  return m_words[m_index];
}

void CRand521::Rewind()
{
  for (; m_regenerations > 0; --m_regenerations) RegenerateInverse();
  m_regenerations = 0;
  m_index = -1;
}

}  // namespace math
