// Reading and writing the uncompressed group image. The reader trusts nothing: a count
// is compared with what the remaining bytes can hold before anything is allocated.
#include "vm/save/group_image.h"

#include <cstring>
#include <limits>

#include "foundation/fileimage/byte_reader.h"

namespace korv43vm::groupfile {

namespace {

// Appends fields and remembers the first failure: once m_ok is false, further writes are skipped,
// so WriteImage can test once at the end.
class Writer {
public:
  explicit Writer(CWriteFile& out) : m_out(out) {}
  void Int(int32_t v) { m_ok = m_ok && m_out.WriteInt(v); }
  void Text(const std::string& s) { m_ok = m_ok && m_out.WriteBytes(s.c_str(), s.size() + 1); }
  void Ints(const std::vector<int32_t>& v)
  {
    for (int32_t x : v) Int(x);
  }
  int32_t Offset() const { return int32_t(m_out.Position()); }
  // Offset() narrows to 32 bits. Positions only grow here, so a final position in range proves
  // that the offsets taken earlier were in range too.
  bool Ok() const { return m_ok && m_out.Position() <= size_t(std::numeric_limits<int32_t>::max()); }

private:
  CWriteFile& m_out;
  bool m_ok = true;
};

using Cursor = fileimage::CByteReader;

// A count that may be followed by at least `minEach` bytes per item.
bool Count(Cursor& c, int32_t& n, size_t minEach, const char* field)
{
  if (!c.I32(n, field)) return false;
  if (n < 0) return c.Fail(field, "negative");
  return c.CheckCount(uint64_t(n), minEach, field);
}

// Rejects the count before resizing: 1000 values need 4000 bytes, so with 40 bytes left nothing is
// allocated.
bool Ints(Cursor& c, int32_t n, std::vector<int32_t>& out, const char* field)
{
  if (n < 0) return c.Fail(field, "negative count");
  if (!c.CheckCount(uint64_t(n), 4, field)) return false;
  out.resize(size_t(n));
  for (auto& v : out)
    if (!c.I32(v, field)) return false;
  return true;
}

// Moves to `offset` when it lies inside the data; otherwise stays where it is.
void SeekIfInside(Cursor& c, int32_t offset)
{
  // An offset outside the data, or equal to its size, is not an error. Reading goes on where the
  // previous section ended, which is where WriteImage puts the next one.
  if (offset >= 0 && size_t(offset) < c.Size()) c.Seek(size_t(offset), "section offset");
}

bool ReadStructRecords(Cursor& c, int32_t n, GroupImage& image)
{
  if (n < 0) return c.Fail("struct record count", "negative");
  // The smallest record is 8 bytes: a type and a value count of zero.
  if (!c.CheckCount(uint64_t(n), 8, "struct record count")) return false;
  image.structs.resize(size_t(n));
  for (auto& r : image.structs) {
    int32_t count = 0;
    if (!c.I32(r.type, "struct record type") || !c.I32(count, "struct value count") ||
        !Ints(c, count, r.values, "struct values"))
      return false;
  }
  return true;
}

bool ReadGlobalRecords(Cursor& c, int32_t n, GroupImage& image)
{
  if (n < 0) return c.Fail("global record count", "negative");
  // At least 9 bytes each: type, value and the NUL of an empty name.
  if (!c.CheckCount(uint64_t(n), 9, "global record count")) return false;
  image.globals.resize(size_t(n));
  for (auto& g : image.globals)
    if (!c.I32(g.type, "global type") || !c.I32(g.value, "global value") || !c.CString(g.name, "global name"))
      return false;
  return true;
}

bool ReadStrings(Cursor& c, int32_t n, GroupImage& image)
{
  if (n < 0) return c.Fail("string count", "negative");
  if (!c.CheckCount(uint64_t(n), 1, "string count")) return false;
  image.strings.resize(size_t(n));
  for (auto& s : image.strings)
    if (!c.CString(s, "string")) return false;
  return true;
}

bool ReadArrayRecords(Cursor& c, int32_t n, GroupImage& image)
{
  if (n < 0) return c.Fail("array count", "negative");
  if (!c.CheckCount(uint64_t(n), 8, "array count")) return false;
  image.arrays.resize(size_t(n));
  for (auto& a : image.arrays) {
    if (!c.I32(a.dims, "array dimensions")) return false;
    // The sizes are present only for a positive dimension count, matching WriteImage.
    if (a.dims > 0 && !Ints(c, a.dims, a.sizes, "array sizes")) return false;
    int32_t leaves = 0;
    // A leaf takes at least 8 bytes. Its value count comes before its element type, the reverse of
    // a struct record.
    if (!Count(c, leaves, 8, "array leaf count")) return false;
    a.leaves.resize(size_t(leaves));
    for (auto& leaf : a.leaves) {
      int32_t count = 0;
      if (!c.I32(count, "leaf value count") || !c.I32(leaf.elementType, "leaf element type") ||
          !Ints(c, count, leaf.values, "leaf values"))
        return false;
    }
  }
  return true;
}

bool ReadTypes(Cursor& c, GroupImage& image)
{
  int32_t n = 0;
  // An unnamed type without members takes 5 bytes, a NUL and a count; a member also takes at least
  // 5, a type and a NUL.
  if (!Count(c, n, 5, "type count")) return false;
  image.types.resize(size_t(n));
  for (auto& t : image.types) {
    int32_t members = 0;
    if (!c.CString(t.name, "type name") || !Count(c, members, 5, "member count")) return false;
    t.members.resize(size_t(members));
    for (auto& m : t.members)
      if (!c.I32(m.type, "member type") || !c.CString(m.name, "member name")) return false;
  }
  return true;
}

// The shape section, when the bytes before `end` start with its tag.
bool ReadShapes(Cursor& c, size_t end, GroupImage& image)
{
  // Tag and count need 8 bytes. With less room the section counts as absent, which is a success,
  // and the shapes stay empty.
  if (c.Position() >= end || end - c.Position() < 8) return true;
  // Reads on a copy, so bytes that are not the tag leave the caller's cursor where it was.
  Cursor probe = c;
  int32_t tag = 0;
  if (!probe.I32(tag, "shape tag") || tag != kShapeTag) return true;
  int32_t n = 0;
  if (!probe.I32(n, "shape count")) return false;
  // Shapes are matched to arrays by position, so the counts must be equal. A negative count
  // becomes a huge size_t and fails here as well.
  if (size_t(n) != image.arrays.size()) return probe.Fail("shape count", "not the array count");
  for (auto& a : image.arrays) {
    int32_t count = 0;
    if (!probe.I32(count, "shape length") || !Ints(probe, count, a.shape, "shape")) return false;
  }
  c = probe;
  return true;
}

// Sets result only on failure, telling a key that cannot be read from one that differs.
bool ReadKey(Cursor& c, const std::string& key, ParseResult& result)
{
  std::string fileKey;
  if (!c.CString(fileKey, "key")) {
    result = ParseResult::kShort;
    return false;
  }
  if (fileKey != key) {
    result = ParseResult::kKeyMismatch;
    return false;
  }
  return true;
}

}  // namespace

// Writes the key, a blank header, the group name and then the sections, noting offsets and counts
// on the way, and finally fills in the header. ReadImage depends on this order: types and shapes
// have no offset of their own and are found directly after the member values.
bool WriteImage(const std::string& key, const GroupImage& image, int32_t programGlobals, CWriteFile& out)
{
  Writer w(out);
  int32_t header[16] = {};
  w.Text(key);
  // The key's length moves the header. In an empty output the key "abc" takes 4 bytes, so the
  // header starts at 4 and the group name at 68.
  const int32_t headerAt = w.Offset();
  for (int i = 0; i < 16; ++i) w.Int(0);
  w.Text(image.groupName);

  header[kFieldStructOffset] = w.Offset();
  header[kFieldStructCount] = int32_t(image.structs.size());
  for (const auto& r : image.structs) {
    w.Int(r.type);
    w.Int(int32_t(r.values.size()));
    w.Ints(r.values);
  }
  header[kFieldGlobalOffset] = w.Offset();
  header[kFieldGlobalRecordCount] = int32_t(image.globals.size());
  for (const auto& g : image.globals) {
    w.Int(g.type);
    w.Int(g.value);
    w.Text(g.name);
  }
  header[kFieldStringOffset] = w.Offset();
  header[kFieldStringCount] = int32_t(image.strings.size());
  for (const auto& s : image.strings) w.Text(s);
  header[kFieldArrayOffset] = w.Offset();
  header[kFieldArrayCount] = int32_t(image.arrays.size());
  bool anyShape = false;
  for (const auto& a : image.arrays) {
    w.Int(a.dims);
    if (a.dims > 0) w.Ints(a.sizes);
    w.Int(int32_t(a.leaves.size()));
    for (const auto& leaf : a.leaves) {
      w.Int(int32_t(leaf.values.size()));
      w.Int(leaf.elementType);
      w.Ints(leaf.values);
    }
    anyShape = anyShape || !a.shape.empty();
  }
  header[kFieldMemberOffset] = w.Offset();
  header[kFieldMemberCount] = int32_t(image.memberValues.size());
  w.Ints(image.memberValues);
  w.Int(int32_t(image.types.size()));
  for (const auto& t : image.types) {
    w.Text(t.name);
    w.Int(int32_t(t.members.size()));
    for (const auto& m : t.members) {
      w.Int(m.type);
      w.Text(m.name);
    }
  }
  // Written only if some array has a shape; then every array gets an entry, with length 0 for
  // those without one.
  if (anyShape) {
    w.Int(kShapeTag);
    w.Int(int32_t(image.arrays.size()));
    for (const auto& a : image.arrays) {
      w.Int(int32_t(a.shape.size()));
      w.Ints(a.shape);
    }
  }
  header[kFieldMagic] = kMagic;
  header[kFieldVersion] = kVersion;
  header[kFieldHeaderSize] = kHeaderSize;
  header[kFieldGlobalCount] = programGlobals;
  // The log offset is the end of the image, and it also tells ReadImage where the shape section
  // must stop.
  header[kFieldLogOffset] = w.Offset();
  header[kFieldHasLog] = 0;
  if (!w.Ok()) return false;
  uint8_t bytes[64];
  // Stores each field with its low byte first, whatever the host's byte order: 258 becomes 2, 1,
  // 0, 0. The unsigned cast keeps the shifts well defined for negative values.
  for (int i = 0; i < 16; ++i)
    for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = uint8_t(uint32_t(header[i]) >> (8 * b));
  return out.WriteHeader64(size_t(headerAt), bytes);
}

// Clears image first and fills it section by section, so after a failure it may hold the parts
// read so far. Use it only on kOk.
ParseResult ReadImage(const uint8_t* data, size_t size, const std::string& key, GroupImage& image)
{
  image = GroupImage{};
  Cursor c(data, size);
  ParseResult result = ParseResult::kShort;
  if (!ReadKey(c, key, result)) return result;
  // The version decides the header's length; peek it first.
  Cursor peek = c;
  int32_t magic = 0, version = 0;
  if (!peek.I32(magic, "magic") || !peek.I32(version, "version")) return ParseResult::kShort;
  // An older header has its own length; reading the wrong number of fields would shift the group
  // name that follows.
  const int fields = version <= 7 ? kHeaderSizeV7 / 4 : kHeaderSize / 4;
  for (int i = 0; i < fields; ++i)
    if (!c.I32(image.header[i], "header")) return ParseResult::kShort;
  image.version = version;
  // Tested after the header is read, so data that ends inside the header gives kShort even when
  // the magic is wrong.
  if (image.header[kFieldMagic] != kMagic) return ParseResult::kBadMagic;
  if (version != 7 && version != 8) return ParseResult::kBadVersion;
  if (!c.CString(image.groupName, "group name")) return ParseResult::kShort;

  const int32_t* h = image.header;
  SeekIfInside(c, h[kFieldStructOffset]);
  if (!ReadStructRecords(c, h[kFieldStructCount], image)) return ParseResult::kShort;
  SeekIfInside(c, h[kFieldGlobalOffset]);
  if (!ReadGlobalRecords(c, h[kFieldGlobalRecordCount], image)) return ParseResult::kShort;
  SeekIfInside(c, h[kFieldStringOffset]);
  if (!ReadStrings(c, h[kFieldStringCount], image)) return ParseResult::kShort;
  SeekIfInside(c, h[kFieldArrayOffset]);
  if (!ReadArrayRecords(c, h[kFieldArrayCount], image)) return ParseResult::kShort;
  SeekIfInside(c, h[kFieldMemberOffset]);
  if (!Ints(c, h[kFieldMemberCount], image.memberValues, "member values")) return ParseResult::kShort;
  if (!ReadTypes(c, image)) return ParseResult::kShort;

  size_t end = size;
  // Keeps the search for shapes out of the log text. When the log starts right after the types, no
  // bytes are left and no tag is looked for; a version 7 image is searched up to its end.
  if (version >= 8 && h[kFieldLogOffset] >= 0 && size_t(h[kFieldLogOffset]) <= size) end = size_t(h[kFieldLogOffset]);
  if (!ReadShapes(c, end, image)) return ParseResult::kShort;
  return ParseResult::kOk;
}

// Reads just the key and all 16 header fields, without looking at the version. headerAt is set
// once the key matches, even if the magic then fails; for the key "abc" it is 4.
ParseResult ReadKeyAndHeader(const uint8_t* data, size_t size, const std::string& key, int32_t (&header)[16],
                             size_t& headerAt)
{
  Cursor c(data, size);
  ParseResult result = ParseResult::kShort;
  if (!ReadKey(c, key, result)) return result;
  headerAt = c.Position();
  for (auto& v : header)
    if (!c.I32(v, "header")) return ParseResult::kShort;
  return header[kFieldMagic] == kMagic ? ParseResult::kOk : ParseResult::kBadMagic;
}

}  // namespace korv43vm::groupfile
