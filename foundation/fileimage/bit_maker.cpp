/*
 * Keeps the last byte open while m_used is 1 to 7 and ORs further bits into its free low end; at 0
 * the next write appends a byte.
 */
#include "foundation/fileimage/bit_maker.h"

namespace fileimage {

void CFileImageBitMaker::WriteBits(unsigned value, int n)
{
  if (n < 1 || n > 8) return;
  // On the path below, 8 bits written at m_used 0 would leave m_used at 8.
  if (n == 8) {
    WriteByte(static_cast<uint8_t>(value));
    return;
  }
  const unsigned v = (value << (8 - n)) & 0xFFu;  // the n bits at the top of a byte
  if (m_used == 0) {
    m_bytes.push_back(static_cast<uint8_t>(v));
    m_used = n;
    return;
  }
  const int old = m_used;
  m_bytes.back() = static_cast<uint8_t>(m_bytes.back() | (v >> old));
  m_used += n;
  if (m_used >= 8) {
    m_used -= 8;
    // With 6 used and n of 5, two bits fill the old byte and three open a new one; an exact fill
    // opens none.
    if (m_used > 0) m_bytes.push_back(static_cast<uint8_t>((v << (8 - old)) & 0xFFu));
  }
}

void CFileImageBitMaker::WriteByte(uint8_t value)
{
  if (m_used == 0) {
    m_bytes.push_back(value);
    return;
  }
  m_bytes.back() = static_cast<uint8_t>(m_bytes.back() | (value >> m_used));
  m_bytes.push_back(static_cast<uint8_t>((static_cast<unsigned>(value) << (8 - m_used)) & 0xFFu));
}

void CFileImageBitMaker::WriteUInt16(uint16_t value)
{
  WriteByte(static_cast<uint8_t>(value));
  WriteByte(static_cast<uint8_t>(value >> 8));
}

void CFileImageBitMaker::WriteUInt(uint32_t value)
{
  for (int i = 0; i < 4; ++i) WriteByte(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace fileimage
