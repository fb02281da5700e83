#pragma once
// The compressed container of the machine's save data:
//   "GD", two format bytes (1, 1), the 32-bit size before compression, a zlib stream.
// Writes use zlib level 1. A container is accepted only with the reader's own format
// bytes and only when the stream inflates to exactly the stored size.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/feldor/compressor.h"
#include "vm/memory/fast_memory.h"

namespace korv43vm {

class CMemoryFileCompress {
public:
  CMemoryFileCompress() = default;
  CMemoryFileCompress(const CMemoryFileCompress&) = delete;
  CMemoryFileCompress& operator=(const CMemoryFileCompress&) = delete;
  ~CMemoryFileCompress();

  // Creates the decompressor (releasing a held one); packing and unpacking fail until
  // this succeeded.
  bool Init();

  // Deflates into a buffer this object keeps for the next write, then replaces the file
  // in one write; a failed write leaves the old file and reports false.
  bool WriteCompressed(std::string_view path, const void* data, size_t n);
  bool ReadCompressed(std::string_view path, memory::CFastMemory& output);
  // The same into buffers the caller keeps between reads: `file` takes the packed file,
  // `output` the image (its size is the image's). Neither is cleared before it is
  // overwritten, and a buffer large enough already is not allocated again. On failure
  // both hold no meaningful bytes.
  bool ReadCompressed(std::string_view path, memory::CFastMemory& file, memory::CFastMemory& output);
  // Only the first bytes of the image in the file (at most `limit`): the stream is
  // inflated no further, so a reader of a header does not pay for the whole image.
  bool ReadCompressedPrefix(std::string_view path, size_t limit, std::vector<uint8_t>& prefix);

  // The same container in memory.
  bool Pack(const void* data, size_t n, std::vector<uint8_t>& container);
  bool Unpack(const uint8_t* container, size_t size, memory::CFastMemory& output);

  uint8_t formatByte1 = 1;
  uint8_t formatByte2 = 1;

private:
  void ReleaseAll();
  // The container into the start of `buffer` (grown, never shrunk); `used` its length.
  bool PackInto(const void* data, size_t n, std::vector<uint8_t>& buffer, size_t& used);
  // The stored size from a container header of this reader's own, checked against the
  // packed size that follows it.
  bool CheckHeader(const uint8_t* header, size_t packedSize, int32_t& stored) const;
  // The stored size and the stream of a container whose header is this reader's own.
  bool OpenContainer(const uint8_t* container, size_t size, int32_t& stored, std::span<const uint8_t>& stream) const;

  IDecompressor* m_decompressor = nullptr;
  std::vector<uint8_t> m_writeBuffer;
};

}  // namespace korv43vm
