/*
 * Pins the exact output of two random number generators, CMTRand and CRand521, and of the
 * process-wide instances of both. CMTRand is compared with std::mt19937. CRand521 keeps 521 words,
 * hands them out in order and regenerates them when they run out, so the tests look at its state
 * as well as its output.
 */
#include "foundation/math/random.h"
#include "foundation/math/mtrand.h"
#include "foundation/math/rand521.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(MTRand, UnseededFollowsTheDefaultSequence)
{
  math::CMTRand mt;
  EXPECT_EQ(mt.Next(), 3499211612u);
  for (int i = 2; i < 10000; ++i) mt.Next();
  EXPECT_EQ(mt.Next(), 4123659995u);  // the 10,000th output
}

TEST(MTRand, SeededMatchesTheStandardEngine)
{
  // 1500 outputs run past two refills of the engine's 624 words.
  for (uint32_t seed : {0u, 1u, 0xFFFFFFFFu, 20261214u}) {
    math::CMTRand mt;
    mt.Seed(seed);
    std::mt19937 reference(seed);
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(mt.Next(), reference()) << "seed " << seed << " output " << i;
  }
}

// Undoes the four regenerations of the seeding, independently of the class.
void UndoRegeneration(uint32_t* x)
{
  // Goes downwards so that x[i - 32] still holds its regenerated value when it is used. The first
  // 32 words come last, as they need words 489 to 520 already restored.
  for (int i = 520; i >= 32; --i) x[i] ^= x[i - 32];
  for (int i = 31; i >= 0; --i) x[i] ^= x[i + 489];
}

TEST(Rand521, SeedingTakesTheTopBitsOfTheCongruentialSequence)
{
  math::CRand521 r;
  r.Seed(12345);
  uint32_t x[521];
  std::copy(std::begin(r.m_words), std::end(r.m_words), x);
  for (int i = 0; i < 4; ++i) UndoRegeneration(x);

  uint32_t u = 12345;
  for (int word = 0; word < 16; ++word) {
    uint32_t expected = 0;
    for (int bit = 0; bit < 32; ++bit) {
      u = u * 1566083941u + 1;
      // Each step gives one bit, the top one of u. It enters at the top and moves down, so the
      // first drawn ends as bit 0.
      expected = (expected >> 1) | (u & 0x80000000u);
    }
    ASSERT_EQ(x[word], expected) << "word " << word;
  }
  EXPECT_EQ(x[17], (x[0] << 23) ^ (x[1] >> 9) ^ x[16]);
  EXPECT_EQ(x[520], (x[503] << 23) ^ (x[504] >> 9) ^ x[519]);
  // The next draw steps to word 0.
  EXPECT_EQ(r.m_index, -1);
  EXPECT_EQ(r.m_regenerations, 0);
}

TEST(Rand521, OutputsWalkTheWordsThenRegenerate)
{
  math::CRand521 r;
  r.Seed(7);
  math::CRand521 copy = r;
  for (int i = 0; i < 521; ++i) ASSERT_EQ(r.Next(), copy.m_words[i]);
  copy.Regenerate();
  EXPECT_EQ(r.Next(), copy.m_words[0]);  // the 522nd output
  EXPECT_EQ(r.m_regenerations, 1);
}

TEST(Rand521, FixedSequenceForStoredFiles)
{
  // Archives and compiled scenarios hold data laid out by these outputs.
  math::CRand521 r;
  r.Seed(1);
  std::vector<uint32_t> first;
  for (int i = 0; i < 3; ++i) first.push_back(r.Next());
  EXPECT_EQ(first, (std::vector<uint32_t>{1108741070u, 2997198034u, 153029924u}));
}

TEST(Rand521, RewindRepeatsTheSequenceAfterSeeding)
{
  // The counts lie around the end of the first 521 words. 522 has regenerated once and 5000 nine
  // times, which Rewind has to undo.
  for (int drawn : {0, 1, 520, 521, 522, 5000}) {
    math::CRand521 r;
    r.Seed(99);
    std::vector<uint32_t> expected;
    for (int i = 0; i < 1200; ++i) expected.push_back(r.Next());
    r.Seed(99);
    for (int i = 0; i < drawn; ++i) r.Next();
    r.Rewind();
    for (int i = 0; i < 1200; ++i) ASSERT_EQ(r.Next(), expected[i]) << "after " << drawn << ", output " << i;
  }
}

TEST(Random, ProcessWideGenerators)
{
  ASSERT_TRUE(math::CreateRandomGenerators());
  // The words are combined by xor alone, so an all-zero state stays zero.
  EXPECT_EQ(math::GetRand521()->Next(), 0u);  // unseeded: zeros
  EXPECT_EQ(math::GetRand521Float(), 0.0f);
  EXPECT_EQ(math::GetMTRand()->Next(), 3499211612u);
  math::GetRand521()->Seed(5);
  math::CRand521 local;
  local.Seed(5);
  EXPECT_EQ(math::GetRand521Float(), static_cast<float>(local.Next() / 4294967296.0));
  math::CreateRandomGenerators();
  EXPECT_EQ(math::GetMTRand()->Next(), 3499211612u);  // made anew
}

}  // namespace
