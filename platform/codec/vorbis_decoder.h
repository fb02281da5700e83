#pragma once
// Ogg Vorbis decoding of a stream held in memory, through vorbisfile with callbacks over
// a read cursor (no file access of the library's own). Output is signed 16-bit
// little-endian interleaved PCM.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::codec {

class VorbisDecoder {
public:
  VorbisDecoder();
  VorbisDecoder(const VorbisDecoder&) = delete;
  VorbisDecoder& operator=(const VorbisDecoder&) = delete;
  ~VorbisDecoder();

  // Starts decoding the bytes, which are borrowed and must stay unchanged until Close.
  // False (and closed) when vorbisfile refuses the stream.
  bool Open(const uint8_t* data, size_t size);
  void Close();
  bool IsOpen() const { return m_state != nullptr; }

  // From the stream's headers; 0 while closed.
  uint32_t Channels() const { return m_channels; }
  uint32_t Rate() const { return m_rate; }
  // Total sample frames the stream says it has, or -1 when it cannot tell.
  int64_t PcmTotal() const;

  // Decodes up to `bytes` bytes: the count written, 0 at the end of the stream, negative
  // on a decoding error.
  long Read(uint8_t* out, int bytes);
  // Positions the decoder at a sample frame; false when vorbisfile refuses.
  bool PcmSeek(int64_t frame);

  // The read cursor the callbacks move over the borrowed bytes.
  struct Cursor {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t place = 0;
  };

private:
  struct State;
  std::unique_ptr<State> m_state;
  Cursor m_cursor;
  uint32_t m_channels = 0;
  uint32_t m_rate = 0;
};

}  // namespace platform::codec
