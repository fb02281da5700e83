/*
 * Checks that enough bits remain, then cuts them with shifts from the current byte and, where a
 * field crosses a boundary, the next one. The position is a byte pointer plus m_bit, the 0 to 7
 * bits already used in that byte. m_bit is nonzero only while the pointer is below the end, which
 * keeps GetRemainingBits from wrapping.
 */
#include "foundation/fileimage/bit_analyser.h"

namespace fileimage {

CFileImageBitAnalyser::CFileImageBitAnalyser(const void* begin, const void* end)
    : m_cursor(static_cast<const uint8_t*>(begin)), m_end(static_cast<const uint8_t*>(end))
{
  if (!m_cursor || !m_end || m_end < m_cursor) m_cursor = m_end = nullptr;
}

bool CFileImageBitAnalyser::HasBytes(uint64_t n) const
{
  // At offset 3, two whole bytes take 5, 8 and 3 bits of three bytes, hence the extra one.
  const uint64_t needed = n + (m_bit != 0 ? 1 : 0);
  return needed <= static_cast<uint64_t>(m_end - m_cursor);
}

bool CFileImageBitAnalyser::SkipBits(int n)
{
  if (n < 0 || static_cast<uint64_t>(n) > GetRemainingBits()) return false;
  const uint64_t t = static_cast<uint64_t>(m_bit) + static_cast<uint64_t>(n);
  m_cursor += t / 8;
  m_bit = static_cast<int>(t % 8);
  return true;
}

bool CFileImageBitAnalyser::ReadBits(uint8_t& out, int n)
{
  if (n < 1 || n > 8 || static_cast<uint64_t>(n) > GetRemainingBits()) return false;
  const unsigned w = (static_cast<unsigned>(m_cursor[0]) << m_bit) & 0xFFu;
  if (m_bit + n <= 8) {
    out = static_cast<uint8_t>(w >> (8 - n));
    m_bit += n;
    if (m_bit == 8) {
      ++m_cursor;
      m_bit = 0;
    }
  } else {
    ++m_cursor;
    const unsigned d = m_cursor[0];
    // At offset 6 with n of 5, w has 2 bits at the top, d >> 2 fills in below them, and the shift
    // by 3 leaves the 5 wanted; the new offset is 3.
    out = static_cast<uint8_t>(((d >> (8 - m_bit)) | w) >> (8 - n));
    m_bit = m_bit + n - 8;
  }
  return true;
}

bool CFileImageBitAnalyser::ReadBool(bool& out)
{
  uint8_t bit;
  if (!ReadBits(bit, 1)) return false;
  out = bit != 0;
  return true;
}

// Callers check HasBytes first. The cursor has already moved on when the second byte is read; at
// offset 0 that byte is not touched, as it may lie past the end.
uint8_t CFileImageBitAnalyser::TakeByte()
{
  const unsigned c = *m_cursor++;
  if (m_bit == 0) return static_cast<uint8_t>(c);
  return static_cast<uint8_t>(((c << m_bit) & 0xFFu) | (static_cast<unsigned>(m_cursor[0]) >> (8 - m_bit)));
}

bool CFileImageBitAnalyser::ReadByte(uint8_t& out)
{
  if (!HasBytes(1)) return false;
  out = TakeByte();
  return true;
}

bool CFileImageBitAnalyser::ReadUInt(uint32_t& out)
{
  if (!HasBytes(4)) return false;
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(TakeByte()) << (8 * i);
  out = value;
  return true;
}

bool CFileImageBitAnalyser::ReadInt(int32_t& out)
{
  uint32_t value;
  if (!ReadUInt(value)) return false;
  out = static_cast<int32_t>(value);
  return true;
}

bool CFileImageBitAnalyser::ReadFixedString(std::string& out, int n)
{
  if (n < 0 || !HasBytes(static_cast<uint64_t>(n))) return false;
  std::string text;
  bool ended = false;
  // Runs on after a 0, so that all n bytes are passed.
  for (int i = 0; i < n; ++i) {
    const char c = static_cast<char>(TakeByte());
    if (c == 0) ended = true;
    if (!ended) text.push_back(c);
  }
  out = std::move(text);
  return true;
}

bool CFileImageBitAnalyser::ReadBytes(void* destination, int n)
{
  if (n <= 0) return true;
  if (!HasBytes(static_cast<uint64_t>(n))) return false;
  auto* bytes = static_cast<uint8_t*>(destination);
  for (int i = 0; i < n; ++i) bytes[i] = TakeByte();
  return true;
}

bool CFileImageBitAnalyser::TakeBits(uint64_t n, std::span<const uint8_t>& bytes, int& firstBit)
{
  if (n > GetRemainingBits()) return false;
  const uint64_t t = static_cast<uint64_t>(m_bit) + n;
  // Offset 6 and 3 bits give 9: two bytes in the span, but the cursor moves only one, since the
  // second still has unread bits.
  bytes = std::span<const uint8_t>(m_cursor, static_cast<size_t>((t + 7) / 8));
  firstBit = m_bit;
  m_cursor += t / 8;
  m_bit = static_cast<int>(t % 8);
  return true;
}

}  // namespace fileimage
