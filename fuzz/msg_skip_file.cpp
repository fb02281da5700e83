// The message-skip file reader (".msk") over arbitrary bytes, and a write-back of what it
// accepted.
#include <cstddef>
#include <cstdint>

#include "services/msgskip/msg_skip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  msgskip::MskImage image;
  if (msgskip::ReadMskImage({data, size}, image)) msgskip::WriteMskImage(image);
  return 0;
}
