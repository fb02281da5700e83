#pragma once
// Compression behind interfaces created by GUID, so that a component can ask for the
// compressor of a given level without linking the compression library itself.
#include <cstddef>
#include <cstdint>

#include "foundation/common/interface.h"

// Compresses a byte block into one complete zlib stream.
class ICompressor : public IInterface {
public:
  // A new buffer (count 1, owned by the caller) holding the whole stream, or null on
  // any failure; no partial output is handed back.
  virtual IMemory* Compress(const void* source, int sourceSize) = 0;

protected:
  ~ICompressor() = default;
};

// Inflates one zlib stream into a buffer the caller sized from its own format.
class IDecompressor : public IInterface {
public:
  // The destination comes first. False for a damaged stream, a wrong header or a
  // destination too small for the whole stream (the destination may then be partly
  // written). A stream that gives fewer bytes than the destination holds still
  // succeeds and leaves the rest of the destination untouched.
  virtual bool Decompress(void* destination, int destinationSize, const void* source, int sourceSize) = 0;
  // The same, and `produced` tells how many bytes the stream gave (0 on failure), for
  // callers that must not trust a stored size.
  virtual bool DecompressCounted(void* destination, int destinationSize, const void* source, int sourceSize,
                                 int& produced) = 0;

protected:
  ~IDecompressor() = default;
};

// True only when the stream inflates to exactly destinationSize bytes.
inline bool DecompressExact(IDecompressor& decompressor, void* destination, int destinationSize, const void* source,
                            int sourceSize)
{
  int produced = 0;
  return decompressor.DecompressCounted(destination, destinationSize, source, sourceSize, produced) &&
         produced == destinationSize;
}

// An upper bound of what a zlib stream of this many bytes can inflate to: deflate
// expands at most 1032 to 1. Readers check a size stored beside a stream against it
// before allocating, so a forged size cannot ask for more memory than the stream
// could ever fill.
inline constexpr long long MaxInflatedSize(long long compressedSize)
{
  return compressedSize <= 0 ? 0 : compressedSize * 1032 + 1024;
}

namespace feldor {

// Creation GUIDs, looked up in this order.
inline constexpr GUID kZlibDecompressorGuid = {
    0xEDC55CD4, 0x613C, 0x43B9, {0xA5, 0x15, 0xEC, 0x54, 0x72, 0xF5, 0x69, 0x0C}};
inline constexpr GUID kZlibCompressorDefaultGuid = {
    0xF5AAE46B, 0x53A2, 0x40DF, {0xB6, 0xDE, 0xBA, 0xD5, 0xE4, 0x07, 0xEA, 0x57}};
inline constexpr GUID kZlibCompressorFastGuid = {
    0xE581A213, 0x2231, 0x48E6, {0x89, 0x0D, 0x7C, 0x53, 0x66, 0x05, 0xBE, 0x7C}};
inline constexpr GUID kZlibCompressorBestGuid = {
    0x06B99829, 0xAC15, 0x40B4, {0xBB, 0x0A, 0xA5, 0xA4, 0x98, 0x46, 0xA2, 0x61}};
inline constexpr GUID kZlibCompressorStoredGuid = {
    0x4365362D, 0x691A, 0x4819, {0xBE, 0xEF, 0x09, 0xAF, 0x1F, 0xF7, 0xEE, 0xC6}};

// A new compressor (levels -1, 1, 9, 0) or decompressor with count 1 for one of the
// GUIDs above; null for any other GUID. The result is an ICompressor or an
// IDecompressor according to the GUID.
IInterface* CreateZlibInterface(const GUID& guid);

// A new decompressor with count 1.
IDecompressor* CreateZlibDecompressor();
// A new compressor of the given zlib level (-1 default, 0 stored ... 9 best) with
// count 1; null for a level outside -1..9.
ICompressor* CreateZlibCompressor(int level);

}  // namespace feldor

namespace feldor {

// The standard CRC-32 (reflected polynomial 0xEDB88320, initial value and final
// complement all ones) of a byte run, continued from `crc` (0 to start).
uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);

}  // namespace feldor
