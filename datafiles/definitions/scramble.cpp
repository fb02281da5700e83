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

}  // namespace exfile
