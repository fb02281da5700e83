// Fuzz entry point: version-2 archive tables.
#include "archive_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const uint8_t kProbe[20] = {'O', 'P', 'K', 'H', 0,   0,   0, 0, 'T', 'o',
                                     'v', 'r', 'A', 'r', 'c', 'h', 2, 0, 0,   0};
  // Bytes 4-7 are not read by version 2: keep the input's own.
  std::vector<uint8_t> probe(kProbe, kProbe + 20);
  if (size >= 8) std::memcpy(probe.data() + 4, data + 4, 4);
  FuzzArchiveTable(data, size, probe.data(), probe.size());
  return 0;
}
