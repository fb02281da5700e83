// Archive files as the engines use them: the bytes are written as an archive file, its
// table is read into an archive set, and every entry is looked up, loaded from the file
// and listed by prefix.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "datafiles/archive/opkfile.h"
#include "foundation/common/string_wrapper.h"
#include "platform/system/process.h"

namespace {

// A folder of this process's own, removed when it ends.
struct ScratchFolder {
  ScratchFolder()
      : path(std::filesystem::temp_directory_path() /
             ("brenvik-fuzz-archive-" + std::to_string(platform::CurrentProcessId())))
  {
    std::filesystem::create_directories(path);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

std::filesystem::path ArchivePath()
{
  static const ScratchFolder folder;
  return folder.path / "in.opk";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::filesystem::path path = ArchivePath();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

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
