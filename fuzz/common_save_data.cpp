// The common save data reader ("CSD") over arbitrary bytes, and a write-back of what it
// accepted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "shell/commonsystemdata/common_system_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  commonsystemdata::PropertyMap properties;
  if (commonsystemdata::ReadCsdImage({data, size}, properties) == commonsystemdata::CsdRead::Ok) {
    std::vector<uint8_t> bytes;
    commonsystemdata::WriteCsdImage(properties, bytes);
  }
  return 0;
}
