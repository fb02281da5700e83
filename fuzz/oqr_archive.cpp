// Fuzz entry point: 3D archives. The bytes are written as an archive file, its index is
// read, and every entry is read through the loader, by its own name and as an alias.
#include <cstdint>
#include <string>

#include "engine3d/data/oqr_loader.h"
#include "foundation/feldor/compressor.h"
#include "fuzz/scratch_folder.h"
#include "platform/fs/path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const fuzz::ScratchFolder folder("oqr");
  folder.Put("3DData.red", data, size);
  static const std::string path = platform::fs::FromNative((folder.Path() / "3DData.red").string());

  engine3d::data::COQRLoader loader;
  if (!loader.Open(path)) return 0;
  for (const std::string& name : loader.GetNames()) {
    loader.IsAlias(name);
    loader.GetAlias(name);
    if (IMemory* memory = loader.Read(name)) {
      // An entry never holds more than its part of the file could give.
      if (memory->GetSize() > MaxInflatedSize(static_cast<long long>(size))) __builtin_trap();
      memory->Release();
    }
  }
  return 0;
}
