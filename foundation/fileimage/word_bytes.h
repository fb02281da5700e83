#pragma once
// Byte searches in short texts of outside data, eight bytes at a time: inline, they beat a
// call to memchr on the names and keys that files are full of. Words are read with memcpy,
// never past the bytes given.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace fileimage {

inline constexpr uint64_t kEveryByte = 0x0101010101010101ull;
inline constexpr uint64_t kHighBits = 0x8080808080808080ull;

// The high bit of each zero byte of the word, and maybe of some bytes after the first one
// (a borrow only runs upward), so the lowest marked byte is always a true zero.
inline uint64_t ZeroBytes(uint64_t word) { return (word - kEveryByte) & ~word & kHighBits; }

// The same for the bytes equal to `b`.
inline uint64_t BytesEqualTo(uint64_t word, uint8_t b) { return ZeroBytes(word ^ (kEveryByte * b)); }

inline uint64_t LoadWord(const uint8_t* at)
{
  uint64_t word;
  std::memcpy(&word, at, 8);
  return word;
}

// How many bytes come before the first NUL (all of them when there is none).
inline size_t UpToNul(std::span<const uint8_t> bytes)
{
  const size_t n = bytes.size();
  if constexpr (std::endian::native != std::endian::little) {
    const void* zero = n ? std::memchr(bytes.data(), 0, n) : nullptr;
    return zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes.data()) : n;
  }
  size_t i = 0;
  for (; i + 8 <= n; i += 8)
    if (const uint64_t zeros = ZeroBytes(LoadWord(bytes.data() + i)))
      return i + static_cast<size_t>(std::countr_zero(zeros)) / 8;
  if (i == n) return n;
  if (n >= 8) {
    // The last word, overlapping the one before; its first 8 - (n - i) bytes held no NUL.
    const uint64_t zeros = ZeroBytes(LoadWord(bytes.data() + n - 8)) >> (8 * (8 - (n - i)));
    return zeros ? i + static_cast<size_t>(std::countr_zero(zeros)) / 8 : n;
  }
  for (; i < n; ++i)
    if (bytes[i] == 0) return i;
  return n;
}

}  // namespace fileimage
