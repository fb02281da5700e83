#pragma once
// Reads a picture chunk most significant bit first. Bits past the end of the chunk read as
// zero, which every code table turns into a short, terminating code; the caller bounds
// its loops by the picture's macroblocks.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace movie {

class CBitReader {
public:
  explicit CBitReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

  // The next n bits (0..32) without consuming them.
  uint32_t Peek(int n) const
  {
    if (n == 0) return 0;
    const int shift = 64 - static_cast<int>(m_bit & 7) - n;
    return static_cast<uint32_t>((Bytes() >> shift) & ((uint64_t{1} << n) - 1));
  }
  // At least the next 57 bits from the top bit down, without consuming them.
  uint64_t Peek57() const { return Bytes() << (m_bit & 7); }
  void Skip(int n) { m_bit += static_cast<size_t>(n); }
  uint32_t Read(int n)
  {
    const uint32_t v = Peek(n);
    Skip(n);
    return v;
  }
  size_t Size() const { return m_bytes.size(); }

private:
  // The eight bytes from the one holding the next bit, the first at the top.
  uint64_t Bytes() const
  {
    const size_t byte = m_bit >> 3;
    uint64_t window = 0;
    if (byte + 8 <= m_bytes.size()) {
      std::memcpy(&window, m_bytes.data() + byte, 8);
      if constexpr (std::endian::native == std::endian::little) window = __builtin_bswap64(window);
    } else {
      for (size_t i = 0; i < 8; ++i) window = (window << 8) | (byte + i < m_bytes.size() ? m_bytes[byte + i] : 0);
    }
    return window;
  }

  std::span<const uint8_t> m_bytes;
  size_t m_bit = 0;
};

}  // namespace movie
