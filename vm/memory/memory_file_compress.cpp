/*
 * Packs bytes into a container, an 8-byte header followed by a zlib stream, and unpacks such
 * containers from memory or disk. The header holds 'G', 'D', two format bytes and the unpacked
 * size in 32 bits. Packing calls zlib directly, while full unpacking checks the header and then
 * runs the decompressor the object holds; both refuse to work until Init has succeeded. Reading
 * only a prefix uses zlib's own inflate and does not need Init.
 */
#include "vm/memory/memory_file_compress.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "foundation/fileimage/byte_reader.h"
#include "foundation/filesystem/file.h"
#include "foundation/filesystem/file_functions.h"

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
  m_decompressor = nullptr;
}

bool CMemoryFileCompress::Init()
{
  // A repeated Init lets go of the earlier decompressor before its pointer is overwritten.
  ReleaseAll();
  m_decompressor = feldor::CreateZlibDecompressor();
  return m_decompressor != nullptr;
}

bool CMemoryFileCompress::PackInto(const void* data, size_t n, std::vector<uint8_t>& buffer, size_t& used)
{
  // The header stores the size as a signed 32-bit number, which sets the upper limit. Null data is
  // accepted only with n = 0.
  if (!m_decompressor || n > static_cast<size_t>(INT32_MAX) || (!data && n > 0)) return false;
  z_stream z{};
  // Level 1 is zlib's fastest setting, at the price of a larger result.
  if (deflateInit(&z, 1) != Z_OK) return false;
  // deflateBound gives the worst case for this input, so one deflate call with Z_FINISH can
  // complete the stream and no output loop is needed.
  const size_t bound = kHeaderSize + deflateBound(&z, static_cast<uLong>(n));
  // Kept at its largest size: a reused buffer is neither cleared nor faulted in again.
  if (buffer.size() < bound) buffer.resize(bound);
  z.next_in = static_cast<Bytef*>(const_cast<void*>(data));
  z.avail_in = static_cast<uInt>(n);
  z.next_out = buffer.data() + kHeaderSize;
  z.avail_out = static_cast<uInt>(bound - kHeaderSize);
  const int result = deflate(&z, Z_FINISH);
  const size_t packedSize = z.total_out;
  deflateEnd(&z);
  if (result != Z_STREAM_END) return false;
  buffer[0] = 'G';
  buffer[1] = 'D';
  buffer[2] = formatByte1;
  buffer[3] = formatByte2;
  const int32_t size = static_cast<int32_t>(n);
  std::memcpy(buffer.data() + 4, &size, 4);
  // The buffer may be longer than the container, so callers must go by used and not by
  // buffer.size().
  used = kHeaderSize + packedSize;
  return true;
}

bool CMemoryFileCompress::Pack(const void* data, size_t n, std::vector<uint8_t>& container)
{
  size_t used = 0;
  if (!PackInto(data, n, container, used)) return false;
  container.resize(used);
  return true;
}

bool CMemoryFileCompress::CheckHeader(const uint8_t* header, size_t packedSize, int32_t& stored) const
{
  fileimage::CByteReader in(header, kHeaderSize);
  uint8_t g = 0, d = 0, format1 = 0, format2 = 0;
  if (!in.U8(g, "signature") || !in.U8(d, "signature") || !in.U8(format1, "format byte") ||
      !in.U8(format2, "format byte") || !in.I32(stored, "unpacked size"))
    return false;
  if (g != 'G' || d != 'D' || format1 != formatByte1 || format2 != formatByte2) return false;
  // A negative size has to go before the cast below turns it into a huge unsigned one. The packed
  // size is limited because callers pass it on as an int.
  if (stored < 0 || packedSize > static_cast<size_t>(INT32_MAX)) return false;
  // Ten packed bytes allow a stored size of up to 10 * 1032 + 64 = 10384.
  return static_cast<uint64_t>(stored) <= packedSize * kMaxInflateRatio + 64;
}

bool CMemoryFileCompress::OpenContainer(const uint8_t* container, size_t size, int32_t& stored,
                                        std::span<const uint8_t>& stream) const
{
  // The length is tested first, so the subtraction cannot wrap and the header bytes exist when
  // they are read.
  if (size < kHeaderSize || !CheckHeader(container, size - kHeaderSize, stored)) return false;
  stream = std::span<const uint8_t>(container + kHeaderSize, size - kHeaderSize);
  return true;
}

bool CMemoryFileCompress::Unpack(const uint8_t* container, size_t size, memory::CFastMemory& output)
{
  if (!m_decompressor) return false;
  int32_t stored = 0;
  std::span<const uint8_t> stream;
  if (!OpenContainer(container, size, stored, stream)) return false;
  // Unpacks into a local buffer that is moved out only on success, so a failure leaves the
  // caller's output as it was.
  memory::CFastMemory out;
  if (!out.Resize(static_cast<size_t>(stored))) return false;
  if (stored > 0 &&
      !DecompressExact(*m_decompressor, out.Data(), stored, stream.data(), static_cast<int>(stream.size())))
    return false;
  output = std::move(out);
  return true;
}

bool CMemoryFileCompress::WriteCompressed(std::string_view path, const void* data, size_t n)
{
  size_t used = 0;
  // m_writeBuffer is kept between calls, so later writes of similar size need no new allocation.
  if (!PackInto(data, n, m_writeBuffer, used) || used > static_cast<size_t>(INT32_MAX)) return false;
  return filesystem::WriteWholeFile(path, m_writeBuffer.data(), static_cast<int>(used));
}

bool CMemoryFileCompress::ReadCompressed(std::string_view path, memory::CFastMemory& output)
{
  // Local buffers keep the caller's output intact on failure; the overload below writes into it
  // directly.
  memory::CFastMemory file, out;
  if (!ReadCompressed(path, file, out)) return false;
  output = std::move(out);
  return true;
}

bool CMemoryFileCompress::ReadCompressed(std::string_view path, memory::CFastMemory& file,
                                         memory::CFastMemory& output)
{
  if (!m_decompressor) return false;
  filesystem::CFile in;
  // Both buffers belong to the caller and are reused while their capacity suffices. After a false
  // result, output may already be resized or partly overwritten.
  if (!in.OpenRead(path) || !file.ResizeForOverwrite(in.GetSize())) return false;
  if (file.Size() > 0 && !in.Read(file.Data(), static_cast<uint32_t>(file.Size()))) return false;
  int32_t stored = 0;
  std::span<const uint8_t> stream;
  if (!OpenContainer(file.Data(), file.Size(), stored, stream)) return false;
  // The stored size was checked against the stream's length before this allocation.
  if (!output.ResizeForOverwrite(static_cast<size_t>(stored))) return false;
  return stored == 0 ||
         DecompressExact(*m_decompressor, output.Data(), stored, stream.data(), static_cast<int>(stream.size()));
}

bool CMemoryFileCompress::ReadCompressedPrefix(std::string_view path, size_t limit, std::vector<uint8_t>& prefix)
{
  filesystem::CFile file;
  uint8_t header[kHeaderSize];
  int32_t stored = 0;
  if (!file.OpenRead(path) || !file.Read(header, kHeaderSize) ||
      !CheckHeader(header, file.GetSize() - kHeaderSize, stored))
    return false;
  // A limit of 4096 on an image of 1000 bytes gives a prefix of 1000.
  prefix.assign(std::min(limit, static_cast<size_t>(stored)), 0);
  if (prefix.empty()) return true;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_out = prefix.data();
  z.avail_out = static_cast<uInt>(prefix.size());
  // The file is read in blocks only as far as the stream must go to fill the prefix.
  uint8_t block[16384];
  int result = Z_OK;
  while (z.avail_out > 0 && result == Z_OK) {
    // The last block is cut to what is left of the file; nothing left ends the loop with the
    // prefix unfilled.
    const uint32_t n = std::min<uint32_t>(sizeof block, file.GetSize() - file.GetPosition());
    if (n == 0 || !file.Read(block, n)) break;
    z.next_in = block;
    z.avail_in = n;
    // If room remains in the prefix after this call, the block has been used up, so the next read
    // may overwrite it.
    result = inflate(&z, Z_SYNC_FLUSH);
    if (result == Z_BUF_ERROR) result = Z_OK;  // no progress possible with this block alone
  }
  // A prefix shorter than the image can fill while the stream is still open, so Z_OK is accepted
  // below as well as Z_STREAM_END.
  const bool filled = z.avail_out == 0;
  inflateEnd(&z);
  // A stream that ends or breaks before the prefix is full is not the image it claims.
  return filled && (result == Z_OK || result == Z_STREAM_END);
}

}  // namespace korv43vm
