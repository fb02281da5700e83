// The "PSR" file: a small header and one level-9 zlib stream of the set block.
#include <memory>

#include "foundation/compress/compressor.h"
#include "foundation/fileimage/byte_reader.h"
#include "foundation/fileimage/maker.h"
#include "shell/passregister/pass_register.h"

namespace passregister {
namespace {

struct Releaser {
  void operator()(IInterface* p) const
  {
    if (p) p->Release();
  }
};
template <class T>
using Held = std::unique_ptr<T, Releaser>;

bool ReadBlock(std::span<const uint8_t> bytes, PassSets& out)
{
  fileimage::CByteReader in(bytes, "PSR block");
  out = PassSets{};
  int32_t count = 0;
  if (!in.I32(count, "integer count")) return false;
  if (count > 0 && !in.CheckCount(uint32_t(count), 4, "integers")) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t value = 0;
    if (!in.I32(value, "integer")) return false;
    out.ints.insert(value);
  }
  if (!in.I32(count, "string count")) return false;
  if (count > 0 && !in.CheckCount(uint32_t(count), 1, "strings")) return false;
  for (int32_t i = 0; i < count; ++i) {
    std::string value;
    if (!in.CString(value, "string")) return false;
    out.strings.insert(std::move(value));
  }
  return true;
}

}  // namespace

bool WritePsrImage(const PassSets& sets, std::vector<uint8_t>& out)
{
  fileimage::CFileImageMaker block;
  block.WriteInt(static_cast<int32_t>(sets.ints.size()));
  for (int32_t value : sets.ints) block.WriteInt(value);
  block.WriteInt(static_cast<int32_t>(sets.strings.size()));
  for (const std::string& value : sets.strings) block.WriteString(value);
  Held<ICompressor> compressor(feldor::CreateZlibCompressor(9));
  if (!compressor) return false;
  Held<IMemory> packed(compressor->Compress(block.GetData(), static_cast<int>(block.GetSize())));
  if (!packed || packed->GetSize() <= 0) return false;
  fileimage::CFileImageMaker file;
  file.WriteString(kSignature);
  file.WriteInt(kVersion);
  file.WriteInt(static_cast<int32_t>(block.GetSize()));
  file.WriteInt(packed->GetSize());
  file.WriteBytes(packed->GetData(), packed->GetSize());
  out = file.GetBytes();
  return true;
}

bool ReadPsrImage(std::span<const uint8_t> bytes, PassSets& out)
{
  fileimage::CByteReader in(bytes, "PSR");
  std::string signature;
  int32_t version = 0, rawSize = 0, packedSize = 0;
  if (!in.CString(signature, "signature") || signature != kSignature) return false;
  if (!in.I32(version, "version") || version != kVersion) return false;
  if (!in.I32(rawSize, "block size") || !in.I32(packedSize, "compressed size")) return false;
  if (rawSize == 0 || packedSize == 0) {
    out = PassSets{};
    return true;
  }
  std::span<const uint8_t> packed;
  if (rawSize < 0 || packedSize < 0 || !in.Take(size_t(packedSize), packed, "compressed block")) return false;
  // A forged block size cannot ask for more than the stream could ever give.
  if (rawSize > MaxInflatedSize(packedSize)) return false;
  Held<IDecompressor> inflater(feldor::CreateZlibDecompressor());
  std::vector<uint8_t> block(static_cast<size_t>(rawSize));
  if (!inflater || !DecompressExact(*inflater, block.data(), rawSize, packed.data(), packedSize)) return false;
  return ReadBlock(block, out);
}

}  // namespace passregister
