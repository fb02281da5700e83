// The compression interfaces over zlib: one deflate or inflate call per operation, the
// stream living on the call's stack, so one object can serve consecutive calls.
#include <zlib.h>

#include <climits>
#include <cstdint>

#include "foundation/common/memory.h"
#include "foundation/common/ref_forms.h"
#include "foundation/feldor/compressor.h"

namespace feldor {
namespace {

// Plain reference count: compressor objects are used by one thread at a time.
class CZlibCompressor final : public common::CPlainRefCount<ICompressor> {
public:
  explicit CZlibCompressor(int level) : m_level(level) {}

  IMemory* Compress(const void* source, int sourceSize) override
  {
    if (sourceSize < 0 || (!source && sourceSize > 0)) return nullptr;
    z_stream stream{};
    if (deflateInit2(&stream, m_level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return nullptr;

    // 2n + 1024 is above zlib's own bound for every level; the buffer is cut to the
    // stream's length afterwards.
    int64_t bound = 2 * static_cast<int64_t>(sourceSize) + 1024;
    if (bound > INT_MAX) bound = static_cast<int64_t>(deflateBound(&stream, static_cast<uLong>(sourceSize)));
    common::CIMemory* out = bound <= INT_MAX ? common::CIMemory::Create() : nullptr;
    if (!out || !out->AllocUninitialized(static_cast<int>(bound))) {
      if (out) out->Release();
      deflateEnd(&stream);
      return nullptr;
    }
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    stream.avail_in = static_cast<uInt>(sourceSize);
    stream.next_out = static_cast<Bytef*>(out->GetData());
    stream.avail_out = static_cast<uInt>(bound);
    const int result = deflate(&stream, Z_FINISH);
    // Z_OK would mean an incomplete stream, which the bound rules out; refuse it all the same.
    if (result != Z_STREAM_END || !out->Resize(static_cast<int>(stream.total_out))) {
      out->Release();
      deflateEnd(&stream);
      return nullptr;
    }
    if (deflateEnd(&stream) != Z_OK) {
      out->Release();
      return nullptr;
    }
    return out;
  }

private:
  int m_level;
};

class CZlibDecompressor final : public common::CPlainRefCount<IDecompressor> {
public:
  bool Decompress(void* destination, int destinationSize, const void* source, int sourceSize) override
  {
    int produced;
    return DecompressCounted(destination, destinationSize, source, sourceSize, produced);
  }

  bool DecompressCounted(void* destination, int destinationSize, const void* source, int sourceSize,
                         int& produced) override
  {
    produced = 0;
    if (destinationSize < 0 || sourceSize < 0 || (!destination && destinationSize > 0) || (!source && sourceSize > 0))
      return false;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    stream.avail_in = static_cast<uInt>(sourceSize);
    stream.next_out = static_cast<Bytef*>(destination);
    stream.avail_out = static_cast<uInt>(destinationSize);
    const int result = inflate(&stream, Z_FINISH);
    const int total = static_cast<int>(stream.total_out);
    if (result != Z_STREAM_END && result != Z_OK) {
      inflateEnd(&stream);
      return false;
    }
    if (inflateEnd(&stream) != Z_OK) return false;
    produced = total;
    return true;
  }
};

}  // namespace

ICompressor* CreateZlibCompressor(int level)
{
  if (level < -1 || level > 9) return nullptr;
  return new CZlibCompressor(level);
}

IDecompressor* CreateZlibDecompressor() { return new CZlibDecompressor; }

IInterface* CreateZlibInterface(const GUID& guid)
{
  if (guid == kZlibDecompressorGuid) return CreateZlibDecompressor();
  if (guid == kZlibCompressorDefaultGuid) return CreateZlibCompressor(Z_DEFAULT_COMPRESSION);
  if (guid == kZlibCompressorFastGuid) return CreateZlibCompressor(1);
  if (guid == kZlibCompressorBestGuid) return CreateZlibCompressor(9);
  if (guid == kZlibCompressorStoredGuid) return CreateZlibCompressor(0);
  return nullptr;
}

}  // namespace feldor

namespace feldor {

uint32_t Crc32(const void* data, size_t size, uint32_t crc)
{
  auto* bytes = static_cast<const Bytef*>(data);
  uLong value = crc;
  // zlib takes the length as a 32-bit count.
  while (size > 0) {
    const uInt chunk = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
    value = crc32(value, bytes, chunk);
    bytes += chunk;
    size -= chunk;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace feldor
