/*
 * Makes cursors over a bit reader's remaining bits and supplies the slow window read near the end
 * of the bytes.
 */
#include "scenario/advengine/bit_cursor.h"

namespace advengine::sf {

CBitCursor CBitCursor::Rest(fileimage::CFileImageBitAnalyser& in)
{
  const uint64_t bits = in.GetRemainingBits();
  std::span<const uint8_t> bytes;
  int firstBit = 0;
  // An empty cursor has nothing remaining, so later reads of one or more bits fail.
  if (!in.TakeBits(bits, bytes, firstBit)) return CBitCursor({}, 0, 0);
  return CBitCursor(bytes, firstBit, bits);
}

CBitCursor CBitCursor::Peek(const fileimage::CFileImageBitAnalyser& in)
{
  const uint8_t* cursor = in.GetCursor();
  return CBitCursor({cursor, size_t(in.GetEnd() - cursor)}, in.GetBitOffset(), in.GetRemainingBits());
}

uint64_t CBitCursor::TailWindow(uint64_t at) const
{
  uint64_t w = 0;
  const size_t first = size_t(at / 8);
  for (size_t i = 0; i < 8; ++i) {
    const uint64_t b = first + i < m_size ? m_data[first + i] : 0;
    // Bytes fill the window from the top: with only AB CD EF left and `at` 4, w becomes
    // ABCDEF0000000000 and the shift returns BCDEF00000000000.
    w |= b << (56 - 8 * i);
  }
  return w << (at % 8);
}

}  // namespace advengine::sf
