#include "datafiles/definitions/scramble.h"

#include <bit>
#include <cstring>

namespace exfile {

float ScrambleFloat(float value) { return std::bit_cast<float>(std::bit_cast<uint32_t>(value) ^ kValueKey); }

void ScrambleInPlace(char* text, size_t size)
{
  const size_t whole = size & ~size_t{3};
  constexpr uint64_t kKey64 = uint64_t{kValueKey} << 32 | kValueKey;
  size_t i = 0;
  for (; i + 8 <= whole; i += 8) {
    uint64_t word;
    std::memcpy(&word, text + i, 8);
    word ^= kKey64;
    std::memcpy(text + i, &word, 8);
  }
  if (i < whole) {
    uint32_t word;
    std::memcpy(&word, text + i, 4);
    word ^= kValueKey;
    std::memcpy(text + i, &word, 4);
  }
}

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
  for (size_t i = 0; i < size; i += 8)
    if ((Chunk(plain.data(), size, i) ^ Chunk(scrambled.data(), size, i)) != KeyChunk(i, keyed)) return false;
  return true;
}

}  // namespace exfile
