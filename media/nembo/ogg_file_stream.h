#pragma once
// Ogg Vorbis decoded lazily into 16-bit PCM. The whole encoded stream is kept in memory;
// decoded bytes are queued in blocks of at most 4096 and handed out in order.
//
// The stated total (from the stream's last granule position) is capped to what a 32-bit
// byte count can hold; a stream that ends early delivers what it decoded.
#include <cstdint>
#include <vector>

#include "media/nembo/wave_format.h"
#include "platform/codec/vorbis_decoder.h"

namespace nembo {

class COggFileStream {
public:
  bool OpenMemory(const void* data, uint32_t size);
  bool OpenFile(const char* path, uint32_t offset, int32_t count);
  bool Close();
  bool Read(void* destination, uint32_t wanted, uint32_t* delivered);
  bool Seek(uint32_t position);
  bool IsOpen() const { return m_open; }
  bool GetFormat(IWaveFormat* format) const;
  int32_t Tell() const { return m_deliveredBytes; }
  int32_t GetSize() const { return m_totalBytes; }

private:
  void Reset();
  bool StartDecoder();
  // Decodes until at least `bytes` are queued or the stream ends.
  void Fill(uint32_t bytes);

  // Decoded bytes not yet handed out: m_pcm[m_pcmFront, size()).
  std::vector<uint8_t> m_pcm;
  size_t m_pcmFront = 0;
  std::vector<uint8_t> m_encoded;
  uint32_t m_formatTag = 1;
  uint32_t m_channels = 0;
  uint32_t m_samplesPerSec = 0;
  uint32_t m_avgBytesPerSec = 0;
  uint32_t m_blockAlign = 0;
  uint32_t m_bitsPerSample = 16;
  platform::codec::VorbisDecoder m_decoder;
  bool m_open = false;
  int32_t m_totalSamples = 0;
  int32_t m_totalBytes = 0;
  int32_t m_deliveredBytes = 0;
};

}  // namespace nembo
