#pragma once
// RIFF WAVE with uncompressed PCM, from memory (a private copy) or read from a file as it
// plays. Chunk sizes are taken as they are (no pad byte after an odd size); a "fmt "
// chunk of any size but 16 is refused; a "data" size beyond the bytes present opens, and
// reading past the real bytes then fails.
//
// Chunk walks count in 64 bits and only move forward, so a size near 2^32 ends the walk
// instead of wrapping back into it.
#include <cstdint>
#include <vector>

#include "foundation/common/ref_forms.h"
#include "foundation/filesystem/file.h"
#include "media/nembo/sound_data.h"
#include "media/nembo/wave_format.h"

namespace nembo {

class CSoundDataWav : public common::CPlainRefCount<ISoundData> {
public:
  CSoundDataWav() = default;
  CSoundDataWav(const CSoundDataWav&) = delete;
  CSoundDataWav& operator=(const CSoundDataWav&) = delete;
  ~CSoundDataWav() override;

  bool OpenFile(const char* path, uint32_t offset, int32_t count) override;
  bool OpenMemory(const void* data, uint32_t size) override;
  bool Close() override;
  bool Read(void* destination, uint32_t wanted, uint32_t* delivered) override;
  bool Seek(uint32_t position) override;
  bool IsOpen() override;
  bool GetFormat(IWaveFormat* format) override;
  int32_t Tell() override;
  int32_t GetSize() override;

private:
  bool WalkMemoryChunks();
  bool WalkFileChunks();

  filesystem::CFile m_file;
  uint32_t m_rangeSize = 0;
  uint32_t m_rangeStart = 0xFFFFFFFFu;
  uint32_t m_pcmSize = 0;
  uint32_t m_pcmOffset = 0xFFFFFFFFu;
  CWaveFormat m_format;
  uint32_t m_current = 0;
  std::vector<uint8_t> m_memory;
};

}  // namespace nembo
