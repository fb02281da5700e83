/*
 * Appends fixed-width values to a growing byte vector, low byte first, and wraps a finished body
 * as an image file. The emitters return the writer, so chained calls give the bytes in file order,
 * while PatchI32 overwrites bytes already there. MakeImageFile compresses the body first, because
 * the header in front of it carries the compressed size.
 */
#include "testsupport/wex/byte_writer.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace testsupport::wex {

ByteWriter& ByteWriter::U8(uint8_t v)
{
  m_bytes.push_back(v);
  return *this;
}

ByteWriter& ByteWriter::U16(uint16_t v)
{
  m_bytes.push_back(static_cast<uint8_t>(v));
  m_bytes.push_back(static_cast<uint8_t>(v >> 8));
  return *this;
}

ByteWriter& ByteWriter::U32(uint32_t v)
{
  for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return *this;
}

ByteWriter& ByteWriter::I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }

ByteWriter& ByteWriter::F32(float v)
{
  uint32_t bits;
  // Copying the bytes keeps the exact bit pattern, so 1.0f goes out as 00 00 80 3F.
  std::memcpy(&bits, &v, 4);
  return U32(bits);
}

ByteWriter& ByteWriter::Text(std::string_view text)
{
  m_bytes.insert(m_bytes.end(), text.begin(), text.end());
  m_bytes.push_back(0);
  return *this;
}

ByteWriter& ByteWriter::Raw(const void* data, size_t n)
{
  const auto* p = static_cast<const uint8_t*>(data);
  m_bytes.insert(m_bytes.end(), p, p + n);
  return *this;
}

ByteWriter& ByteWriter::Tag(std::string_view tag)
{
  for (size_t i = 0; i < 4; ++i) m_bytes.push_back(i < tag.size() ? static_cast<uint8_t>(tag[i]) : 0);
  return *this;
}

void ByteWriter::PatchI32(size_t offset, int32_t v)
{
  // The first test keeps the subtraction from wrapping below zero; with 10 bytes held, offset 6
  // fits, while offset 7 leaves 3 bytes and throws.
  if (offset > m_bytes.size() || m_bytes.size() - offset < 4) throw std::out_of_range("PatchI32");
  for (int i = 0; i < 4; ++i) m_bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

Bytes Compress(const Bytes& data, int level)
{
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level) != Z_OK)
    throw std::runtime_error("zlib compression failed");
  // compress2 has set size to the bytes really used, so the worst-case buffer is cut down to them.
  out.resize(size);
  return out;
}

Bytes MakeImageFile(const Bytes& body, const FileHeader& header)
{
  const Bytes packed = Compress(body);
  ByteWriter w;
  for (size_t i = 0; i < 3; ++i) w.U8(i < header.signature.size() ? static_cast<uint8_t>(header.signature[i]) : 0);
  w.U8(header.spare);
  w.I32(header.reserved);
  w.I32(header.bodySize.value_or(static_cast<int32_t>(body.size())));
  w.I32(header.compressedSize.value_or(static_cast<int32_t>(packed.size())));
  w.Raw(packed);
  return w.Take();
}

}  // namespace testsupport::wex
