/*
 * Serves Ogg audio as 16-bit PCM from an encoded copy held wholly in memory. Both open calls fill
 * m_encoded and end in StartDecoder, which derives the format and the total size. Read lets Fill
 * decode whole blocks into m_pcm and hands out the bytes from m_pcmFront on, so callers may ask
 * for any size. m_deliveredBytes tracks the position against m_totalBytes, and Seek moves it
 * together with the decoder.
 */
#include "media/nembo/ogg_file_stream.h"

#include <algorithm>
#include <cstring>

#include "foundation/filesystem/file.h"

namespace nembo {

namespace {
constexpr int kDecodeBlock = 4096;
}

// The format fields and totals keep their old values; m_open is what makes Read and Seek refuse
// afterwards.
void COggFileStream::Reset()
{
  m_encoded.clear();
  m_decoder.Close();
  m_open = false;
  m_pcm.clear();
  m_pcmFront = 0;
}

bool COggFileStream::OpenMemory(const void* data, uint32_t size)
{
  Reset();
  if (!data || size == 0) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The bytes are copied, so the caller may free its own memory after the call.
  m_encoded.assign(bytes, bytes + size);
  return StartDecoder();
}

bool COggFileStream::OpenFile(const char* path, uint32_t offset, int32_t count)
{
  Reset();
  filesystem::CFile file;
  if (!path || !file.OpenRead(path)) return false;
  const uint32_t fileSize = file.GetSize();
  if (offset >= fileSize) return false;
  // -1 reads to the end of the file, from the offset on.
  const uint32_t length = count == -1 ? fileSize - offset : static_cast<uint32_t>(count);
  // Compares with the remaining size rather than adding offset and length, which could wrap. For a
  // 1000-byte file and offset 200, -1 gives 800 and a count of 801 is refused. Other negative
  // counts turn into huge lengths and fail here too.
  if (length == 0 || length > fileSize - offset) return false;
  m_encoded.resize(length);
  if (!file.Seek(offset) || !file.Read(m_encoded.data(), length)) {
    m_encoded.clear();
    return false;
  }
  return StartDecoder();
}

bool COggFileStream::StartDecoder()
{
  // The decoder is given the address of m_encoded, so that vector must not change while the stream
  // is open.
  if (!m_decoder.Open(m_encoded.data(), m_encoded.size())) return false;
  const int64_t total = m_decoder.PcmTotal();
  m_channels = m_decoder.Channels();
  m_samplesPerSec = m_decoder.Rate();
  m_formatTag = 1;
  m_bitsPerSample = 16;
  // Two bytes per sample and channel: stereo gives 4, and at 44100 Hz 176400 bytes a second.
  m_blockAlign = m_channels * 2;
  m_avgBytesPerSec = m_blockAlign * m_samplesPerSec;
  // Limits the frames so that the byte total fits in int32_t: for stereo 2147483647 / 4 =
  // 536870911. The max avoids dividing by zero channels, and the clamp turns a negative total into
  // an empty stream.
  const int64_t maxFrames = INT32_MAX / std::max<uint32_t>(m_blockAlign, 1);
  const int64_t frames = std::clamp<int64_t>(total, 0, maxFrames);
  m_totalSamples = static_cast<int32_t>(frames);
  m_totalBytes = static_cast<int32_t>(frames * m_blockAlign);
  m_open = true;
  m_deliveredBytes = 0;
  return true;
}

// Makes at least `bytes` unread bytes available unless the decoder ends or fails first. A request
// for 5000 with full blocks decodes 8192 and leaves 3192 for the next Read.
void COggFileStream::Fill(uint32_t bytes)
{
  if (m_pcmFront > 0 && m_pcmFront == m_pcm.size()) {
    m_pcm.clear();
    m_pcmFront = 0;
  }
  while (m_pcm.size() - m_pcmFront < bytes) {
    const size_t at = m_pcm.size();
    m_pcm.resize(at + kDecodeBlock);
    const long got = m_decoder.Read(m_pcm.data() + at, kDecodeBlock);
    // Shrinks the buffer to what really arrived, so the unfilled rest of a block is not played.
    m_pcm.resize(at + (got > 0 ? static_cast<size_t>(got) : 0));
    if (got < 1) break;
  }
}

bool COggFileStream::Read(void* destination, uint32_t wanted, uint32_t* delivered)
{
  *delivered = 0;
  const int32_t left = m_totalBytes - m_deliveredBytes;
  if (left <= 0 || !m_open) return false;
  const uint32_t k = std::min(static_cast<uint32_t>(left), wanted);
  Fill(k);
  // The decoder may have stopped early, so fewer bytes than asked can be handed out. The call
  // still returns true, and the caller must go by *delivered.
  const uint32_t taken = static_cast<uint32_t>(std::min<size_t>(k, m_pcm.size() - m_pcmFront));
  std::memcpy(destination, m_pcm.data() + m_pcmFront, taken);
  m_pcmFront += taken;
  // Keep only what is not handed out yet once the consumed front grows large.
  if (m_pcmFront >= (1u << 16)) {
    m_pcm.erase(m_pcm.begin(), m_pcm.begin() + static_cast<std::ptrdiff_t>(m_pcmFront));
    m_pcmFront = 0;
  }
  *delivered = taken;
  m_deliveredBytes += static_cast<int32_t>(taken);
  return true;
}

bool COggFileStream::Seek(uint32_t position)
{
  if (!m_open) return false;
  const uint32_t bitsTimesChannels = m_bitsPerSample * m_channels;
  // Turns a byte position into a sample frame: in 16-bit stereo 176400 * 8 / 32 = 44100. A zero
  // product is replaced by 32, the value for that same format.
  const uint32_t sample = position * 8 / (bitsTimesChannels != 0 ? bitsTimesChannels : 32);
  // A refused seek leaves the decoder where it was, so the position must stay too.
  if (!m_decoder.PcmSeek(sample)) return false;
  // Bytes decoded ahead belong to the old position and would otherwise be played first.
  m_pcm.clear();
  m_pcmFront = 0;
  m_deliveredBytes = static_cast<int32_t>(position);
  return true;
}

bool COggFileStream::Close()
{
  Reset();
  return true;
}

bool COggFileStream::GetFormat(IWaveFormat* format) const
{
  if (!format) return false;
  format->SetFormatTag(m_formatTag);
  format->SetChannels(m_channels);
  format->SetSamplesPerSec(m_samplesPerSec);
  format->SetAvgBytesPerSec(m_avgBytesPerSec);
  format->SetBlockAlign(m_blockAlign);
  format->SetBitsPerSample(m_bitsPerSample);
  return true;
}

}  // namespace nembo
