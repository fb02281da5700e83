#pragma once
// Little-endian writer that appends to a growing byte array.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fileimage {

// Only ever grows at its end; writing cannot fail short of memory. The written bytes
// are read back as (GetData, GetSize).
class CFileImageMaker {
public:
  CFileImageMaker() = default;
  virtual ~CFileImageMaker() = default;

  void WriteByte(uint8_t value) { m_bytes.push_back(value); }
  void WriteBool(bool value) { WriteByte(value ? 1 : 0); }
  void WriteUInt16(uint16_t value);
  void WriteInt(int32_t value) { WriteUInt(static_cast<uint32_t>(value)); }
  void WriteUInt(uint32_t value);
  // The 32-bit IEEE pattern, as WriteInt would write it.
  void WriteFloat(float value);
  // The bytes of the text, no terminator.
  void WriteText(std::string_view text);
  // The bytes of the text, then one 0 byte.
  void WriteString(std::string_view text);
  // Nothing when the pointer is null or n <= 0.
  void WriteBytes(const void* data, int n);

  const uint8_t* GetData() const { return m_bytes.data(); }
  size_t GetSize() const { return m_bytes.size(); }
  const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
  bool IsEmpty() const { return m_bytes.empty(); }

protected:
  std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
  std::vector<uint8_t> m_bytes;
};

}  // namespace fileimage
