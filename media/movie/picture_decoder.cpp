/*
 * Decodes one coded picture at a time into a frame the caller owns, keeping pointers to the last
 * two reference pictures for prediction. Reset must come first, as it sets the macroblock grid
 * that all the loops run over. Decode reads the time, lets the macroblock decoder parse each
 * macroblock, and stores or predicts its samples in raster order. m_written tracks how far that
 * got, so that a failed picture is zeroed from there on.
 */
#include "media/movie/picture_decoder.h"

#include <algorithm>

#include "media/movie/code_tables.h"

namespace movie {

void CPictureDecoder::Reset(const SQmovHeader* header)
{
  m_header = header;
  m_macroBlocks.SetHeader(header);
  m_columns = (header->m_width + 15) / 16;
  m_rows = (header->m_height + 15) / 16;
  m_count = m_columns * m_rows;
  ReleaseReferences();
}

void CPictureDecoder::ReleaseReferences()
{
  if (m_older) m_older->m_reference = false;
  if (m_newer) m_newer->m_reference = false;
  m_older = m_newer = nullptr;
}

// The macroblock loops index planes by the header's grid, so frames and references are checked
// against it first. A 320 x 180 header gives 20 x 12 macroblocks and needs a 320 x 192 frame.
bool CPictureDecoder::Fits(const CFrame& frame) const
{
  return frame.m_width == m_columns * 16 && frame.m_height == m_rows * 16 &&
         frame.m_y.size() == static_cast<size_t>(frame.m_width) * frame.m_height &&
         frame.m_cb.size() == frame.m_y.size() / 4 && frame.m_cr.size() == frame.m_y.size() / 4;
}

// A reference becomes displayable only when the next one pushes it to m_older, since B pictures
// decoded in between are shown before it. The frame leaving m_older may be reused from here on.
void CPictureDecoder::ShiftReferences()
{
  if (m_older) m_older->m_reference = false;
  m_older = m_newer;
  if (m_older) m_older->m_displayable = true;
  m_newer = nullptr;
}

bool CPictureDecoder::Decode(PictureType type, std::span<const uint8_t> bytes, CFrame& frame, uint32_t& time)
{
  // Little-endian, from the four bytes skipped below; bytes missing from short input count as 0.
  time = 0;
  for (size_t i = 0; i < 4 && i < bytes.size(); ++i) time |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  m_written = 0;
  bool decoded = false;
  if (m_header && Fits(frame)) {
    CBitReader bits(bytes);
    bits.Skip(32);
    m_macroBlocks.Reset();
    switch (type) {
    case PictureType::I: decoded = DecodeIntra(bits, frame); break;
    case PictureType::P: decoded = DecodePredicted(bits, frame); break;
    case PictureType::B: decoded = DecodeBidirectional(bits, frame); break;
    }
  }
  if (!decoded) ClearUnwritten(frame);
  return decoded;
}

void CPictureDecoder::ClearUnwritten(CFrame& frame) const
{
  if (!m_header || !Fits(frame)) {
    for (auto* plane : {&frame.m_y, &frame.m_cb, &frame.m_cr}) std::fill(plane->begin(), plane->end(), int16_t{0});
    return;
  }
  for (int n = m_written; n < m_count; ++n) ClearMacroBlock(frame, 16 * (n % m_columns), 16 * (n / m_columns));
}

bool CPictureDecoder::DecodeIntra(CBitReader& bits, CFrame& frame)
{
  for (int n = 0; n < m_count; ++n) {
    if (!m_macroBlocks.DecodeI(bits)) return false;
    StoreMacroBlock(frame, 16 * (n % m_columns), 16 * (n / m_columns), m_macroBlocks.Blocks(), m_macroBlocks.Coded());
    m_written = n + 1;
  }
  ShiftReferences();
  frame.m_reference = true;
  m_newer = &frame;
  return true;
}

bool CPictureDecoder::Predict(CFrame& frame, int n, bool bidirectionalPicture, unsigned coded)
{
  const int x = 16 * (n % m_columns), y = 16 * (n / m_columns);
  const int type = m_macroBlocks.Type();
  const MacroBlockSamples& blocks = m_macroBlocks.Blocks();
  // Counted before the outcome is known, because each path below writes this macroblock, even the
  // one that returns false.
  m_written = n + 1;
  if (type & kIntra) {
    StoreMacroBlock(frame, x, y, blocks, coded);
    return true;
  }
  // Full-pel vectors are doubled to the half-sample units of the others: 3 becomes 6.
  const int fx = m_macroBlocks.ForwardX() * (m_fullPelForward ? 2 : 1);
  const int fy = m_macroBlocks.ForwardY() * (m_fullPelForward ? 2 : 1);
  const int bx = m_macroBlocks.BackwardX() * (m_fullPelBackward ? 2 : 1);
  const int by = m_macroBlocks.BackwardY() * (m_fullPelBackward ? 2 : 1);
  // In a P picture a macroblock without kForward is still predicted forward, with the zero vectors
  // DecodeP left.
  const bool forward = !bidirectionalPicture || (type & kForward),
             backward = bidirectionalPicture && (type & kBackward);
  if ((forward && !PredictionInside(*m_older, x, y, fx, fy)) ||
      (backward && !PredictionInside(*m_newer, x, y, bx, by))) {
    // The residual alone stays where the prediction cannot be made.
    StoreMacroBlock(frame, x, y, blocks, coded);
    return false;
  }
  if (forward && backward)
    PredictMacroBlockBidir(frame, x, y, *m_older, fx, fy, *m_newer, bx, by, blocks, coded);
  else if (forward)
    PredictMacroBlock(frame, x, y, *m_older, fx, fy, blocks, coded);
  else if (backward)
    PredictMacroBlock(frame, x, y, *m_newer, bx, by, blocks, coded);
  else
    StoreMacroBlock(frame, x, y, blocks, coded);
  return true;
}

bool CPictureDecoder::DecodePredicted(CBitReader& bits, CFrame& frame)
{
  if (!m_newer) return false;
  m_fullPelForward = bits.Read(1) != 0;
  m_forwardR = static_cast<int>(bits.Read(3));
  bits.Skip(4);
  ShiftReferences();
  if (!Fits(*m_older)) return false;
  for (int n = 0; n < m_count;) {
    if (!m_macroBlocks.DecodeP(bits, m_forwardR) || !Predict(frame, n, false, m_macroBlocks.Coded())) return false;
    // Limited to the macroblocks left: at n = 95 of 100, a count of 7 becomes 4.
    const int skipped = static_cast<int>(std::min<uint32_t>(m_macroBlocks.SkipCount(), m_count - n - 1));
    if (skipped > 0) {
      m_macroBlocks.ResetDcPredictors();
      m_macroBlocks.ResetVectors();
    }
    for (int k = 1; k <= skipped; ++k)
      CopyMacroBlock(frame, 16 * ((n + k) % m_columns), 16 * ((n + k) / m_columns), *m_older);
    // CopyMacroBlock does not advance the count as Predict does.
    m_written = n + 1 + skipped;
    n += 1 + skipped;
  }
  frame.m_reference = true;
  m_newer = &frame;
  return true;
}

bool CPictureDecoder::DecodeBidirectional(CBitReader& bits, CFrame& frame)
{
  if (!m_older || !m_newer || !Fits(*m_older) || !Fits(*m_newer)) return false;
  m_fullPelForward = bits.Read(1) != 0;
  m_forwardR = static_cast<int>(bits.Read(3));
  m_fullPelBackward = bits.Read(1) != 0;
  m_backwardR = static_cast<int>(bits.Read(3));
  for (int n = 0; n < m_count;) {
    if (!m_macroBlocks.DecodeB(bits, m_forwardR, m_backwardR) || !Predict(frame, n, true, m_macroBlocks.Coded()))
      return false;
    const int skipped = static_cast<int>(std::min<uint32_t>(m_macroBlocks.SkipCount(), m_count - n - 1));
    if (skipped > 0) {
      m_macroBlocks.ResetDcPredictors();
      // Skipped macroblocks repeat the last type and vectors, so the vectors survive a skip,
      // unless it runs to the picture's end.
      if (n + skipped == m_count - 1) m_macroBlocks.ResetVectors();
    }
    for (int k = 1; k <= skipped; ++k)
      if (!Predict(frame, n + k, true, 0)) return false;
    n += 1 + skipped;
  }
  // No later picture predicts from a B picture, so it can be shown at once and the references stay
  // put.
  frame.m_displayable = true;
  return true;
}

}  // namespace movie
