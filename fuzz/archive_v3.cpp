// Fuzz entry point: version-3 archive tables.
#include "archive_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // "OPKH", the input's own header length, then the version word 3.
  uint8_t probe[12] = {'O', 'P', 'K', 'H', 0, 0, 0, 0, 3, 0, 0, 0};
  if (size >= 8) std::memcpy(probe + 4, data + 4, 4);
  FuzzArchiveTable(data, size, probe, sizeof probe);
  return 0;
}
