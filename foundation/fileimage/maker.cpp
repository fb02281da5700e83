/*
 * Appends integers, floats, text and raw bytes to one growing vector by shifting values apart low
 * byte first, so the host's byte order never shows in the result.
 */
#include "foundation/fileimage/maker.h"

#include <cstring>

namespace fileimage {

void CFileImageMaker::WriteUInt16(uint16_t value)
{
  // 0x1234 is stored as 34 12.
  m_bytes.push_back(static_cast<uint8_t>(value));
  m_bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void CFileImageMaker::WriteUInt(uint32_t value)
{
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  m_bytes.insert(m_bytes.end(), bytes, bytes + 4);
}

void CFileImageMaker::WriteFloat(float value)
{
  // memcpy takes the float's bits without a numeric conversion: 1.0f is 0x3F800000 and is stored
  // as 00 00 80 3F.
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  WriteUInt(bits);
}

void CFileImageMaker::WriteText(std::string_view text) { m_bytes.insert(m_bytes.end(), text.begin(), text.end()); }

void CFileImageMaker::WriteString(std::string_view text)
{
  WriteText(text);
  m_bytes.push_back(0);
}

void CFileImageMaker::WriteBytes(const void* data, int n)
{
  if (!data || n <= 0) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  m_bytes.insert(m_bytes.end(), bytes, bytes + n);
}

}  // namespace fileimage
