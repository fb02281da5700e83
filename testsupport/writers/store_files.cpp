#include "testsupport/writers/store_files.h"

#include <zlib.h>

#include <cstring>

namespace storefiles {
namespace {

void Int(Bytes& out, int32_t v)
{
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t((uint32_t(v) >> (8 * i)) & 0xFF));
}

void Text(Bytes& out, const std::string& s)
{
  out.insert(out.end(), s.begin(), s.end());
  out.push_back(0);
}

int32_t FloatBits(float f)
{
  int32_t v;
  std::memcpy(&v, &f, 4);
  return v;
}

// A file whose record count asks for far more records than it holds.
Bytes HugeRecordCount()
{
  Bytes b = MskFile("", 8, {0xFF}, {});
  b.resize(b.size() - 4);
  Int(b, 0x7FFFFFFF);
  return b;
}

}  // namespace

Bytes MskFile(const std::string& keptText, int32_t messageCount, const Bytes& bits,
              const std::vector<MskRecord>& records, int32_t version)
{
  Bytes out;
  Text(out, "MSK");
  Int(out, version);
  Text(out, keptText);
  Int(out, messageCount);
  Int(out, int32_t(bits.size()));
  out.insert(out.end(), bits.begin(), bits.end());
  Int(out, int32_t(records.size()));
  for (const MskRecord& r : records) {
    Text(out, r.name);
    Int(out, r.id);
    Int(out, r.length);
  }
  return out;
}

Bytes CsdBlock(const std::vector<CsdProperty>& properties)
{
  Bytes out;
  Int(out, int32_t(properties.size()));
  for (const CsdProperty& p : properties) {
    Text(out, p.name);
    Int(out, p.type);
    if (p.type == 3) {
      Text(out, p.text);
    } else {
      Int(out, p.intValue);
    }
  }
  return out;
}

Bytes CsdFile(const Bytes& block, int32_t version, int32_t forcedRawSize, int32_t forcedPackedSize)
{
  uLongf packedSize = compressBound(uLong(block.size()));
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, block.data(), uLong(block.size()), 9);
  packed.resize(packedSize);
  Bytes out;
  Text(out, "CSD");
  Int(out, version);
  Int(out, forcedRawSize >= 0 ? forcedRawSize : int32_t(block.size()));
  Int(out, forcedPackedSize >= 0 ? forcedPackedSize : int32_t(packed.size()));
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

Bytes CursorSettingFile(int32_t version, bool idle, bool joystick, bool key, const char* signature)
{
  Bytes out;
  Text(out, signature);
  Int(out, version);
  Int(out, idle);
  if (version >= 1) Int(out, joystick);
  if (version >= 2) Int(out, key);
  return out;
}

testsupport::SeedFiles MskSeeds()
{
  const Bytes whole = MskFile("kept", 12, {0x40, 0x80}, {{"a", 1, 5}, {"b", 2, 7}});
  return {{"whole.msk", whole},
          {"empty.msk", MskFile("", 1, {0}, {})},
          {"zero_bytes.msk", MskFile("", 0, {}, {})},
          {"version1.msk", MskFile("", 8, {0xFF}, {}, 1)},
          {"cut.msk", Bytes(whole.begin(), whole.end() - 3)},
          {"huge_count.msk", HugeRecordCount()}};
}

testsupport::SeedFiles CsdSeeds()
{
  const Bytes block = CsdBlock({{"f", 2, FloatBits(1.5f), ""}, {"i", 1, 7, ""}, {"s", 3, 0, "text"}, {"t", 4, 1, ""}});
  const Bytes whole = CsdFile(block);
  return {{"whole.csd", whole},
          {"count0.csd", CsdFile(CsdBlock({}))},
          {"sizes0.csd", CsdFile(Bytes{}, 0, 0, 0)},
          {"bad_type.csd", CsdFile(CsdBlock({{"x", 9, 0, ""}}))},
          {"raw_size_lies.csd", CsdFile(block, 0, int32_t(block.size()) + 1)},
          {"huge_raw_size.csd", CsdFile(block, 0, 0x7FFFFFFF)},
          {"cut.csd", Bytes(whole.begin(), whole.end() - 2)}};
}

testsupport::SeedFiles CursorSettingSeeds()
{
  return {{"version0.sav", CursorSettingFile(0, true, true, true)},
          {"version1.sav", CursorSettingFile(1, true, true, true)},
          {"version2.sav", CursorSettingFile(2, true, false, true)},
          {"version3.sav", CursorSettingFile(3, true, true, true)},
          {"signature.sav", CursorSettingFile(2, true, true, true, "OMX")},
          {"cut.sav", [] {
             Bytes b = CursorSettingFile(2, true, true, true);
             b.resize(14);
             return b;
           }()}};
}

}  // namespace storefiles
