#pragma once
// Raw layer of the program-image writer: a little-endian byte emitter and the file
// wrapper (16-byte header + zlib body). Nothing here checks what it writes, so tests
// can build broken images as easily as good ones.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport::wex {

using Bytes = std::vector<uint8_t>;

class ByteWriter {
public:
  ByteWriter& U8(uint8_t v);
  ByteWriter& U16(uint16_t v);
  ByteWriter& I32(int32_t v);
  ByteWriter& U32(uint32_t v);
  ByteWriter& F32(float v);
  // CP932 bytes followed by one NUL.
  ByteWriter& Text(std::string_view text);
  ByteWriter& Raw(const void* data, size_t n);
  ByteWriter& Raw(const Bytes& bytes) { return Raw(bytes.data(), bytes.size()); }
  // Four tag bytes (shorter tags are padded with NULs, longer ones cut).
  ByteWriter& Tag(std::string_view tag);
  // A chunk: its tag directly followed by its content (chunks carry no length).
  ByteWriter& Chunk(std::string_view tag, const Bytes& content) { return Tag(tag).Raw(content); }

  void PatchI32(size_t offset, int32_t v);
  size_t Size() const { return m_bytes.size(); }
  const Bytes& Data() const { return m_bytes; }
  Bytes Take() { return std::move(m_bytes); }

private:
  Bytes m_bytes;
};

// Header fields of an image file; unset fields get their correct values.
struct FileHeader {
  std::string signature = "OR2";          // the first three bytes
  uint8_t spare = 0;                      // byte 3, ignored by readers
  int32_t reserved = 0;                   // must be 0
  std::optional<int32_t> bodySize;        // default: the real body size
  std::optional<int32_t> compressedSize;  // default: the real compressed size
};

// zlib (RFC 1950) stream of the bytes.
Bytes Compress(const Bytes& data, int level = 6);

// Header followed by the compressed body.
Bytes MakeImageFile(const Bytes& body, const FileHeader& header = {});

}  // namespace testsupport::wex
