#pragma once
// A decoded sound source: raw PCM bytes on request, and the format that describes them.
// The output buffers take their sound from one.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/common/interface.h"
#include "media/nembo/wave_format.h"

class ISoundData : public IInterface {
public:
  // Opens the file (path in code page 932); offset and count (-1 = to the end) say
  // which part of the file holds the sound.
  virtual bool OpenFile(const char* path, uint32_t offset, int32_t count) = 0;
  // The source keeps its own copy of the bytes.
  virtual bool OpenMemory(const void* data, uint32_t size) = 0;
  virtual bool Close() = 0;
  // Up to `wanted` bytes from the current position; `delivered` says how many.
  virtual bool Read(void* destination, uint32_t wanted, uint32_t* delivered) = 0;
  // A byte position in the PCM.
  virtual bool Seek(uint32_t position) = 0;
  virtual bool IsOpen() = 0;
  virtual bool GetFormat(IWaveFormat* format) = 0;
  // The byte position in the PCM of the next byte Read delivers.
  virtual int32_t Tell() = 0;
  // PCM size in bytes.
  virtual int32_t GetSize() = 0;
  virtual ~ISoundData() = default;
};

// {6BC3FF54-B427-4DFE-803F-51FE20E6EE5B}: the Ogg source's component id.
inline constexpr GUID CLSID_SoundDataOgg = {
    0x6BC3FF54, 0xB427, 0x4DFE, {0x80, 0x3F, 0x51, 0xFE, 0x20, 0xE6, 0xEE, 0x5B}};

namespace nembo {

// 1 Ogg, 0 RIFF WAVE, -1 anything else (or 11 bytes and fewer).
int GetSoundDataType(const void* data, uint32_t size);

// A source opened on a copy of the bytes, with `format` filled in; null when the bytes
// are not a sound this system reads or `format` is null. The caller owns the result.
ISoundData* CreateSoundData(const void* data, uint32_t size, IWaveFormat* format);

// A new, closed Ogg source for its component id; null for any other id.
ISoundData* CreateSoundDataOgg(const GUID& id);

// Reads `size` bytes of PCM from the source's current position into `pcm`; false when the
// source delivers fewer. The stated size is not believed ahead of the bytes: room is made
// for at most `expected` bytes at first (what the sound's file could hold) and then grows
// with what the source delivers, a block at a time, so a size that the data does not back
// fails once the real bytes run out instead of allocating for it.
bool ReadWholePcm(ISoundData& source, uint32_t size, size_t expected, std::vector<uint8_t>& pcm);

}  // namespace nembo
