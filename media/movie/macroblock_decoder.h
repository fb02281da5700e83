#pragma once
// The parse of one picture's macroblocks: types, vectors, patterns, quantiser, skip counts
// and the dequantised, transformed blocks.
#include <cstdint>

#include "media/movie/bit_reader.h"
#include "media/movie/code_tables.h"
#include "media/movie/movie_header.h"
#include "media/movie/reconstruction.h"

namespace movie {

class CMacroBlockDecoder {
public:
  virtual ~CMacroBlockDecoder() = default;

  void SetHeader(const SQmovHeader* header)
  {
    m_header = header;
    m_scaleQuantiser = -1;
  }
  // State at the start of a picture.
  void Reset();
  void ResetDcPredictors() { m_dc[0] = m_dc[1] = m_dc[2] = 128; }
  void ResetVectors() { m_mv[0] = m_mv[1] = m_mv[2] = m_mv[3] = 0; }

  // One macroblock of each picture kind, up to and including its blocks. False when the
  // data codes something impossible (a run past the block's end, a code no table has).
  bool DecodeI(CBitReader& bits);
  bool DecodeP(CBitReader& bits, int forwardR);
  bool DecodeB(CBitReader& bits, int forwardR, int backwardR);

  int Type() const { return m_type; }
  uint32_t SkipCount() const { return m_skip; }
  int ForwardX() const { return m_mv[0]; }
  int ForwardY() const { return m_mv[1]; }
  int BackwardX() const { return m_mv[2]; }
  int BackwardY() const { return m_mv[3]; }
  int Quantiser() const { return m_quantiser; }
  // Bit b set when block b was coded; only those blocks of Blocks() hold this macroblock's
  // samples (every block of an intra macroblock).
  unsigned Coded() const { return m_coded; }
  const MacroBlockSamples& Blocks() const { return m_blocks; }

private:
  bool ReadVector(CBitReader& bits, int& predictor, int r);
  bool ReadSkipCount(CBitReader& bits);
  bool ReadBlocks(CBitReader& bits, int pattern);
  bool IntraBlock(CBitReader& bits, int block);
  bool NonIntraBlock(CBitReader& bits, int block);
  // Reads run/level codes from scan index `index` into the coefficients and finishes
  // the block with the transform (or the DC-only shortcut).
  bool FinishBlock(CBitReader& bits, int block, int index, bool intra, bool onlyDc);
  void Put(int position, int v);
  // The quantiser times each matrix entry (intra, non-intra) for the current quantiser.
  void RefreshScales();

  const SQmovHeader* m_header = nullptr;
  // The code tables read for every macroblock, looked up once.
  const CVlcTable& m_pTypes = PMacroBlockTypes();
  const CVlcTable& m_bTypes = BMacroBlockTypes();
  const CVlcTable& m_motion = MotionMagnitudes();
  const CVlcTable& m_skipCounts = SkipCounts();
  const CVlcTable& m_coefficientCodes = Coefficients();
  const CVlcTable& m_lumaDcSizes = LumaDcSizes();
  const CVlcTable& m_chromaDcSizes = ChromaDcSizes();
  const std::array<SRunLevel, size_t{1} << kShortCodeBits>& m_shortCodes = ShortRunLevels();
  int m_quantiser = 1;
  int m_dc[3] = {128, 128, 128};
  int m_mv[4] = {0, 0, 0, 0};  // forward x, y, backward x, y
  int m_type = 0;
  uint32_t m_skip = 0;
  static constexpr unsigned kAllBlocks = 0x3F;
  unsigned m_coded = 0;
  MacroBlockSamples m_blocks{};
  // All zero between blocks.
  int32_t m_coefficients[64]{};
  // m_scales[0] intra, [1] non-intra, for m_scaleQuantiser (-1: to be worked out).
  int32_t m_scales[2][64]{};
  int m_scaleQuantiser = -1;
};

}  // namespace movie
