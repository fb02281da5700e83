// Fuzz entry point: light-parameter files. A file that loads saves back to its own first
// 172 bytes.
#include <cstdint>
#include <cstring>

#include "engine3d/data/light_param_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fileimage::CFileImageAnalyser reader(data, size);
  auto* list = new engine3d::data::CLightParamList();
  if (list->Load(reader)) {
    fileimage::CFileImageMaker writer;
    list->Save(writer);
    if (writer.GetSize() != engine3d::data::litp::kFileSize || size < writer.GetSize() ||
        std::memcmp(writer.GetData(), data, writer.GetSize()) != 0)
      __builtin_trap();
  }
  list->Release();
  return 0;
}
