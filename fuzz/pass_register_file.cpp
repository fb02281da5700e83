// The PassRegister file reader ("PSR") over arbitrary bytes, and a write-back of what it
// accepted.
#include <cstddef>
#include <cstdint>

#include "shell/passregister/pass_register.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  passregister::PassSets sets;
  std::vector<uint8_t> out;
  if (passregister::ReadPsrImage({data, size}, sets)) passregister::WritePsrImage(sets, out);
  return 0;
}
