#pragma once
// The parts save data as the program keeps it: a byte stream (version first, then the
// records) packed into an int array. Element 0 holds the stream's byte count, elements 1
// onwards the stream deflated at zlib's default level, four bytes per element in memory
// order (little-endian), the last element padded. Loading checks the stored count against
// a cap and against what the compressed bytes could give before allocating, and requires
// the stream to inflate to exactly that many bytes.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "parts/core/tree/host.h"
#include "parts/core/tree/save_versions.h"

namespace parts::core {

class CGUIComponent;

// No scene's stream comes near this; a larger stored count is damage.
inline constexpr int32_t kMaxSaveDataBytes = 256 * 1024 * 1024;

// An empty stream succeeds and leaves `packed` as it was. False when compression fails
// (`packed` untouched).
bool PackSaveData(std::span<const uint8_t> stream, std::vector<int32_t>& packed);
// False for fewer than 2 elements, a stored count that is negative, above the cap or more
// than the compressed bytes could give, and a stream that does not inflate to exactly the
// stored count. `stream` is replaced only on success.
bool UnpackSaveData(std::span<const int32_t> packed, std::vector<uint8_t>& stream);
// The same into a buffer that is not cleared before the stream is inflated into it.
struct SUnpackedStream {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
  std::span<const uint8_t> Span() const { return {bytes.get(), size}; }
};
bool UnpackSaveData(std::span<const int32_t> packed, SUnpackedStream& stream);
// The stored count when it passes the checks above (the inflating aside); -1 otherwise.
int32_t CheckedStreamSize(std::span<const int32_t> packed);
// The zlib bytes behind element 0.
inline std::span<const uint8_t> PackedZlibBytes(std::span<const int32_t> packed)
{
  return packed.empty() ? std::span<const uint8_t>()
                        : std::span(reinterpret_cast<const uint8_t*>(packed.data() + 1), (packed.size() - 1) * 4);
}

// True for versions above 11; otherwise "バージョン１２未満のパーツデータはロードすることが
// 出来ません" goes to the error dialog and the answer is false.
bool CheckSaveDataVersion(IPartsHost& host, int32_t version);

// Whether the filtered save keeps the part: never a part whose view shows a 3D layer in
// state 1; otherwise its save flag and that of every existing ancestor must be on. The
// walk up is bounded, so a cycle of parent numbers ends it.
bool IsPartSaveTarget(const CGUIComponent& part);

}  // namespace parts::core
