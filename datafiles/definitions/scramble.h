#pragma once
// Definition names and values never sit in memory in their plain form: every stored int,
// float bit pattern and text is XORed with one key byte and every read undoes it. Maps keyed
// by a name use the scrambled bytes, so their order is the order of those bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace exfile {

inline constexpr uint8_t kValueKeyByte = 0xA5;
inline constexpr uint32_t kValueKey = 0x01010101u * kValueKeyByte;

inline int32_t ScrambleInt(int32_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value) ^ kValueKey); }

// XOR of the IEEE bit pattern; its own inverse.
float ScrambleFloat(float value);

// XORs each whole group of four bytes from the start; the last size % 4 bytes stay as they
// are. Its own inverse.
std::string ScrambleString(std::string_view text);
void ScrambleInPlace(char* text, size_t size);

// A hash of a name's scrambled bytes that can be had from either form: HashScrambled reads
// the stored bytes, HashPlain the plain name, scrambling each word on the way. Look-ups by a
// plain name thus need no scrambled copy of it.
namespace scramble_detail {

inline uint32_t Load32(const char* at)
{
  uint32_t word;
  std::memcpy(&word, at, 4);
  return word;
}

// The n (0-8) bytes at `at` as one word, every byte landing in some bits: two overlapping
// loads for 4-7 bytes, three single bytes below. Equal words mean equal bytes, and a byte
// XORed before loading is the word XORed with the same load of the key bytes.
inline uint64_t Word(const char* at, size_t n)
{
  if (n >= 8) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
  }
  if (n >= 4) return Load32(at) | uint64_t{Load32(at + n - 4)} << 32;
  if (n == 0) return 0;
  const auto byte = [at](size_t i) { return uint64_t{static_cast<unsigned char>(at[i])}; };
  return byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
}

// The key as Word would load it over n bytes of which the first `keyed` are scrambled.
inline uint64_t KeyWord(size_t n, size_t keyed)
{
  static constexpr unsigned char kKeyBytes[16] = {kValueKeyByte, kValueKeyByte, kValueKeyByte, kValueKeyByte,
                                                  kValueKeyByte, kValueKeyByte, kValueKeyByte, kValueKeyByte};
  return Word(reinterpret_cast<const char*>(kKeyBytes) + 8 - keyed, n);
}

// The name's bytes from i (at most 8) as Word loads them, the first `keyed` bytes of the
// name (a multiple of 4) taken as if XORed with the key.
inline uint64_t KeyedWord(std::string_view name, size_t i, size_t keyed)
{
  const size_t n = std::min<size_t>(8, name.size() - i);
  const uint64_t word = Word(name.data() + i, n);
  return i < keyed ? word ^ KeyWord(n, std::min<size_t>(8, keyed - i)) : word;
}

// Hashes the name as if its first `keyed` bytes (a multiple of 4) were XORed with the key.
inline size_t Hash(std::string_view name, size_t keyed)
{
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  uint64_t h = name.size() * kMul;
  for (size_t i = 0; i < name.size(); i += 8) {
    h = (h ^ KeyedWord(name, i, keyed)) * kMul;
    h ^= h >> 29;
  }
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return static_cast<size_t>(h);
}

}  // namespace scramble_detail

inline size_t HashScrambled(std::string_view scrambled) { return scramble_detail::Hash(scrambled, 0); }
inline size_t HashPlain(std::string_view plain) { return scramble_detail::Hash(plain, plain.size() & ~size_t{3}); }

// Whether stored scrambled bytes are the scrambled form of a plain name.
inline bool SameName(std::string_view scrambled, std::string_view plain)
{
  using namespace scramble_detail;
  if (scrambled.size() != plain.size()) return false;
  const size_t keyed = plain.size() & ~size_t{3};
  for (size_t i = 0; i < plain.size(); i += 8)
    if (KeyedWord(plain, i, keyed) != KeyedWord(scrambled, i, 0)) return false;
  return true;
}

}  // namespace exfile
