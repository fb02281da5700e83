/*
 * Builds the store files in memory and groups good and deliberately damaged ones into named seed
 * sets. Two helpers put out every number and string, so a writer is a list of appends in file
 * order, and changing that order changes the format. CSD and PSR files take two steps: a block
 * function lays out the raw content, then PackedFile compresses it and puts the header in front.
 * The seed functions call these writers with wrong versions, signatures, sizes or counts, or cut
 * the finished bytes short.
 */
#include "testsupport/writers/store_files.h"

#include <zlib.h>

#include <cstring>

namespace testsupport::writers {
namespace {

// Writes the low byte first. The shift works on the unsigned value, so a negative number goes out
// as its two's complement: -3 becomes FD FF FF FF.
void Int(Bytes& out, int32_t v)
{
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t((uint32_t(v) >> (8 * i)) & 0xFF));
}

// No length is stored; the zero byte is the only end mark, so "MSK" takes four bytes.
void Text(Bytes& out, const std::string& s)
{
  out.insert(out.end(), s.begin(), s.end());
  out.push_back(0);
}

// Copies the bit pattern instead of converting the value, so 1.5f gives 0x3FC00000 and not 1.
int32_t FloatBits(float f)
{
  int32_t v;
  std::memcpy(&v, &f, 4);
  return v;
}

// A file whose record count asks for far more records than it holds.
Bytes HugeRecordCount()
{
  // With an empty record list the record count is the last field, so cutting four bytes removes
  // exactly that count and Int puts the huge one in its place.
  Bytes b = MskFile("", 8, {0xFF}, {});
  b.resize(b.size() - 4);
  Int(b, 0x7FFFFFFF);
  return b;
}

}  // namespace

// A signature, a version, the two sizes and a level-9 zlib stream of the block.
Bytes PackedFile(const char* signature, const Bytes& block, int32_t version, int32_t forcedRawSize,
                 int32_t forcedPackedSize);

Bytes MskFile(const std::string& keptText, int32_t messageCount, const Bytes& bits,
              const std::vector<MskRecord>& records, int32_t version)
{
  Bytes out;
  Text(out, "MSK");
  Int(out, version);
  Text(out, keptText);
  Int(out, messageCount);
  // This is the number of bytes in the bit field, not of messages. Nothing ties it to
  // messageCount, so the caller must pass enough bytes: 12 messages need two.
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
    // Type 3 alone stores text. Every other type stores the four bytes of intValue, even an
    // unknown one such as the 9 in the bad_type seed.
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
  return PackedFile("CSD", block, version, forcedRawSize, forcedPackedSize);
}

// Both counts are written even for empty lists, so two empty lists give eight zero bytes.
Bytes PsrBlock(const std::vector<int32_t>& ints, const std::vector<std::string>& strings)
{
  Bytes out;
  Int(out, int32_t(ints.size()));
  for (int32_t v : ints) Int(out, v);
  Int(out, int32_t(strings.size()));
  for (const std::string& v : strings) Text(out, v);
  return out;
}

Bytes PsrFile(const Bytes& block, int32_t version, int32_t forcedRawSize, int32_t forcedPackedSize)
{
  return PackedFile("PSR", block, version, forcedRawSize, forcedPackedSize);
}

// The values are copied unchecked and no length is stored, so the file simply ends where they end.
Bytes VsfFile(const Bytes& values, int32_t version, const char* signature)
{
  Bytes out;
  Text(out, signature);
  Int(out, version);
  out.insert(out.end(), values.begin(), values.end());
  return out;
}

Bytes PackedFile(const char* signature, const Bytes& block, int32_t version, int32_t forcedRawSize,
                 int32_t forcedPackedSize)
{
  // compress2 takes packedSize as the room available and overwrites it with the length used. The
  // buffer therefore starts at the worst case and is trimmed afterwards.
  uLongf packedSize = compressBound(uLong(block.size()));
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, block.data(), uLong(block.size()), 9);
  packed.resize(packedSize);
  Bytes out;
  Text(out, signature);
  Int(out, version);
  // Zero counts as a forced size; only a negative argument selects the real one. Forcing changes
  // the header alone, never the stream behind it.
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
  // Each flag takes four bytes, so versions 0, 1 and 2 give 12, 16 and 20 bytes with a
  // three-letter signature. Version 3 has the layout of version 2.
  if (version >= 1) Int(out, joystick);
  if (version >= 2) Int(out, key);
  return out;
}

testsupport::seeds::SeedFiles MskSeeds()
{
  // The file ends with the last record's four-byte length, so the cut seed, three bytes shorter,
  // keeps one byte of it.
  const Bytes whole = MskFile("kept", 12, {0x40, 0x80}, {{"a", 1, 5}, {"b", 2, 7}});
  return {{"whole.msk", whole},
          {"empty.msk", MskFile("", 1, {0}, {})},
          {"zero_bytes.msk", MskFile("", 0, {}, {})},
          {"version1.msk", MskFile("", 8, {0xFF}, {}, 1)},
          {"cut.msk", Bytes(whole.begin(), whole.end() - 3)},
          {"huge_count.msk", HugeRecordCount()}};
}

testsupport::seeds::SeedFiles CsdSeeds()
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

testsupport::seeds::SeedFiles PsrSeeds()
{
  const Bytes block = PsrBlock({-3, 7, 100}, {"a", "scene"});
  const Bytes whole = PsrFile(block);
  // The integer count comes first in the block, so these four bytes turn it into 0x7FFFFFFF, low
  // byte first, while no integers follow.
  Bytes hugeCount = PsrBlock({}, {});
  hugeCount[0] = 0xFF;
  hugeCount[1] = 0xFF;
  hugeCount[2] = 0xFF;
  hugeCount[3] = 0x7F;
  return {{"whole.psr", whole},
          {"strings_only.psr", PsrFile(PsrBlock({}, {"x", "y"}))},
          {"sizes0.psr", PsrFile(Bytes{}, 0, 0, 0)},
          {"version1.psr", PsrFile(block, 1)},
          {"raw_size_lies.psr", PsrFile(block, 0, int32_t(block.size()) + 1)},
          {"huge_raw_size.psr", PsrFile(block, 0, 0x7FFFFFFF)},
          {"huge_count.psr", PsrFile(hugeCount)},
          {"cut.psr", Bytes(whole.begin(), whole.end() - 2)}};
}

testsupport::seeds::SeedFiles VsfSeeds()
{
  const Bytes values = {1, 5, 0, 0, 0, 3, 'a', 'b', 'c', 0, 0, 1, 2, 0, 0, 0xC0, 0x3F};
  return {{"values.vsf", VsfFile(values)},
          {"header_only.vsf", VsfFile({})},
          {"version1.vsf", VsfFile(values, 1)},
          {"signature.vsf", VsfFile(values, 0, "VSX")},
          {"unterminated.vsf", VsfFile({3, 'a', 'b'})},
          {"cut.vsf", VsfFile({1, 5, 0})}};
}

testsupport::seeds::SeedFiles CursorSettingSeeds()
{
  return {{"version0.sav", CursorSettingFile(0, true, true, true)},
          {"version1.sav", CursorSettingFile(1, true, true, true)},
          {"version2.sav", CursorSettingFile(2, true, false, true)},
          {"version3.sav", CursorSettingFile(3, true, true, true)},
          {"signature.sav", CursorSettingFile(2, true, true, true, "OMX")},
          {"cut.sav", [] {
             Bytes b = CursorSettingFile(2, true, true, true);
             // Of the 20 bytes, 14 keep the signature, the version, the first flag and half of the
             // second.
             b.resize(14);
             return b;
           }()}};
}

}  // namespace testsupport::writers
