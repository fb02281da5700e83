// The loop points of a loose WAV file in a debug sound folder, over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "media/nembo/sound_file_debug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  nembo::WavLoopPoints({data, size});
  return 0;
}
