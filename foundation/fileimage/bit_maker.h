#pragma once
// Writer of bit fields, most significant bit of each byte first.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/fileimage/maker.h"

namespace fileimage {

// Appends bits to a byte array; the free low bits of a partly used last byte are 0.
// Whole bytes and integers are written at the current bit position, little-endian.
class CFileImageBitMaker {
public:
  // The low n bits of value (1 to 8), first bit highest; other n write nothing.
  void WriteBits(unsigned value, int n);
  void WriteByte(uint8_t value);
  void WriteBool(bool value) { WriteBits(value ? 1u : 0u, 1); }
  void WriteUInt16(uint16_t value);
  void WriteInt(int32_t value) { WriteUInt(static_cast<uint32_t>(value)); }
  void WriteUInt(uint32_t value);

  const uint8_t* GetData() const { return m_bytes.data(); }
  size_t GetSize() const { return m_bytes.size(); }
  const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
  // Bits used in the last byte: 0 when it is full or there is none.
  int GetUsedBits() const { return m_used; }

private:
  std::vector<uint8_t> m_bytes;
  int m_used = 0;
};

}  // namespace fileimage
