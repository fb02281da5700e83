// The value file reader ("VSF") over arbitrary bytes, read with the four value types in
// turn. Every read consumes at least the tag byte or fails for good, so as many reads as
// there are bytes reach the end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/vsfile/vs_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  vsfile::CVSFile file;
  if (!file.AttachForRead(std::vector<uint8_t>(data, data + size), "fuzz.vsf")) return 0;
  bool b = false;
  int32_t i = 0;
  float f = 0;
  std::string s;
  for (size_t n = 0; n <= size; ++n) {
    switch (n % 4) {
    case 0: file.ReadBool(b); break;
    case 1: file.ReadInt(i); break;
    case 2: file.ReadFloat(f); break;
    default: file.ReadString(s); break;
    }
  }
  return 0;
}
