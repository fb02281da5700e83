// The Ogg source (and the Vorbis decoder under it) over arbitrary bytes: open, decode a
// bounded amount, seek and decode again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/nembo/sound_data_ogg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  nembo::CSoundDataOgg source;
  if (!source.OpenMemory(data, static_cast<uint32_t>(size))) return 0;
  std::vector<uint8_t> block(4096);
  uint32_t delivered = 0;
  // Tiny packets can stand for long stretches of sound: cap the decoded amount.
  for (int i = 0; i < 512 && source.Read(block.data(), 4096, &delivered) && delivered > 0; ++i) {}
  source.Seek(1000);
  source.Read(block.data(), 4096, &delivered);
  source.Close();
  return 0;
}
