/*
 * Reads a movie file in a fixed order: magic, header size, header, an optional TMNL chunk and the
 * SOND chunk, which leaves the file position at the first picture chunk. DecodeNextPicture carries
 * on from that position, so Open has to succeed first. A seek is posted as an offset in
 * m_pendingSeek; taking it moves the file and sets m_skipMode, which drops pictures until those
 * they build on have been decoded again.
 */
#include "media/movie/qmov_decoder.h"

#include <cstring>
#include <string>

#include "foundation/common/sjis.h"
#include "foundation/fileimage/byte_reader.h"
#include "foundation/report/report.h"

namespace movie {
namespace {

constexpr char kBadVersion[] = "QMOV バージョン3, 5 以外のファイルはサポートしていません【version=%d】\n";
// Bytes up to the first index entry: 4 version, 2 + 2 picture size, 64 + 64 matrices, 4 duration
// and 4 count make 144.
constexpr size_t kIndexStart = 144;

}  // namespace

// Fills a local header and moves it out at the end, so a failure leaves the caller's header as it
// was. Bytes after the last index entry are ignored.
bool ReadHeader(std::span<const uint8_t> bytes, SQmovHeader& header)
{
  fileimage::CByteReader r(bytes, "QMOV header");
  uint32_t version = 0;
  uint16_t width = 0, height = 0;
  if (!r.U32(version, "version")) return false;
  if (version != 3 && version != 5) {
    std::string text = common::ToSjis(kBadVersion);
    const std::string number = std::to_string(static_cast<int32_t>(version));
    text.replace(text.find("%d"), 2, number);
    DebugPrint(text.c_str());
    return false;
  }
  SQmovHeader h;
  h.m_version = static_cast<int32_t>(version);
  uint32_t count = 0;
  if (!r.U16(width, "width") || !r.U16(height, "height") || !r.Bytes(h.m_intraMatrix.data(), 64, "intra matrix") ||
      !r.Bytes(h.m_nonIntraMatrix.data(), 64, "non-intra matrix") || !r.U32(h.m_duration, "duration") ||
      !r.U32(count, "index count") || !r.CheckCount(count, 8, "index"))
    return false;
  if (width > kMaxPictureSide || height > kMaxPictureSide) return false;
  h.m_width = width;
  h.m_height = height;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t time = 0, offset = 0;
    if (!r.U32(time, "index time") || !r.U32(offset, "index offset")) return false;
    h.m_index.emplace(time, offset);  // equal times keep the first
  }
  header = std::move(h);
  return true;
}

bool CQmovDecoder::Open(std::string_view path)
{
  Close();
  if (!m_file.OpenRead(path)) return false;
  uint8_t head[8];
  if (!m_file.Read(head, 8) || std::memcmp(head, "QMOV", 4) != 0) return Close(), false;
  uint32_t size = 0;
  fileimage::CByteReader(head + 4, 4).U32(size, "header size");
  // The stated size is checked against the file before anything is allocated for it.
  if (size < kIndexStart || size > Remaining()) return Close(), false;
  std::vector<uint8_t> bytes(size);
  if (!m_file.Read(bytes.data(), size) || !ReadHeader(bytes, m_header)) return Close(), false;
  if (!SkipTmnlChunk() || !ReadSoundChunk()) return Close(), false;
  m_pictures.Reset(&m_header);
  m_pendingSeek = 0;
  m_skipMode = 0;
  return true;
}

// m_header is left alone, so Width, Height and Duration keep answering for the last header read.
void CQmovDecoder::Close()
{
  m_file.Close();
  m_pictures.ReleaseReferences();
  m_sound.clear();
  m_pendingSeek = 0;
  m_skipMode = 0;
}

bool CQmovDecoder::ReadChunkHead(uint8_t tag[4], uint32_t& size)
{
  uint8_t head[8];
  if (!m_file.Read(head, 8)) return false;
  std::memcpy(tag, head, 4);
  return fileimage::CByteReader(head + 4, 4).U32(size, "chunk size");
}

bool CQmovDecoder::SkipTmnlChunk()
{
  const uint32_t start = m_file.GetPosition();
  uint8_t tag[4];
  if (!m_file.Read(tag, 4)) return false;
  // No such chunk: go back, so that ReadSoundChunk reads the same four bytes as its own tag.
  if (std::memcmp(tag, "TMNL", 4) != 0) return m_file.Seek(start);
  uint8_t sizeBytes[4];
  uint32_t size = 0;
  if (!m_file.Read(sizeBytes, 4) || !fileimage::CByteReader(sizeBytes, 4).U32(size, "TMNL size")) return false;
  // The file's own seek refuses the end position itself; a chunk running past it fails.
  if (size >= Remaining()) return false;
  return m_file.Seek(m_file.GetPosition() + size);
}

bool CQmovDecoder::ReadSoundChunk()
{
  m_sound.clear();
  uint8_t tag[4];
  uint32_t size = 0;
  if (!ReadChunkHead(tag, size) || std::memcmp(tag, "SOND", 4) != 0) return false;
  // A silent movie still has the SOND chunk; its empty bytes make the player run on the timer.
  if (size == 0) return true;
  if (size > Remaining()) return false;  // checked before allocating
  m_sound.resize(size);
  if (!m_file.Read(m_sound.data(), size)) return m_sound.clear(), false;
  return true;
}

// Takes the first entry at or after the time, or the last one when there is none: with entries at
// 0, 500 and 1000, both 600 and 1200 give the entry at 1000. The 0 for an empty index means no
// seek to ApplyPendingSeek.
uint32_t CQmovDecoder::FindIndexOffset(uint32_t time) const
{
  if (m_header.m_index.empty()) return 0;
  auto it = m_header.m_index.lower_bound(time);
  if (it == m_header.m_index.end()) --it;
  return it->second;
}

void CQmovDecoder::ApplyPendingSeek()
{
  // Read and cleared in one step, so an offset another thread stores right after it stays for the
  // next call.
  if (const uint32_t seek = m_pendingSeek.exchange(0); seek != 0) {
    if (seek < m_file.GetSize()) m_file.Seek(seek);
    m_pictures.ReleaseReferences();
    m_skipMode = 2;
  }
}

bool CQmovDecoder::DecodeNextPicture(CFrame& frame, uint32_t& time)
{
  if (!m_file.IsOpen()) return false;
  ApplyPendingSeek();
  for (;;) {
    uint8_t tag[4];
    uint32_t size = 0;
    if (!ReadChunkHead(tag, size) || std::memcmp(tag + 1, "PIC", 3) != 0) return false;
    PictureType type;
    if (tag[0] == 'I')
      type = PictureType::I;
    else if (tag[0] == 'P')
      type = PictureType::P;
    else if (tag[0] == 'B')
      type = PictureType::B;
    else
      return false;
    if (size > Remaining()) return false;
    if ((m_skipMode == 2 && type != PictureType::I) || (m_skipMode == 1 && type == PictureType::B)) {
      // A skipped chunk that ends the file leaves nothing to decode.
      if (size == Remaining()) return false;
      if (!m_file.Seek(m_file.GetPosition() + size)) return false;
      continue;
    }
    m_chunk.resize(size);
    if (size > 0 && !m_file.Read(m_chunk.data(), size)) return false;
    // A damaged picture still counts: what was decoded of it stays in the frame.
    m_pictures.Decode(type, m_chunk, frame, time);
    if (m_skipMode != 0) {
      frame.m_displayable = true;
      --m_skipMode;
    }
    return true;
  }
}

}  // namespace movie
