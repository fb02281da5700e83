// The sound volumes file ("Volume.sav") over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "media/nembo/volume_save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  nembo::VolumeRecords records;
  nembo::ReadVolumeSave({data, size}, records);
  return 0;
}
