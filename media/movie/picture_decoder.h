#pragma once
// Decodes one picture chunk into a frame and keeps the two reference frames.
#include <cstdint>
#include <span>

#include "media/movie/frame.h"
#include "media/movie/macroblock_decoder.h"
#include "media/movie/movie_header.h"

namespace movie {

class CPictureDecoder {
public:
  virtual ~CPictureDecoder() = default;

  // Macroblock counts for the header's picture size; both references released.
  void Reset(const SQmovHeader* header);
  // Both references released (a seek).
  void ReleaseReferences();

  // False when the picture cannot be decoded whole (the macroblocks decoded so far stay
  // in the frame, every other sample is 0); the time is read first and is valid whenever
  // the chunk holds it. Every sample of the frame is written either way.
  bool Decode(PictureType type, std::span<const uint8_t> bytes, CFrame& frame, uint32_t& time);

  const CFrame* Older() const { return m_older; }
  const CFrame* Newer() const { return m_newer; }

private:
  bool DecodeIntra(CBitReader& bits, CFrame& frame);
  bool DecodePredicted(CBitReader& bits, CFrame& frame);
  bool DecodeBidirectional(CBitReader& bits, CFrame& frame);
  // Writes macroblock n: its prediction plus the residual of the blocks set in `coded`.
  bool Predict(CFrame& frame, int n, bool bidirectionalPicture, unsigned coded);
  bool Fits(const CFrame& frame) const;
  // Zero in the macroblocks a failed picture did not reach (the whole planes when the frame
  // does not fit).
  void ClearUnwritten(CFrame& frame) const;
  void ShiftReferences();

  const SQmovHeader* m_header = nullptr;
  int m_columns = 0;
  int m_rows = 0;
  int m_count = 0;
  int m_written = 0;  // macroblocks of the current picture written, in raster order
  CFrame* m_older = nullptr;
  CFrame* m_newer = nullptr;
  CMacroBlockDecoder m_macroBlocks;
  // Full-pel flags and residual sizes of the current picture.
  bool m_fullPelForward = false;
  bool m_fullPelBackward = false;
  int m_forwardR = 0;
  int m_backwardR = 0;
};

}  // namespace movie
