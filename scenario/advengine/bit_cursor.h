#pragma once
// A cursor over a range of a compiled function's bit stream (most significant bit of each
// byte first) that the bounds-checked bit reader has handed out: the many small fields of
// the statements are cut from the range 64 bits at a time instead of being read one call
// each. Every read checks the range's end first and then changes nothing when the range
// holds too few bits.
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#include "foundation/fileimage/bit_analyser.h"

namespace advengine::sf {

class CBitCursor {
public:
  // The bits of `bytes` from bit `firstBit` of the first byte, `bits` of them (no more than
  // the bytes hold after firstBit).
  CBitCursor(std::span<const uint8_t> bytes, int firstBit, uint64_t bits)
      : m_data(bytes.data()), m_size(bytes.size()), m_position(uint64_t(firstBit)), m_end(uint64_t(firstBit) + bits)
  {
  }
  // All the bits the reader has left; the reader moves past them.
  static CBitCursor Rest(fileimage::CFileImageBitAnalyser& in);
  // The same with the reader left where it is.
  static CBitCursor Peek(const fileimage::CFileImageBitAnalyser& in);

  uint64_t Remaining() const { return m_end - m_position; }

  bool Skip(uint64_t n)
  {
    if (n > Remaining()) return false;
    m_position += n;
    return true;
  }
  // The next n bits (1 to 32), the first bit highest.
  bool Bits(int n, uint32_t& out)
  {
    if (uint64_t(n) > Remaining()) return false;
    out = uint32_t(Window(m_position) >> (64 - n));
    m_position += uint64_t(n);
    return true;
  }
  bool Bool(bool& out)
  {
    uint32_t bit = 0;
    if (!Bits(1, bit)) return false;
    out = bit != 0;
    return true;
  }
  // Four whole bytes at the bit position, low byte first.
  bool U32(uint32_t& out)
  {
    if (Remaining() < 32) return false;
    out = __builtin_bswap32(uint32_t(Window(m_position) >> 32));
    m_position += 32;
    return true;
  }

  // The 64 bits from bit `at` of the range's bytes, the first highest; bits past the
  // bytes read as 0. Callers check that the bits they use lie before the end.
  uint64_t Window(uint64_t at) const
  {
    const size_t byte = size_t(at / 8);
    if (byte + 8 > m_size) return TailWindow(at);
    return LoadWindow(at);
  }
  // The same where the caller has checked that 8 bytes lie at the bit's byte.
  uint64_t LoadWindow(uint64_t at) const
  {
    uint64_t w;
    std::memcpy(&w, m_data + at / 8, 8);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    return w << (at % 8);
  }
  // Whether the 64-bit windows of every bit before `at` + `bits` lie inside the bytes.
  bool WindowsFit(uint64_t bits) const { return m_position + bits + 64 <= uint64_t(m_size) * 8; }
  uint64_t Position() const { return m_position; }
  // Moves on by bits the caller has read through Window, after checking Remaining.
  void Advance(uint64_t n) { m_position += n; }

private:
  uint64_t TailWindow(uint64_t at) const;

  const uint8_t* m_data;
  size_t m_size;
  uint64_t m_position;  // bits from the first byte's highest bit
  uint64_t m_end;
};

}  // namespace advengine::sf
