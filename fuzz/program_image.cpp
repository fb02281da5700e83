// Program images. Input starting with "OR2" is loaded as a whole image file; anything
// else is taken as a raw body, compressed and given a correct header, so the fuzzer
// reaches the chunk readers without having to produce valid zlib streams.
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/common/interface.h"
#include "foundation/feldor/compressor.h"
#include "vm/image/descriptors.h"
#include "vm/image/wex_file.h"

static void Exercise(const korv43vm::CWexFile& image)
{
  for (const auto& f : image.Functions()) {
    (void)korv43vm::DisplayFunctionName(f.name);
    (void)image.GetFunctionAt(f.address);
    std::vector<int32_t> types;
    (void)image.GetArgumentTypes(f.name, &types);
    (void)image.GetArgument(f.name, 0);
  }
  for (size_t i = 0; i < image.Messages().Count(); ++i) (void)image.GetMessageText(static_cast<int32_t>(i));
  for (size_t i = 0; i < image.Switches().size(); ++i) {
    (void)image.SwitchInt(static_cast<int32_t>(i), 1);
    (void)image.SwitchString(static_cast<int32_t>(i), "a");
  }
  for (size_t t = 0; t < image.TypeCount(); ++t) (void)image.GetTypeEntry(static_cast<int32_t>(t));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  korv43vm::CWexFile image;
  if (size >= 3 && std::memcmp(data, "OR2", 3) == 0) {
    if (image.LoadFromMemory(data, size, "fuzz.wex")) Exercise(image);
    return 0;
  }
  if (size > (1u << 20)) return 0;
  ICompressor* zlib = feldor::CreateZlibCompressor(1);
  if (!zlib) return 0;
  IMemory* packed = zlib->Compress(data, static_cast<int>(size));
  zlib->Release();
  if (!packed) return 0;
  std::vector<uint8_t> file(16);
  std::memcpy(file.data(), "OR2", 3);
  const int32_t bodySize = static_cast<int32_t>(size);
  const int32_t packedSize = packed->GetSize();
  std::memcpy(file.data() + 8, &bodySize, 4);
  std::memcpy(file.data() + 12, &packedSize, 4);
  const auto* bytes = static_cast<const uint8_t*>(packed->GetData());
  if (bytes) file.insert(file.end(), bytes, bytes + packedSize);
  packed->Release();
  if (image.LoadFromMemory(file.data(), file.size(), "fuzz.wex")) Exercise(image);
  return 0;
}
