#include "testsupport/parts/part_records.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace testsupport::parts {

namespace {

class Writer {
public:
  Writer& I32(int32_t v)
  {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Writer& F32(float f)
  {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return I32(static_cast<int32_t>(bits));
  }
  Writer& U8(uint8_t v)
  {
    bytes.push_back(v);
    return *this;
  }
  Writer& Str(const std::string& s)
  {
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
    return *this;
  }
  Bytes bytes;
};

// Writes the record up to (not including) the child count.
Writer Head(int32_t version)
{
  Writer w;
  w.I32(7).U8(0).U8(1).F32(1.5f).F32(-2.25f).I32(9);
  if (version >= 14) w.I32(3).I32(4);
  w.I32(5);
  if (version >= 14) w.U8(1).U8(2);
  w.U8(1).U8(1);
  if (version >= 12) w.U8(1);
  w.I32(128).I32(1).I32(2).I32(3).I32(4).I32(5).I32(6).I32(7);
  w.F32(2.0f).F32(3.0f).F32(10.0f).F32(20.0f).F32(30.0f);
  if (version >= 14) w.I32(11).I32(12).I32(13).I32(14);
  w.I32(21).I32(22).I32(23).I32(24);
  for (int32_t link = 31; link <= 36; ++link) w.I32(link);
  w.I32(0).U8(1).I32(5).I32(40);
  return w;
}

Bytes WithVersionByte(int32_t version, const Bytes& record)
{
  Bytes out(record.size() + 1);
  out[0] = static_cast<uint8_t>(version - 12);
  std::copy(record.begin(), record.end(), out.begin() + 1);
  return out;
}

}  // namespace

size_t ChildCountOffset(int32_t version) { return Head(version).bytes.size(); }

Bytes ModelRecord(int32_t version)
{
  Writer w = Head(version);
  w.I32(2).I32(41).I32(42);
  w.U8(1).U8(0).U8(1).U8(3);
  if (version >= 18) w.U8(1).U8(1).U8(0).U8(1).U8(0);
  w.U8(1).U8(0);
  if (version >= 15) w.I32(1);
  w.Str("s0").Str("s1").Str("s2").Str("s3");
  w.I32(0).I32(1).I32(0).I32(1);
  return w.bytes;
}

Bytes PlainViewRecord(const std::vector<int32_t>& kinds)
{
  Writer w;
  w.U8(1).I32(static_cast<int32_t>(kinds.size()));
  for (int32_t kind : kinds) w.I32(kind);
  return w.bytes;
}

Bytes PartEnvelope(int32_t version, int32_t viewType, const Bytes& viewRecord)
{
  Writer w;
  w.bytes = ModelRecord(version);
  w.I32(viewType);
  w.bytes.insert(w.bytes.end(), viewRecord.begin(), viewRecord.end());
  return w.bytes;
}

testsupport::seeds::SeedFiles PartRecordSeeds()
{
  testsupport::seeds::SeedFiles files;
  for (int32_t version = 12; version <= 18; ++version) {
    std::string name = "v";
    name += std::to_string(version);
    name += ".rec";
    files.emplace_back(name, WithVersionByte(version, ModelRecord(version)));
  }
  Bytes cut = ModelRecord(18);
  cut.resize(cut.size() - 3);
  files.emplace_back("cut.rec", WithVersionByte(18, cut));
  Bytes huge = ModelRecord(18);
  const size_t at = ChildCountOffset(18);
  huge[at] = huge[at + 1] = huge[at + 2] = 0xFF;
  huge[at + 3] = 0x7F;
  files.emplace_back("huge_children.rec", WithVersionByte(18, huge));
  return files;
}

testsupport::seeds::SeedFiles PartEnvelopeSeeds()
{
  testsupport::seeds::SeedFiles files;
  files.emplace_back("plain_v18.part", WithVersionByte(18, PartEnvelope(18, 14, PlainViewRecord({15, 16, 17, 26}))));
  files.emplace_back("plain_v13.part", WithVersionByte(13, PartEnvelope(13, 14, PlainViewRecord())));
  files.emplace_back("type15.part", WithVersionByte(18, PartEnvelope(18, 15, PlainViewRecord())));
  files.emplace_back("slots5.part", WithVersionByte(18, PartEnvelope(18, 14, PlainViewRecord({15, 15, 15, 15, 15}))));
  return files;
}

}  // namespace testsupport::parts
