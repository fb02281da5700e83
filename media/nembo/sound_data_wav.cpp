/*
 * Delivers the PCM of a RIFF WAVE sound from an open file or from a copy in memory. Opening walks
 * the chunks up to the data chunk, which sets m_pcmOffset and m_pcmSize; Read, Seek and Tell then
 * work from m_current. That position counts from the start of the file or copy, so PCM byte 0 lies
 * at m_pcmOffset. An m_pcmOffset of 0xFFFFFFFF means that no data chunk has been found.
 */
#include "media/nembo/sound_data_wav.h"

#include <algorithm>
#include <cstring>

#include "media/nembo/wav_chunks.h"

namespace nembo {

CSoundDataWav::~CSoundDataWav() { Close(); }

bool CSoundDataWav::OpenFile(const char* path, uint32_t offset, int32_t count)
{
  Close();
  if (!path || !m_file.OpenRead(path)) return false;
  if (!WalkFileChunks()) {
    Close();
    return false;
  }
  m_rangeStart = offset;
  const uint32_t fileSize = m_file.GetSize();
  // With count -1 the range runs to the end of the file: a 1000-byte file and offset 100 give 900.
  // An offset at or past the end gives 0 instead of wrapping.
  m_rangeSize = count != -1 ? static_cast<uint32_t>(count) : fileSize > offset ? fileSize - offset : 0;
  return true;
}

bool CSoundDataWav::WalkFileChunks()
{
  uint8_t header[wav::kHeaderBytes];
  if (!m_file.Read(header, sizeof header)) return false;
  fileimage::CByteReader riff(header, sizeof header);
  if (!wav::ReadRiffHeader(riff)) return false;
  const uint64_t fileSize = m_file.GetSize();
  uint64_t chunk = wav::kHeaderBytes;
  for (;;) {
    uint8_t head[wav::kChunkHeaderBytes];
    if (!m_file.Read(head, sizeof head)) return false;
    fileimage::CByteReader reader(head, sizeof head);
    uint8_t id[4];
    uint32_t size = 0;
    reader.Bytes(id, 4, "chunk id");
    reader.U32(size, "chunk size");
    if (wav::IsId(id, "fmt ")) {
      uint8_t body[wav::kFmtBytes];
      // Only a format body of exactly kFmtBytes is taken; a longer, extended one fails the open.
      if (size != wav::kFmtBytes || !m_file.Read(body, sizeof body)) return false;
      fileimage::CByteReader fmt(body, sizeof body);
      if (!wav::ReadFmtBody(fmt, m_format)) return false;
      // The two reads have already moved the file past this chunk, so `chunk` catches up without a
      // Seek.
      chunk += wav::kChunkHeaderBytes + wav::kFmtBytes;
      continue;
    }
    if (wav::IsId(id, "data")) {
      m_pcmSize = size;
      m_pcmOffset = static_cast<uint32_t>(chunk + wav::kChunkHeaderBytes);
      m_current = m_pcmOffset;
      // The file now stands on the first PCM byte, where the first Read continues without seeking.
      return true;
    }
    // 64-bit and forward only: the next chunk must lie inside the file.
    const uint64_t next = chunk + wav::kChunkHeaderBytes + size;
    if (next <= chunk || next >= fileSize || !m_file.Seek(static_cast<uint32_t>(next))) return false;
    chunk = next;
  }
}

bool CSoundDataWav::OpenMemory(const void* data, uint32_t size)
{
  Close();
  if (!data || size == 0) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  m_memory.assign(bytes, bytes + size);
  m_current = 0;
  if (!WalkMemoryChunks()) return false;
  m_rangeStart = 0;
  m_rangeSize = size;
  return true;
}

bool CSoundDataWav::WalkMemoryChunks()
{
  fileimage::CByteReader reader(m_memory.data(), m_memory.size());
  if (m_memory.size() <= 15 || !wav::ReadRiffHeader(reader)) return false;
  const uint64_t n = m_memory.size();
  uint64_t chunk = wav::kHeaderBytes;
  // Four bytes are enough to try the id; a size field cut off by the end of the data is caught by
  // the U32 test below. Running out of chunks before a data chunk gives false.
  while (chunk + 4 <= n) {
    reader.Seek(static_cast<size_t>(chunk), "chunk");
    uint8_t id[4];
    uint32_t size = 0;
    reader.Bytes(id, 4, "chunk id");
    if (!reader.U32(size, "chunk size")) return false;
    if (wav::IsId(id, "fmt ")) {
      if (size != wav::kFmtBytes || !wav::ReadFmtBody(reader, m_format)) return false;
      chunk += wav::kChunkHeaderBytes + wav::kFmtBytes;
    } else if (wav::IsId(id, "data")) {
      // The stated size is taken as it is; Read compares each request with the bytes really held.
      m_pcmSize = size;
      m_pcmOffset = static_cast<uint32_t>(chunk + wav::kChunkHeaderBytes);
      m_current = m_pcmOffset;
      return true;
    } else {
      // An unknown chunk at 36 with size 26 puts the next one at 36 + 8 + 26 = 70.
      chunk += wav::kChunkHeaderBytes + uint64_t{size};  // cannot wrap in 64 bits
    }
  }
  return false;
}

bool CSoundDataWav::Close()
{
  // If the file will not close, the other fields stay as they were.
  if (m_file.IsOpen() && !m_file.Close()) return false;
  m_rangeSize = 0;
  m_rangeStart = 0xFFFFFFFFu;
  m_pcmSize = 0;
  m_pcmOffset = 0xFFFFFFFFu;
  m_format.Clear();
  m_current = 0;
  m_memory.clear();
  return true;
}

bool CSoundDataWav::Read(void* destination, uint32_t wanted, uint32_t* delivered)
{
  *delivered = 0;
  // IsOpen alone is not enough: a copy whose chunk walk failed is still held, and only m_pcmOffset
  // shows that it has no PCM.
  if (!IsOpen() || m_pcmOffset == 0xFFFFFFFFu) return false;
  const uint32_t position = m_current - m_pcmOffset;
  // The end of the PCM is reported as false, not as a successful read of 0 bytes.
  if (position >= m_pcmSize) return false;
  // With 1000 bytes of PCM, a read of 256 at position 900 delivers 100 and succeeds; the next one
  // fails.
  const uint32_t k = std::min(m_pcmSize - position, wanted);
  if (k > 0) {
    if (m_file.IsOpen()) {
      if (!m_file.Read(destination, k)) return false;
    } else {
      if (m_memory.size() < uint64_t{m_current} + k) return false;
      std::memcpy(destination, m_memory.data() + m_current, k);
    }
    m_current += k;
  }
  *delivered = k;
  return true;
}

bool CSoundDataWav::Seek(uint32_t position)
{
  // The end itself is refused, so the last position that can be reached is m_pcmSize - 1.
  if (!IsOpen() || m_pcmOffset == 0xFFFFFFFFu || position >= m_pcmSize) return false;
  const uint64_t absolute = uint64_t{m_pcmOffset} + position;
  if (absolute > 0xFFFFFFFFu) return false;
  // The file moves first and m_current follows only on success, which keeps the two in step for
  // the next Read.
  if (m_file.IsOpen() && !m_file.Seek(static_cast<uint32_t>(absolute))) return false;
  m_current = static_cast<uint32_t>(absolute);
  return true;
}

bool CSoundDataWav::IsOpen() { return m_file.IsOpen() || !m_memory.empty(); }

bool CSoundDataWav::GetFormat(IWaveFormat* format)
{
  if (!format || !IsOpen()) return false;
  m_format.CopyTo(*format);
  return true;
}

int32_t CSoundDataWav::Tell()
{
  if (m_pcmOffset == 0xFFFFFFFFu) return -1;
  return static_cast<int32_t>(m_current - m_pcmOffset);
}

int32_t CSoundDataWav::GetSize() { return static_cast<int32_t>(m_pcmSize); }

}  // namespace nembo
