#pragma once
// The 521-word lagged-XOR generator (trinomial x^521 + x^32 + 1) with a congruential
// seeding. Archive readers, scenario writers and effects seed local instances from
// their data and depend on its exact output sequence, so nothing here may change the
// order or the value of an output.
#include <cstdint>

namespace math {

class CRand521 {
public:
  static constexpr int kWords = 521;

  // Fills the words from the congruential sequence started at the seed, regenerates
  // them four times and places the read index before word 0.
  void Seed(uint32_t seed);
  // Renews all words; counted so Rewind can undo it.
  void Regenerate();
  // The next word: x[0] .. x[520], then a regeneration and again from x[0].
  uint32_t Next();
  // Undoes every regeneration since seeding; the following outputs repeat the
  // sequence that followed the seed.
  void Rewind();

  // A plain record: fields are open for the formats that inspect the state.
  int m_index = -1;
  uint32_t m_words[kWords] = {};
  uint32_t m_lastCongruential = 0;
  int m_regenerations = 0;

private:
  void RegenerateInverse();
};

}  // namespace math
