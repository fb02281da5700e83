// The log window's position file ("LogViewerWindowPos.sav") over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "devtools/log_viewer/position_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  log_viewer::SWindowPlace place;
  log_viewer::ReadPositionFile({data, size}, place);
  return 0;
}
