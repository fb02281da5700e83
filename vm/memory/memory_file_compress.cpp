#include "vm/memory/memory_file_compress.h"

#include <cstring>

#include "foundation/fileimage/byte_reader.h"
#include "vm/memory/memory_file.h"

namespace korv43vm {
namespace {

constexpr size_t kHeaderSize = 8;
// zlib cannot expand input by more than about 1032:1; a stored size beyond that is a
// lie and is refused before anything is allocated.
constexpr uint64_t kMaxInflateRatio = 1032;

}  // namespace

CMemoryFileCompress::~CMemoryFileCompress() { ReleaseAll(); }

void CMemoryFileCompress::ReleaseAll()
{
  if (m_decompressor) m_decompressor->Release();
  if (m_compressor) m_compressor->Release();
  m_decompressor = nullptr;
  m_compressor = nullptr;
}

bool CMemoryFileCompress::Init()
{
  ReleaseAll();
  m_decompressor = feldor::CreateZlibDecompressor();
  m_compressor = feldor::CreateZlibCompressor(1);
  return m_compressor != nullptr;
}

bool CMemoryFileCompress::Pack(const void* data, size_t n, std::vector<uint8_t>& container)
{
  if (!m_compressor || n > static_cast<size_t>(INT32_MAX)) return false;
  IMemory* packed = m_compressor->Compress(data, static_cast<int>(n));
  if (!packed) return false;
  const size_t packedSize = static_cast<size_t>(packed->GetSize());
  container.resize(kHeaderSize + packedSize);
  container[0] = 'G';
  container[1] = 'D';
  container[2] = formatByte1;
  container[3] = formatByte2;
  const int32_t size = static_cast<int32_t>(n);
  std::memcpy(container.data() + 4, &size, 4);
  if (packedSize > 0) std::memcpy(container.data() + kHeaderSize, packed->GetData(), packedSize);
  packed->Release();
  return true;
}

bool CMemoryFileCompress::Unpack(const uint8_t* container, size_t size, memory::CFastMemory& output)
{
  if (!m_decompressor) return false;
  fileimage::CByteReader in(container, size);
  uint8_t g = 0, d = 0, format1 = 0, format2 = 0;
  int32_t stored = 0;
  if (!in.U8(g, "signature") || !in.U8(d, "signature") || !in.U8(format1, "format byte") ||
      !in.U8(format2, "format byte") || !in.I32(stored, "unpacked size"))
    return false;
  if (g != 'G' || d != 'D' || format1 != formatByte1 || format2 != formatByte2) return false;
  const size_t packedSize = in.Remaining();
  if (stored < 0 || packedSize > static_cast<size_t>(INT32_MAX)) return false;
  if (static_cast<uint64_t>(stored) > packedSize * kMaxInflateRatio + 64) return false;
  memory::CFastMemory out;
  if (!out.Resize(static_cast<size_t>(stored))) return false;
  if (stored > 0 &&
      !DecompressExact(*m_decompressor, out.Data(), stored, in.Rest().data(), static_cast<int>(packedSize)))
    return false;
  output = std::move(out);
  return true;
}

bool CMemoryFileCompress::WriteCompressed(std::string_view path, const void* data, size_t n)
{
  std::vector<uint8_t> container;
  if (!Pack(data, n, container)) return false;
  CMemoryFile file;
  if (!file.Buffer().Resize(container.size())) return false;
  std::memcpy(file.Buffer().Data(), container.data(), container.size());
  return file.Write(path);
}

bool CMemoryFileCompress::ReadCompressed(std::string_view path, memory::CFastMemory& output)
{
  CMemoryFile file;
  if (!file.Read(path) || file.Size() == 0) return false;
  return Unpack(file.Data(), file.Size(), output);
}

}  // namespace korv43vm
