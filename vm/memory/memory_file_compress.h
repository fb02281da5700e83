#pragma once
// The compressed container of the machine's save data:
//   "GD", two format bytes (1, 1), the 32-bit size before compression, a zlib stream.
// Writes use zlib level 1. A container is accepted only with the reader's own format
// bytes and only when the stream inflates to exactly the stored size.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/compress/compressor.h"
#include "vm/memory/fast_memory.h"

namespace korv43vm {

class CMemoryFileCompress {
public:
  CMemoryFileCompress() = default;
  CMemoryFileCompress(const CMemoryFileCompress&) = delete;
  CMemoryFileCompress& operator=(const CMemoryFileCompress&) = delete;
  ~CMemoryFileCompress();

  // Creates the decompressor and the level-1 compressor (releasing any held ones);
  // false when the compressor cannot be created.
  bool Init();

  bool WriteCompressed(std::string_view path, const void* data, size_t n);
  bool ReadCompressed(std::string_view path, memory::CFastMemory& output);

  // The same container in memory.
  bool Pack(const void* data, size_t n, std::vector<uint8_t>& container);
  bool Unpack(const uint8_t* container, size_t size, memory::CFastMemory& output);

  uint8_t formatByte1 = 1;
  uint8_t formatByte2 = 1;

private:
  void ReleaseAll();

  IDecompressor* m_decompressor = nullptr;
  ICompressor* m_compressor = nullptr;
};

}  // namespace korv43vm
