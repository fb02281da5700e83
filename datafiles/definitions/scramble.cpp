#include "datafiles/definitions/scramble.h"

#include <bit>

namespace exfile {

float ScrambleFloat(float value) { return std::bit_cast<float>(std::bit_cast<uint32_t>(value) ^ kValueKey); }

void ScrambleInPlace(char* text, size_t size)
{
  const size_t whole = size & ~size_t{3};
  for (size_t i = 0; i < whole; ++i) text[i] = static_cast<char>(text[i] ^ kValueKeyByte);
}

std::string ScrambleString(std::string_view text)
{
  std::string out(text);
  ScrambleInPlace(out.data(), out.size());
  return out;
}

}  // namespace exfile
