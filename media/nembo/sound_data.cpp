/*
 * Tells a sound's kind from its first bytes, opens the matching source on it, and drains a source
 * into one block of PCM. CreateSoundData hands out a source only when it has both opened and given
 * its format; a source that fails either step is released here.
 */
#include "media/nembo/sound_data.h"

#include <algorithm>
#include <cstring>

#include "media/nembo/sound_data_ogg.h"
#include "media/nembo/sound_data_wav.h"

namespace nembo {

int GetSoundDataType(const void* data, uint32_t size)
{
  // The WAVE mark occupies bytes 8 to 11, so 12 bytes are the least that can be tested.
  if (!data || size <= 11) return -1;
  const auto* b = static_cast<const uint8_t*>(data);
  if (std::memcmp(b, "Ogg", 3) == 0) return 1;
  if (std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WAVE", 4) == 0) return 0;
  return -1;
}

ISoundData* CreateSoundDataOgg(const GUID& id)
{
  if (!(id == CLSID_SoundDataOgg)) return nullptr;
  return new nembo::CSoundDataOgg();
}

ISoundData* CreateSoundData(const void* data, uint32_t size, IWaveFormat* format)
{
  if (!format) return nullptr;
  ISoundData* source = nullptr;
  switch (GetSoundDataType(data, size)) {
  case 1: source = CreateSoundDataOgg(CLSID_SoundDataOgg); break;
  case 0: source = new CSoundDataWav(); break;
  default: return nullptr;
  }
  if (source && source->OpenMemory(data, size) && source->GetFormat(format)) return source;
  if (source) source->Release();
  return nullptr;
}

bool ReadWholePcm(ISoundData& source, uint32_t size, size_t expected, std::vector<uint8_t>& pcm)
{
  constexpr size_t kReadBlock = size_t{1} << 20;
  pcm.clear();
  pcm.reserve(std::min<size_t>(size, expected));
  while (pcm.size() < size) {
    const size_t at = pcm.size();
    // With full reads, a size of 2500000 is fetched as 1048576, 1048576 and 402848 bytes.
    const auto wanted = static_cast<uint32_t>(std::min<size_t>(size - at, kReadBlock));
    pcm.resize(at + wanted);
    uint32_t delivered = 0;
    if (!source.Read(pcm.data() + at, wanted, &delivered) || delivered == 0 || delivered > wanted) {
      // Drops only the room made for this read; what earlier reads delivered stays in `pcm`
      // although the result is false.
      pcm.resize(at);
      return false;
    }
    pcm.resize(at + delivered);
  }
  return true;
}

}  // namespace nembo
