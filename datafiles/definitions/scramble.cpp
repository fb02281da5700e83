#include "datafiles/definitions/scramble.h"

#include <bit>

namespace exfile {

float ScrambleFloat(float value) { return std::bit_cast<float>(std::bit_cast<uint32_t>(value) ^ kValueKey); }

std::string ScrambleString(std::string_view text)
{
  std::string out(text);
  const size_t whole = out.size() & ~size_t{3};
  for (size_t i = 0; i < whole; ++i) out[i] = static_cast<char>(out[i] ^ kValueKeyByte);
  return out;
}

}  // namespace exfile
