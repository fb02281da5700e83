// Archive files as the engines use them: the bytes are written as an archive file, its
// table is read into an archive set, and every entry is looked up, loaded from the file
// and listed by prefix.
#include <cstdint>
#include <filesystem>
#include <string>

#include "datafiles/opkfactory/opkfile.h"
#include "foundation/common/string_wrapper.h"
#include "fuzz/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const fuzz::ScratchFolder folder("archive");
  folder.Put("in.opk", data, size);
  const std::filesystem::path path = folder.Path() / "in.opk";

  auto* set = new opkfactory::COPKFile();
  set->LoadTable(path.parent_path().string() + "\\" + path.filename().string());
  for (int i = 0; i < set->GetCount(); ++i) {
    common::CStringWrapper name;
    set->GetName(&name, i);
    if (IMemory* memory = set->Load(name.Get())) {
      // An entry is a part of the file, never more.
      if (static_cast<size_t>(memory->GetSize()) > size) __builtin_trap();
      memory->Release();
    }
    set->CollectPrefix(name.Str().substr(0, 2).c_str());
  }
  set->Release();
  return 0;
}
