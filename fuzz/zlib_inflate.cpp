// Inflates hostile streams. The first two bytes give the destination size (so sizes
// both larger and smaller than the real content are tried), the rest is the stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/feldor/compressor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 2) return 0;
  const int destinationSize = data[0] | data[1] << 8;
  std::vector<uint8_t> destination(static_cast<size_t>(destinationSize));
  IDecompressor* decompressor = feldor::CreateZlibDecompressor();
  int produced = 0;
  if (decompressor->DecompressCounted(destination.data(), destinationSize, data + 2, static_cast<int>(size - 2),
                                      produced)) {
    if (produced < 0 || produced > destinationSize) __builtin_trap();
  }
  decompressor->Release();
  return 0;
}
