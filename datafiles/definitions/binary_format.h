#pragma once
// Constants of the binary definition file, shared by the reader and the test-side writer.
// They are part of the stored format: never change them.
#include <array>
#include <bit>
#include <cstdint>

namespace exfile::binary {

inline constexpr char kHeadTag[4] = {'H', 'E', 'A', 'D'};
inline constexpr char kSignature[4] = {'E', 'X', 'T', 'F'};
inline constexpr int32_t kVersion = 1;

// Rotation of each packed byte, indexed by its number of set bits (which a rotation keeps).
// The reader rotates right, a writer left.
inline constexpr std::array<uint8_t, 9> kRotation = {0, 1, 6, 3, 5, 2, 7, 4, 0};

inline constexpr uint8_t UnscrambleByte(uint8_t b)
{
  return std::rotr(b, kRotation[static_cast<size_t>(std::popcount(b))]);
}

// UnscrambleByte for every byte value, for the bulk pass over a packed chunk.
inline constexpr std::array<uint8_t, 256> kUnscrambleTable = [] {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[static_cast<size_t>(b)] = UnscrambleByte(static_cast<uint8_t>(b));
  return table;
}();

inline constexpr uint8_t ScrambleByte(uint8_t b)
{
  return std::rotl(b, kRotation[static_cast<size_t>(std::popcount(b))]);
}

}  // namespace exfile::binary
