#include "parts/core/scene/save_data.h"

#include <cstring>

#include "foundation/common/sjis.h"
#include "foundation/feldor/compressor.h"
#include "parts/core/tree/part.h"

namespace parts::core {

namespace {

// The sprite kind of a 3D layer, which the filtered save never keeps.
constexpr int32_t k3DLayerKind = 25;

}  // namespace

bool PackSaveData(std::span<const uint8_t> stream, std::vector<int32_t>& packed)
{
  if (stream.empty()) return true;
  if (stream.size() > static_cast<size_t>(kMaxSaveDataBytes)) return false;
  auto compressor = common::CRef<ICompressor>::Adopt(feldor::CreateZlibCompressor(-1));
  if (!compressor) return false;
  auto deflated = common::CRef<IMemory>::Adopt(compressor->Compress(stream.data(), static_cast<int>(stream.size())));
  if (!deflated || deflated->GetSize() <= 0) return false;
  const size_t size = static_cast<size_t>(deflated->GetSize());
  std::vector<int32_t> out(1 + (size + 3) / 4, 0);
  out[0] = static_cast<int32_t>(stream.size());
  std::memcpy(out.data() + 1, deflated->GetData(), size);
  packed = std::move(out);
  return true;
}

int32_t CheckedStreamSize(std::span<const int32_t> packed)
{
  if (packed.size() < 2) return -1;
  const int32_t size = packed[0];
  const long long compressedSize = static_cast<long long>(PackedZlibBytes(packed).size());
  if (size < 0 || size > kMaxSaveDataBytes || compressedSize > kMaxSaveDataBytes ||
      size > MaxInflatedSize(compressedSize))
    return -1;
  return size;
}

namespace {

// The checks and the inflating of both unpack forms; `buffer(n)` gives room for the n
// bytes (null for none), made only once the stored count has passed its checks.
// The record: docs/save-format.md, "Packed array".
template <class Buffer>
bool Unpack(std::span<const int32_t> packed, Buffer&& buffer)
{
  const int32_t size = CheckedStreamSize(packed);
  if (size < 0) return false;
  const std::span<const uint8_t> zlib = PackedZlibBytes(packed);
  auto inflater = common::CRef<IDecompressor>::Adopt(feldor::CreateZlibDecompressor());
  if (!inflater) return false;
  uint8_t* out = buffer(static_cast<size_t>(size));
  return DecompressExact(*inflater.Get(), out, size, zlib.data(), static_cast<int>(zlib.size()));
}

}  // namespace

bool UnpackSaveData(std::span<const int32_t> packed, std::vector<uint8_t>& stream)
{
  std::vector<uint8_t> out;
  if (!Unpack(packed, [&out](size_t size) {
        out.resize(size);
        return out.data();
      }))
    return false;
  stream = std::move(out);
  return true;
}

bool UnpackSaveData(std::span<const int32_t> packed, SUnpackedStream& stream)
{
  SUnpackedStream out;
  if (!Unpack(packed, [&out](size_t size) {
        // Not cleared first: the inflater writes every byte or the unpacking fails.
        out.bytes.reset(size ? new uint8_t[size] : nullptr);
        out.size = size;
        return out.bytes.get();
      }))
    return false;
  stream = std::move(out);
  return true;
}

bool CheckSaveDataVersion(IPartsHost& host, int32_t version)
{
  if (version >= kOldestSaveDataVersion) return true;
  host.ShowError(common::SJIS("バージョン１２未満のパーツデータはロードすることが出来ません"));
  return false;
}

bool IsPartSaveTarget(const CGUIComponent& part)
{
  if (const CGUIView* view = part.GetView(); view && view->GetType(1) == k3DLayerKind) return false;
  if (!part.GetModel().Data().saveFlag) return false;
  const CGUIComponentList* table = part.GetTable();
  const int32_t limit = table ? table->GetPartCount() : 0;
  int32_t steps = 0;
  // A chain longer than the table is a cycle: it ends the walk as a missing parent would.
  for (const CGUIComponent* p = part.GetParent(); p && ++steps <= limit; p = p->GetParent())
    if (!p->GetModel().Data().saveFlag) return false;
  return true;
}

}  // namespace parts::core
