#include "foundation/fileimage/analyser.h"

#include <cstring>

namespace fileimage {

CFileImageAnalyser::CFileImageAnalyser(const void* begin, const void* end)
    : m_cursor(static_cast<const uint8_t*>(begin)), m_end(static_cast<const uint8_t*>(end))
{
  if (!m_cursor || !m_end || m_end < m_cursor) m_cursor = m_end = nullptr;
}

bool CFileImageAnalyser::Skip(int n)
{
  if (!Has(n)) return false;
  m_cursor += n;
  return true;
}

bool CFileImageAnalyser::ReadByte(uint8_t& out)
{
  if (!Has(1)) return false;
  out = *m_cursor++;
  return true;
}

bool CFileImageAnalyser::ReadBool(bool& out)
{
  if (!Has(1)) return false;
  out = *m_cursor++ == 1;
  return true;
}

bool CFileImageAnalyser::ReadUInt(uint32_t& out)
{
  if (!Has(4)) return false;
  out = static_cast<uint32_t>(m_cursor[0]) | static_cast<uint32_t>(m_cursor[1]) << 8 |
        static_cast<uint32_t>(m_cursor[2]) << 16 | static_cast<uint32_t>(m_cursor[3]) << 24;
  m_cursor += 4;
  return true;
}

bool CFileImageAnalyser::ReadInt(int32_t& out)
{
  uint32_t value;
  if (!ReadUInt(value)) return false;
  out = static_cast<int32_t>(value);
  return true;
}

bool CFileImageAnalyser::ReadFloat(float& out)
{
  uint32_t bits;
  if (!ReadUInt(bits)) return false;
  std::memcpy(&out, &bits, sizeof out);
  return true;
}

bool CFileImageAnalyser::ReadFixedString(std::string& out, int n)
{
  if (!Has(n)) return false;
  const void* zero = n > 0 ? std::memchr(m_cursor, 0, static_cast<size_t>(n)) : nullptr;
  const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - m_cursor) : static_cast<size_t>(n);
  out.assign(reinterpret_cast<const char*>(m_cursor), length);
  m_cursor += n;
  return true;
}

bool CFileImageAnalyser::ReadString(std::string& out)
{
  if (IsEnd()) return false;
  const void* zero = std::memchr(m_cursor, 0, GetRemaining());
  if (!zero) {
    m_cursor = m_end;
    return false;
  }
  const auto* terminator = static_cast<const uint8_t*>(zero);
  out.assign(reinterpret_cast<const char*>(m_cursor), static_cast<size_t>(terminator - m_cursor));
  m_cursor = terminator + 1;
  return true;
}

bool CFileImageAnalyser::ReadBytes(void* destination, int n)
{
  if (!Has(n)) return false;
  if (n > 0) std::memcpy(destination, m_cursor, static_cast<size_t>(n));
  m_cursor += n;
  return true;
}

}  // namespace fileimage
