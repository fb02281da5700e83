#include "datafiles/definitions/scramble.h"

#include <bit>
#include <cstring>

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
  for (size_t i = 0; i < size; i += 8)
    if ((Chunk(plain.data(), size, i) ^ Chunk(scrambled.data(), size, i)) != KeyChunk(i, keyed)) return false;
  return true;
}

}  // namespace exfile
