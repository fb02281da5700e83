#pragma once
// A "QMOV" movie file: header, time index, sound track and the picture chunks, decoded
// one at a time in file order.
#include <atomic>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/filesystem/file.h"
#include "media/movie/frame.h"
#include "media/movie/movie_header.h"
#include "media/movie/picture_decoder.h"

namespace movie {

// Picture sizes past this are refused: the player keeps 30 frames of it.
inline constexpr int kMaxPictureSide = 4096;

// Parses a header of H bytes. False (with the version report for a wrong version) when
// the header cannot be used.
bool ReadHeader(std::span<const uint8_t> bytes, SQmovHeader& header);

class CQmovDecoder {
public:
  virtual ~CQmovDecoder() = default;

  bool Open(std::string_view path);
  void Close();
  bool DecodeNextPicture(CFrame& frame, uint32_t& time);
  // Moves to a pending seek's offset now (the next picture decoded would do it anyway).
  void ApplyPendingSeek();
  uint32_t FindIndexOffset(uint32_t time) const;

  void SetPendingSeek(uint32_t offset) { m_pendingSeek.store(offset); }
  uint32_t PendingSeek() const { return m_pendingSeek.load(); }
  int SkipMode() const { return m_skipMode; }

  const SQmovHeader& Header() const { return m_header; }
  int Width() const { return m_header.m_width; }
  int Height() const { return m_header.m_height; }
  uint32_t Duration() const { return m_header.m_duration; }
  const std::vector<uint8_t>& SoundBytes() const { return m_sound; }
  bool IsOpen() const { return m_file.IsOpen(); }
  uint32_t Position() const { return m_file.GetPosition(); }
  uint32_t Size() const { return m_file.GetSize(); }
  CPictureDecoder& Pictures() { return m_pictures; }

private:
  bool SkipTmnlChunk();
  bool ReadSoundChunk();
  // Reads the 8-byte tag and size of a chunk.
  bool ReadChunkHead(uint8_t tag[4], uint32_t& size);
  uint32_t Remaining() const { return m_file.GetSize() - m_file.GetPosition(); }

  filesystem::CFile m_file;
  SQmovHeader m_header;
  std::vector<uint8_t> m_sound;
  CPictureDecoder m_pictures;
  std::vector<uint8_t> m_chunk;
  // Written by the player's thread, taken by the decoding one.
  std::atomic<uint32_t> m_pendingSeek{0};
  int m_skipMode = 0;  // 0 everything, 2 up to the next I picture, 1 skip B pictures
};

}  // namespace movie
