/*
 * Scrambles texts and compares a plain name with a stored one, taking words or 16-byte blocks in
 * place of single bytes. The key covers whole groups of four bytes counted from the start of the
 * text, so every fast path has to stay on those boundaries.
 */
#include "datafiles/definitions/scramble.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstring>
#include <span>

namespace exfile {

std::string ScrambleString(std::string_view text)
{
  std::string out(text);
  ScrambleInPlace(out.data(), out.size());
  return out;
}

bool SameNameByWords(std::string_view scrambled, std::string_view plain)
{
  using namespace scramble_detail;
  const size_t size = plain.size();
  if (scrambled.size() != size) return false;
  const size_t keyed = size & ~size_t{3};
  // XOR of the two forms must leave exactly the key: for 10 bytes, the first 8 give the key byte
  // and the last 2 zero.
  for (size_t i = 0; i < size; i += 8)
    if ((Chunk(plain.data(), size, i) ^ Chunk(scrambled.data(), size, i)) != KeyChunk(i, keyed)) return false;
  return true;
}

size_t ScrambleUpToNul(uint8_t* bytes, size_t n)
{
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time while none is a NUL; the block that holds one is left to the
  // word pass below.
  const __m128i zero = _mm_setzero_si128();
  const __m128i key = _mm_set1_epi8(static_cast<char>(kValueKeyByte));
  for (; i + 16 <= n; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    // Leaves before the store, so the block with the NUL is still plain when the word pass reads
    // it.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), _mm_xor_si128(block, key));
  }
#endif
  for (; i + 8 <= n; i += 8) {
    const uint64_t word = fileimage::LoadWord(bytes + i);
    if (const uint64_t zeros = fileimage::ZeroBytes(word)) {
      // The lowest marked bit gives the NUL's place: byte 5 of the word means 5 more bytes of
      // text, of which ScrambleInPlace changes 4.
      const size_t size = i + static_cast<size_t>(std::countr_zero(zeros)) / 8;
      ScrambleInPlace(reinterpret_cast<char*>(bytes + i), size - i);
      return size;
    }
    const uint64_t scrambled = word ^ kValueKey64;
    std::memcpy(bytes + i, &scrambled, 8);
  }
  // Whole words so far are scrambled; the rest is short.
  const size_t size = i + fileimage::UpToNul(std::span<const uint8_t>(bytes + i, n - i));
  ScrambleInPlace(reinterpret_cast<char*>(bytes + i), size - i);
  return size;
}

}  // namespace exfile
