#pragma once
// The standard MT19937 generator. An unseeded generator seeds itself with 5489 on its
// first output, so its sequence is the standard default one.
#include <cstdint>

namespace math {

class CMTRand {
public:
  static constexpr int kWords = 624;

  CMTRand() = default;
  virtual ~CMTRand() = default;

  void Seed(uint32_t seed);
  uint32_t Next();

private:
  static constexpr int kNeverSeeded = kWords + 1;
  void Twist();

  uint32_t m_words[kWords] = {};
  int m_index = kNeverSeeded;
};

}  // namespace math
