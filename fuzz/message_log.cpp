// The message log's "ADL" image over arbitrary bytes. An image that loads must write back
// an image that loads to the same log.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "scenario/lorvane/adv_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  lorvane::CADVLogList log;
  if (!log.LoadImage(std::span<const uint8_t>(data, size))) return 0;
  lorvane::CADVLogList again;
  if (!again.LoadImage(log.MakeImage()) || !(again == log)) std::abort();
  return 0;
}
