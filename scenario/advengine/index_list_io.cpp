#include "scenario/advengine/index_list_io.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "scenario/advengine/filler_bits.h"
#include "scenario/advengine/sf_format.h"

namespace advengine::sf {

namespace {

// An element takes at least its shortest filler run and its payload: checked before the
// count is allocated for.
bool CountFits(const CBitCursor& in, uint32_t count, uint64_t payloadBits)
{
  return uint64_t(count) * (1 + payloadBits) <= in.Remaining();  // no overflow: both factors are small
}

// An element's payload from the 64 bits that start with it: a byte, or a u16 low byte first.
template <unsigned kPayloadBits>
unsigned Payload(uint64_t window)
{
  if constexpr (kPayloadBits == 8) {
    return unsigned(window >> 56);
  } else {
    return __builtin_bswap16(uint16_t(window >> 48));
  }
}

// Reads the `count` (at least 1) elements of a sequence: element i's payload lies at a
// fixed distance from the first element, given by the filler runs of the count, and is cut
// from the 64 bits that start there. When the data runs out, the elements before the one
// that does not fit are still handed to `put` and the result is false.
template <unsigned kPayloadBits, class Put>
bool ReadElements(CBitCursor& in, uint32_t count, Put put)
{
  const std::vector<Filler>& fillers = KeptFillersFor(count);
  const uint64_t total = fillers[count - 1].end + uint64_t(count) * kPayloadBits;
  const uint64_t start = in.Position();
  if (total <= in.Remaining() && in.WindowsFit(total)) {
    const Filler* filler = fillers.data();
    uint64_t base = start;
    // Walked by a pointer-wide index, so that the neighbours' fillers and payloads are
    // reached by fixed offsets rather than by widening each 32-bit index.
    size_t i = 0;
    // Three payloads from one window: a window holds at least 57 bits from the first, and
    // the third ends at most 2 * (4 + 16) + 16 = 56 bits after the first's start.
    for (; i + 3 <= count; i += 3, base += 3 * kPayloadBits) {
      uint64_t window = in.LoadWindow(base + filler[i].end);
      put(i, Payload<kPayloadBits>(window));
      window <<= filler[i + 1].bits + kPayloadBits;
      put(i + 1, Payload<kPayloadBits>(window));
      window <<= filler[i + 2].bits + kPayloadBits;
      put(i + 2, Payload<kPayloadBits>(window));
    }
    for (; i < count; ++i, base += kPayloadBits) put(i, Payload<kPayloadBits>(in.LoadWindow(base + filler[i].end)));
    in.Advance(total);
    return true;
  }
  // Near the end of the data: each element checked on its own.
  const uint64_t remaining = in.Remaining();
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t at = fillers[i].end + uint64_t(i) * kPayloadBits;
    if (at + kPayloadBits > remaining) return false;
    put(i, Payload<kPayloadBits>(in.Window(start + at)));
  }
  in.Advance(total);
  return true;
}

// A u32 count, then each index's filler bits and its low 16 bits.
template <class Indexes>
void WriteIndexes(fileimage::CFileImageBitMaker& out, const Indexes& list)
{
  out.WriteUInt(uint32_t(list.size()));
  if (list.empty()) return;
  const std::vector<Filler>& fillers = FillersFor(uint32_t(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    out.WriteBits(kWrittenFiller, fillers[i].bits);
    out.WriteUInt16(uint16_t(list[i]));
  }
}

}  // namespace

bool ReadIndexList(CBitCursor& in, IndexList& out)
{
  out.clear();
  uint32_t count = 0;
  if (!in.U32(count) || !CountFits(in, count, 16)) return false;
  if (count == 0) return true;
  out.resize(count);
  return ReadElements<16>(in, count, [&out](size_t i, unsigned index) { out[i] = int(index); });
}

void WriteIndexList(fileimage::CFileImageBitMaker& out, const IndexList& list) { WriteIndexes(out, list); }

bool ReadIndexRun(CBitCursor& in, CCharMap& map, SIndexRun& out)
{
  out = SIndexRun();
  uint32_t count = 0;
  if (!in.U32(count) || !CountFits(in, count, 16)) return false;
  if (count == 0) return true;
  uint16_t* indexes = nullptr;
  out = map.AddUnsetRun(count, indexes);
  if (ReadElements<16>(in, count, [indexes](size_t i, unsigned index) { indexes[i] = uint16_t(index); })) return true;
  // The data ran out: the run's indexes are set to 0 rather than left partly unset.
  std::fill_n(indexes, count, uint16_t(0));
  return false;
}

void WriteIndexRun(fileimage::CFileImageBitMaker& out, const CCharMap& map, SIndexRun run)
{
  WriteIndexes(out, map.Indexes(run));
}

bool ReadCharMap(CBitCursor& in, CCharMap& map)
{
  map.Clear();
  uint32_t count = 0;
  if (!in.U32(count) || !CountFits(in, count, 8)) return false;
  if (count == 0) return true;
  return ReadElements<8>(in, count, [&map](size_t, unsigned stored) { map.AppendStored(uint8_t(stored)); });
}

void WriteCharMap(fileimage::CFileImageBitMaker& out, const CCharMap& map)
{
  const std::vector<uint8_t>& stored = map.Stored();
  out.WriteUInt(uint32_t(stored.size()));
  if (stored.empty()) return;
  const std::vector<Filler>& fillers = FillersFor(uint32_t(stored.size()));
  for (size_t i = 0; i < stored.size(); ++i) {
    out.WriteBits(kWrittenFiller, fillers[i].bits);
    out.WriteByte(stored[i]);
  }
}

}  // namespace advengine::sf
