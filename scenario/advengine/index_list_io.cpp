#include "scenario/advengine/index_list_io.h"

#include "scenario/advengine/filler_bits.h"
#include "scenario/advengine/sf_format.h"

namespace advengine::sf {

namespace {

// An element takes at least its shortest filler run and its payload: checked before the
// count is allocated for.
bool CountFits(const fileimage::CFileImageBitAnalyser& in, uint32_t count, uint64_t payloadBits)
{
  return count <= in.GetRemainingBits() / (1 + payloadBits);
}

}  // namespace

bool ReadIndexList(fileimage::CFileImageBitAnalyser& in, IndexList& out)
{
  out.clear();
  uint32_t count = 0;
  if (!in.ReadUInt(count) || !CountFits(in, count, 16)) return false;
  if (count == 0) return true;
  const std::vector<Filler>& fillers = FillersFor(count);
  out.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t low = 0;
    uint8_t high = 0;
    if (!in.SkipBits(fillers[i].bits) || !in.ReadByte(low) || !in.ReadByte(high)) return false;
    out[i] = low | (high << 8);
  }
  return true;
}

void WriteIndexList(fileimage::CFileImageBitMaker& out, const IndexList& list)
{
  out.WriteUInt(uint32_t(list.size()));
  if (list.empty()) return;
  const std::vector<Filler>& fillers = FillersFor(uint32_t(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    out.WriteBits(kWrittenFiller, fillers[i].bits);
    out.WriteUInt16(uint16_t(list[i]));
  }
}

bool ReadCharMap(fileimage::CFileImageBitAnalyser& in, CCharMap& map)
{
  map.Clear();
  uint32_t count = 0;
  if (!in.ReadUInt(count) || !CountFits(in, count, 8)) return false;
  if (count == 0) return true;
  const std::vector<Filler>& fillers = FillersFor(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t stored = 0;
    if (!in.SkipBits(fillers[i].bits) || !in.ReadByte(stored)) return false;
    map.AppendStored(stored);
  }
  return true;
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
