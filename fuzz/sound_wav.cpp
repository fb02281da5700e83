// The WAV reader over arbitrary bytes: open, read everything, seek back and read again;
// then the same bytes loaded into both output buffers without a device, whose buffers
// must not be sized by a stated size before the bytes behind it are read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/nembo/sound_data_wav.h"
#include "media/nembo/static_buffer.h"
#include "media/nembo/stream_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  nembo::CSoundDataWav source;
  if (!source.OpenMemory(data, static_cast<uint32_t>(size))) return 0;
  nembo::CWaveFormat format;
  source.GetFormat(&format);
  std::vector<uint8_t> block(4096);
  uint32_t delivered = 0;
  // A stated size can exceed the bytes: stop at the first failing read.
  for (int i = 0; i < 1024 && source.Read(block.data(), 4096, &delivered) && delivered > 0; ++i) {}
  if (source.GetSize() > 0) {
    source.Seek(static_cast<uint32_t>(source.GetSize()) / 2);
    source.Read(block.data(), 100, &delivered);
  }
  format.MsToBytes(1000);
  format.BytesToMs(static_cast<uint32_t>(size));

  const nembo::SMixerOutput silent;
  for (const bool streaming : {false, true}) {
    nembo::ISoundBuffer* buffer = streaming ? static_cast<nembo::ISoundBuffer*>(new nembo::CStreamBuffer(silent))
                                            : new nembo::CStaticBuffer(silent);
    buffer->Load(data, static_cast<uint32_t>(size));
    buffer->GetLength();
    buffer->Release();
  }
  return 0;
}
