/*
 * Writes and reads a small container: a zero-terminated signature, three 32-bit integers and one
 * zlib stream. The writer compresses first, because the packed size stands in the header before
 * the stream. The reader takes the fields in that same order through one CByteReader and settles
 * signature, version and both sizes before it allocates or inflates, so the two functions must
 * change together.
 */
#include "foundation/fileimage/packed_block.h"

#include <string>

#include "foundation/feldor/compressor.h"
#include "foundation/fileimage/byte_reader.h"
#include "foundation/fileimage/maker.h"

namespace fileimage {
bool WritePackedBlockFile(std::string_view signature, int32_t version, std::span<const uint8_t> block,
                          std::vector<uint8_t>& out)
{
  auto compressor = common::CRef<ICompressor>::Adopt(feldor::CreateZlibCompressor(9));
  if (!compressor) return false;
  auto packed = common::CRef<IMemory>::Adopt(compressor->Compress(block.data(), static_cast<int>(block.size())));
  if (!packed || packed->GetSize() <= 0) return false;
  CFileImageMaker file;
  file.WriteString(signature);
  file.WriteInt(version);
  file.WriteInt(static_cast<int32_t>(block.size()));
  file.WriteInt(packed->GetSize());
  file.WriteBytes(packed->GetData(), packed->GetSize());
  out = file.GetBytes();
  return true;
}

PackedBlockRead ReadPackedBlockFile(std::span<const uint8_t> bytes, std::string_view signature, int32_t version,
                                    const char* what, std::vector<uint8_t>& block)
{
  CByteReader in(bytes, what);
  std::string storedSignature;
  int32_t storedVersion = 0, rawSize = 0, packedSize = 0;
  // CString also consumes the terminating 0, so the version is read from the byte right after it.
  if (!in.CString(storedSignature, "signature") || storedSignature != signature) return PackedBlockRead::Bad;
  if (!in.I32(storedVersion, "version") || storedVersion != version) return PackedBlockRead::Bad;
  if (!in.I32(rawSize, "block size") || !in.I32(packedSize, "compressed size")) return PackedBlockRead::Bad;
  // Tested before the signs, so a zero in one size gives Empty even when the other is negative.
  if (rawSize == 0 || packedSize == 0) return PackedBlockRead::Empty;
  std::span<const uint8_t> packed;
  // The sign tests must come first: a packed size of -1 would turn into a huge size_t.
  if (rawSize < 0 || packedSize < 0 || !in.Take(size_t(packedSize), packed, "compressed block"))
    return PackedBlockRead::Bad;
  // A forged block size cannot ask for more than the stream could ever give.
  if (rawSize > MaxInflatedSize(packedSize)) return PackedBlockRead::Bad;
  auto inflater = common::CRef<IDecompressor>::Adopt(feldor::CreateZlibDecompressor());
  // Inflating into a local vector leaves the caller's block as it was when the stream proves bad.
  std::vector<uint8_t> inflated(static_cast<size_t>(rawSize));
  if (!inflater || !DecompressExact(*inflater.Get(), inflated.data(), rawSize, packed.data(), packedSize))
    return PackedBlockRead::Bad;
  block = std::move(inflated);
  return PackedBlockRead::Ok;
}

}  // namespace fileimage
