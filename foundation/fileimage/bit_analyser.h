#pragma once
// Bounds-checked reader of bit fields (most significant bit of each byte first) and of
// little-endian whole bytes that may straddle byte boundaries.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace fileimage {

// Every read returns false when the data holds too few bits and then changes neither
// the position nor its out-parameter.
class CFileImageBitAnalyser {
public:
  CFileImageBitAnalyser(const void* begin, const void* end);
  // Any integer type for the size, so that a literal 0 is not taken for an end pointer;
  // a negative size gives an empty range.
  template <std::integral N>
  CFileImageBitAnalyser(const void* data, N size)
      : CFileImageBitAnalyser(data, data && size > 0 ? static_cast<const uint8_t*>(data) + static_cast<size_t>(size)
                                                     : static_cast<const uint8_t*>(data))
  {
  }
  virtual ~CFileImageBitAnalyser() = default;

  bool SkipBits(int n);
  // The next n bits (1 to 8) into the low bits of out, the first bit highest.
  bool ReadBits(uint8_t& out, int n);
  bool ReadBool(bool& out);
  // The next 8 bits.
  bool ReadByte(uint8_t& out);
  bool ReadInt(int32_t& out);
  bool ReadUInt(uint32_t& out);
  // n bytes; the text is what stands before the first 0 among them.
  bool ReadFixedString(std::string& out, int n);
  // n bytes; n of 0 or less reads nothing and succeeds.
  bool ReadBytes(void* destination, int n);
  // The bytes that hold the next n bits, the first of those bits at offset `firstBit`
  // (most significant first) of the first byte; moves past the n bits. For readers that
  // cut many small fields from one checked range.
  bool TakeBits(uint64_t n, std::span<const uint8_t>& bytes, int& firstBit);

  const uint8_t* GetCursor() const { return m_cursor; }
  const uint8_t* GetEnd() const { return m_end; }
  int GetBitOffset() const { return m_bit; }
  // Bits not read yet.
  uint64_t GetRemainingBits() const
  {
    return static_cast<uint64_t>(m_end - m_cursor) * 8 - static_cast<uint64_t>(m_bit);
  }

private:
  // Whether the next n whole bytes (which straddle one more byte when the offset is
  // not 0) lie inside the data.
  bool HasBytes(uint64_t n) const;
  uint8_t TakeByte();

  const uint8_t* m_cursor;
  const uint8_t* m_end;
  int m_bit = 0;
};

}  // namespace fileimage
