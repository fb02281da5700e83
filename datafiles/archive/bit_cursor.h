#pragma once
// A bounded MSB-first bit reader over a byte range: bits are taken from the most
// significant bit of each byte downward; a u32 is four such bytes, least significant
// first. Every read fails (and leaves the cursor at the end) instead of passing it.
#include <cstddef>
#include <cstdint>
#include <span>

namespace opkfactory {

class CBitCursor {
public:
  explicit CBitCursor(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

  uint64_t RemainingBits() const { return static_cast<uint64_t>(m_bytes.size()) * 8 - m_bit; }

  bool Skip(uint64_t bits)
  {
    if (bits <= RemainingBits()) {
      m_bit += bits;
      return true;
    }
    m_bit = static_cast<uint64_t>(m_bytes.size()) * 8;
    return false;
  }

  bool ReadBit(bool& out)
  {
    if (RemainingBits() < 1) return false;
    out = (m_bytes[m_bit >> 3] >> (7 - (m_bit & 7))) & 1;
    ++m_bit;
    return true;
  }

  bool ReadByte(uint8_t& out)
  {
    if (RemainingBits() < 8) return Skip(8);
    const size_t at = static_cast<size_t>(m_bit >> 3);
    const unsigned shift = static_cast<unsigned>(m_bit & 7);
    unsigned value = static_cast<unsigned>(m_bytes[at]) << 8;
    if (shift != 0) value |= m_bytes[at + 1];
    out = static_cast<uint8_t>(value >> (8 - shift));
    m_bit += 8;
    return true;
  }

  bool ReadU32(uint32_t& out)
  {
    uint8_t b[4];
    for (uint8_t& x : b)
      if (!ReadByte(x)) return false;
    out = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return true;
  }

private:
  std::span<const uint8_t> m_bytes;
  uint64_t m_bit = 0;
};

}  // namespace opkfactory
