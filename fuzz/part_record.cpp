// A part's model record (parts save data) over arbitrary bytes: the first byte selects the
// save-data version 12..18, the rest is the record.
#include <cstddef>
#include <cstdint>

#include "parts/core/tree/part_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1) return 0;
  parts::core::CGUIModel model(1280, 720);
  fileimage::CFileImageAnalyser in(data + 1, size - 1);
  if (model.Load(in, 12 + data[0] % 7)) {
    fileimage::CFileImageMaker out;
    model.Save(out);
  }
  return 0;
}
