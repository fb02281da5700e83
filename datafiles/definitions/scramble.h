#pragma once
// Definition names and values never sit in memory in their plain form: every stored int,
// float bit pattern and text is XORed with one key byte and every read undoes it. Maps keyed
// by a name use the scrambled bytes, so their order is the order of those bytes.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/fileimage/word_bytes.h"

namespace exfile {

inline constexpr uint8_t kValueKeyByte = 0xA5;
inline constexpr uint32_t kValueKey = 0x01010101u * kValueKeyByte;
// The key over eight bytes, for scrambling a word at a time.
inline constexpr uint64_t kValueKey64 = 0x0101010101010101ull * kValueKeyByte;

inline int32_t ScrambleInt(int32_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value) ^ kValueKey); }

// XOR of the IEEE bit pattern; its own inverse.
inline float ScrambleFloat(float value) { return std::bit_cast<float>(std::bit_cast<uint32_t>(value) ^ kValueKey); }

// XORs each whole group of four bytes from the start; the last size % 4 bytes stay as they
// are. Its own inverse.
std::string ScrambleString(std::string_view text);
inline void ScrambleInPlace(char* text, size_t size)
{
  const size_t whole = size & ~size_t{3};
  size_t i = 0;
  for (; i + 8 <= whole; i += 8) {
    uint64_t word;
    std::memcpy(&word, text + i, 8);
    word ^= kValueKey64;
    std::memcpy(text + i, &word, 8);
  }
  if (i < whole) {
    uint32_t word;
    std::memcpy(&word, text + i, 4);
    word ^= kValueKey;
    std::memcpy(text + i, &word, 4);
  }
}

// Scrambles in place the text that stands before the first NUL of the n bytes (as
// ScrambleInPlace does) and returns its length: one pass where finding the end and scrambling
// make two.
size_t ScrambleUpToNul(uint8_t* bytes, size_t n);

// A hash of a name's plain bytes that can be had from either form: HashPlain reads the
// plain name, HashScrambled the stored bytes, unscrambling each chunk on the way. The name is
// taken in chunks of eight bytes from its start, the last one padded with zeros, so that a
// path walk can hash a part in the same pass that looks for its end.
namespace scramble_detail {

inline uint64_t Load64(const char* at)
{
  uint64_t word;
  std::memcpy(&word, at, 8);
  return word;
}

// The n bytes (below 8) at p in the low end of a word, zeros above, without a call to copy
// them: two loads that overlap, or the first, middle and last byte.
inline uint64_t ShortWord(const char* p, size_t n)
{
  if (n >= 4) {
    uint32_t first, last;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    return first | (uint64_t{last} << (8 * (n - 4)));
  }
  if (n == 0) return 0;
  const auto at = [p](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])} << (8 * i); };
  return at(0) | at(n / 2) | at(n - 1);
}

// The n bytes (1-8) at i of a name of `size` bytes, in the low bytes of a word with zeros
// above; only bytes of the name are read.
[[gnu::always_inline]] inline uint64_t Chunk(const char* name, size_t size, size_t i)
{
  const size_t n = std::min<size_t>(8, size - i);
  if (n == 8) return Load64(name + i);
  if (size >= 8) return Load64(name + size - 8) >> (8 * (8 - n));
  return ShortWord(name + i, n);
}

// The key as it lies over the chunk at i when the first `keyed` bytes are scrambled.
inline uint64_t KeyChunk(size_t i, size_t keyed)
{
  static constexpr unsigned char kKeyBytes[16] = {kValueKeyByte, kValueKeyByte, kValueKeyByte, kValueKeyByte,
                                                  kValueKeyByte, kValueKeyByte, kValueKeyByte, kValueKeyByte};
  const size_t count = i < keyed ? std::min<size_t>(8, keyed - i) : 0;
  return Load64(reinterpret_cast<const char*>(kKeyBytes) + 8 - count);
}

// The running hash: Mix once per chunk, then Finish with the name's size.
inline uint64_t Mix(uint64_t h, uint64_t chunk)
{
  h = (h ^ chunk) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

inline size_t Finish(uint64_t h, size_t size)
{
  // One multiply carries every bit upward; folding the high half down brings them all to
  // the low bits an index takes.
  h = (h ^ size) * 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return static_cast<size_t>(h);
}

inline constexpr uint64_t kSeed = 0x243F6A8885A308D3ull;

// Hashes the name's plain bytes, its first `keyed` bytes (a multiple of 4) stored scrambled.
inline size_t Hash(std::string_view name, size_t keyed)
{
  uint64_t h = kSeed;
  for (size_t i = 0; i < name.size(); i += 8) h = Mix(h, Chunk(name.data(), name.size(), i) ^ KeyChunk(i, keyed));
  return Finish(h, name.size());
}

}  // namespace scramble_detail

inline size_t HashPlain(std::string_view plain) { return scramble_detail::Hash(plain, 0); }

// HashPlain of the text before the first NUL of a field of n plain bytes, found in the same
// pass; its length goes to `size`.
inline size_t HashPlainUpToNul(const char* field, size_t n, size_t& size)
{
  using namespace scramble_detail;
  using fileimage::ZeroBytes;  // marks bytes only above a true zero as well
  const auto low = [](size_t bytes) { return bytes >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * bytes)) - 1; };
  uint64_t h = kSeed;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const uint64_t word = Load64(field + i);
    if (const uint64_t z = ZeroBytes(word)) {
      const size_t k = static_cast<size_t>(std::countr_zero(z)) / 8;
      if (k > 0) h = Mix(h, word & low(k));
      size = i + k;
      return Finish(h, size);
    }
    h = Mix(h, word);
  }
  if (i < n) {
    const size_t rest = n - i;
    const uint64_t word = Chunk(field, n, i);
    const uint64_t z = ZeroBytes(word) & low(rest);
    const size_t k = z ? static_cast<size_t>(std::countr_zero(z)) / 8 : rest;
    if (k > 0) h = Mix(h, word & low(k));
    i += k;
  }
  size = i;
  return Finish(h, size);
}
inline size_t HashScrambled(std::string_view scrambled)
{
  return scramble_detail::Hash(scrambled, scrambled.size() & ~size_t{3});
}

// SameName for names of any length, a word at a time: the call for names shorter than
// eight bytes or longer than sixteen keeps the inline form small where a probe loop holds it.
bool SameNameByWords(std::string_view scrambled, std::string_view plain);

// Whether stored scrambled bytes are the scrambled form of a plain name.
inline bool SameName(std::string_view scrambled, std::string_view plain)
{
  using namespace scramble_detail;
  const size_t size = plain.size();
  if (scrambled.size() != size) return false;
  if (size >= 8 && size <= 16) {
    // Two words cover the name, the first eight bytes and the last eight (overlapping when
    // shorter): every byte of the first is keyed, the last size % 4 bytes of the second not.
    static constexpr uint64_t kLastKey[4] = {kValueKey64, kValueKey64 >> 8, kValueKey64 >> 16, kValueKey64 >> 24};
    const uint64_t first = Load64(plain.data()) ^ Load64(scrambled.data()) ^ kValueKey64;
    const uint64_t last = Load64(plain.data() + size - 8) ^ Load64(scrambled.data() + size - 8) ^ kLastKey[size & 3];
    return (first | last) == 0;
  }
  return SameNameByWords(scrambled, plain);
}

}  // namespace exfile
