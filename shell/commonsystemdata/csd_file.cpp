// The "CSD" file: a small header and one level-9 zlib stream of the property block.
#include "foundation/fileimage/byte_reader.h"
#include "foundation/fileimage/maker.h"
#include "foundation/fileimage/packed_block.h"
#include "shell/commonsystemdata/common_system_data.h"

namespace commonsystemdata {
namespace {

// Smallest property: an empty name's 0 byte, the type and a four-byte value.
constexpr size_t kMinPropertySize = 1 + 4 + 4;

// Writes the count, then name, type and value for each property in the map's name order, so equal
// maps give equal blocks. An int named "a" takes 10 bytes: 2 for the name with its ending 0, 4 for
// the type and 4 for the value. On false, out holds a partial block that the caller must drop.
bool WriteBlock(const PropertyMap& properties, fileimage::CFileImageMaker& out)
{
  out.WriteInt(static_cast<int32_t>(properties.size()));
  for (const auto& [name, p] : properties) {
    out.WriteString(name);
    out.WriteInt(p.type);
    switch (p.type) {
    case kInt: out.WriteInt(p.intValue); break;
    case kFloat: out.WriteFloat(p.floatValue); break;
    case kString: out.WriteString(p.stringValue); break;
    case kBool: out.WriteInt(p.boolValue ? 1 : 0); break;
    default: return false;
    }
  }
  return true;
}

// Reads the layout WriteBlock makes, in the same order. out is replaced only after the last
// property has been read, so a failure halfway leaves it unchanged.
bool ReadBlock(std::span<const uint8_t> bytes, PropertyMap& out)
{
  fileimage::CByteReader in(bytes, "CSD block");
  PropertyMap properties;
  int32_t count = 0;
  // An empty block skips this read, leaves count at 0 and gives an empty map.
  if (!bytes.empty() && !in.I32(count, "count")) return false;
  if (count > 0 && !in.CheckCount(uint32_t(count), kMinPropertySize, "properties")) return false;
  for (int32_t i = 0; i < count; ++i) {
    std::string name;
    CProperty p;
    if (!in.CString(name, "name") || !in.I32(p.type, "type")) return false;
    int32_t flag = 0;
    bool ok = false;
    switch (p.type) {
    case kInt: ok = in.I32(p.intValue, "int value"); break;
    case kFloat: ok = in.F32(p.floatValue, "float value"); break;
    case kString: ok = in.CString(p.stringValue, "string value"); break;
    case kBool:
      ok = in.I32(flag, "bool value");
      p.boolValue = flag != 0;
      break;
    // The size of an unknown type's value is not known, so nothing after it could be located and
    // the whole block is refused.
    default: return false;
    }
    if (!ok) return false;
    properties[name] = std::move(p);  // a name met twice keeps the later value
  }
  out = std::move(properties);
  return true;
}

}  // namespace

bool WriteCsdImage(const PropertyMap& properties, std::vector<uint8_t>& out)
{
  fileimage::CFileImageMaker block;
  // Packing starts only after the block is complete, so an unknown type returns before out is
  // touched.
  if (!WriteBlock(properties, block)) return false;
  return fileimage::WritePackedBlockFile(kSignature, kVersion, block.GetBytes(), out);
}

CsdRead ReadCsdImage(std::span<const uint8_t> bytes, PropertyMap& out)
{
  std::vector<uint8_t> block;
  switch (fileimage::ReadPackedBlockFile(bytes, kSignature, kVersion, "CSD", block)) {
  case fileimage::PackedBlockRead::Empty: return CsdRead::Empty;
  case fileimage::PackedBlockRead::Bad: return CsdRead::Bad;
  case fileimage::PackedBlockRead::Ok: break;
  }
  // Unpacking can succeed while the content is still malformed; both cases come out as Bad.
  return ReadBlock(block, out) ? CsdRead::Ok : CsdRead::Bad;
}

}  // namespace commonsystemdata
