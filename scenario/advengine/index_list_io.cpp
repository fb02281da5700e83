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
bool CountFits(const fileimage::CFileImageBitAnalyser& in, uint32_t count, uint64_t payloadBits)
{
  return uint64_t(count) * (1 + payloadBits) <= in.GetRemainingBits();  // no overflow: both factors are small
}

// Reads the `count` elements of a sequence in one piece: the reader hands out the bytes
// that hold all of the sequence's bits, and each element's payload (8 or 16 bits, low byte
// first) is cut from them and handed to `put`. When the data runs out, the elements before
// the one that does not fit are still handed over and the result is false, as an
// element-by-element read would leave them.
template <class Put>
bool ReadElements(fileimage::CFileImageBitAnalyser& in, uint32_t count, unsigned payloadBits, Put put)
{
  const std::vector<Filler>& fillers = FillersFor(count);
  const uint64_t remaining = in.GetRemainingBits();
  uint64_t total = uint64_t(count) * payloadBits;
  uint32_t fit = count;
  if (uint64_t(count) * (4 + payloadBits) <= remaining) {
    for (uint32_t i = 0; i < count; ++i) total += fillers[i].bits;
  } else {
    // Not surely enough: count the elements that fit.
    total = 0;
    for (fit = 0; fit < count; ++fit) {
      const uint64_t next = total + fillers[fit].bits + payloadBits;
      if (next > remaining) break;
      total = next;
    }
  }
  std::span<const uint8_t> bytes;
  int firstBit = 0;
  if (!in.TakeBits(total, bytes, firstBit)) return false;
  const uint8_t* data = bytes.data();
  const size_t size = bytes.size();
  // The 8 bits at `at`, from the one or two bytes that hold them.
  const auto byteAt = [data](uint64_t at) {
    const uint8_t* p = data + at / 8;
    const unsigned shift = unsigned(at % 8);
    return shift == 0 ? p[0] : uint8_t((unsigned(p[0]) << shift) | (unsigned(p[1]) >> (8 - shift)));
  };
  uint64_t bit = uint64_t(firstBit);
  for (uint32_t i = 0; i < fit; ++i) {
    bit += fillers[i].bits;
    const size_t at = size_t(bit / 8);
    if (size - at >= 8) {
      // Eight whole bytes from the payload's first byte, the first bit highest.
      uint64_t window;
      std::memcpy(&window, data + at, 8);
      if constexpr (std::endian::native == std::endian::little) window = __builtin_bswap64(window);
      window <<= bit % 8;
      if (payloadBits == 8) {
        put(i, int(window >> 56));
      } else {
        put(i, int((window >> 56) | ((window >> 40) & 0xFF00u)));
      }
    } else if (payloadBits == 8) {
      put(i, byteAt(bit));
    } else {
      put(i, byteAt(bit) | (byteAt(bit + 8) << 8));
    }
    bit += payloadBits;
  }
  return fit == count;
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

bool ReadIndexList(fileimage::CFileImageBitAnalyser& in, IndexList& out)
{
  out.clear();
  uint32_t count = 0;
  if (!in.ReadUInt(count) || !CountFits(in, count, 16)) return false;
  if (count == 0) return true;
  out.resize(count);
  return ReadElements(in, count, 16, [&out](uint32_t i, int index) { out[i] = index; });
}

void WriteIndexList(fileimage::CFileImageBitMaker& out, const IndexList& list) { WriteIndexes(out, list); }

bool ReadIndexRun(fileimage::CFileImageBitAnalyser& in, CCharMap& map, SIndexRun& out)
{
  out = SIndexRun();
  uint32_t count = 0;
  if (!in.ReadUInt(count) || !CountFits(in, count, 16)) return false;
  if (count == 0) return true;
  out = map.AddUnsetRun(count);
  const std::span<uint16_t> indexes = map.MutableIndexes(out);
  uint32_t read = 0;
  const bool complete = ReadElements(in, count, 16, [indexes, &read](uint32_t i, int index) {
    indexes[i] = uint16_t(index);
    read = i + 1;
  });
  // The indexes the data did not reach are 0.
  std::fill(indexes.begin() + read, indexes.end(), uint16_t(0));
  return complete;
}

void WriteIndexRun(fileimage::CFileImageBitMaker& out, const CCharMap& map, SIndexRun run)
{
  WriteIndexes(out, map.Indexes(run));
}

bool ReadCharMap(fileimage::CFileImageBitAnalyser& in, CCharMap& map)
{
  map.Clear();
  uint32_t count = 0;
  if (!in.ReadUInt(count) || !CountFits(in, count, 8)) return false;
  if (count == 0) return true;
  return ReadElements(in, count, 8, [&map](uint32_t, int stored) { map.AppendStored(uint8_t(stored)); });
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
