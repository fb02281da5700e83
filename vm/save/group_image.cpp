// Reading and writing the uncompressed group image. The reader trusts nothing: a count
// is compared with what the remaining bytes can hold before anything is allocated.
#include "vm/save/group_image.h"

#include <cstring>
#include <limits>

namespace korv43vm::groupfile {

namespace {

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
  bool Ok() const { return m_ok && m_out.Position() <= size_t(std::numeric_limits<int32_t>::max()); }

private:
  CWriteFile& m_out;
  bool m_ok = true;
};

// Bounds-checked cursor over the image.
class Cursor {
public:
  Cursor(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  size_t Remaining() const { return m_size - m_pos; }
  size_t Position() const { return m_pos; }
  size_t Size() const { return m_size; }
  bool Int(int32_t& v)
  {
    if (4 > Remaining()) return false;
    uint32_t u = uint32_t(m_data[m_pos]) | uint32_t(m_data[m_pos + 1]) << 8 |
                 uint32_t(m_data[m_pos + 2]) << 16 | uint32_t(m_data[m_pos + 3]) << 24;
    v = int32_t(u);
    m_pos += 4;
    return true;
  }
  bool Text(std::string& s)
  {
    if (Remaining() == 0) return false;
    const void* nul = std::memchr(m_data + m_pos, 0, Remaining());
    if (!nul) return false;
    size_t n = size_t(static_cast<const uint8_t*>(nul) - (m_data + m_pos));
    s.assign(reinterpret_cast<const char*>(m_data + m_pos), n);
    m_pos += n + 1;
    return true;
  }
  // A count that may be followed by at least `minEach` bytes per item.
  bool Count(int32_t& n, size_t minEach)
  {
    if (!Int(n) || n < 0) return false;
    return size_t(n) <= Remaining() / minEach;
  }
  bool Ints(int32_t n, std::vector<int32_t>& out)
  {
    if (n < 0 || size_t(n) > Remaining() / 4) return false;
    out.resize(size_t(n));
    for (auto& v : out) Int(v);
    return true;
  }
  // Moves to `offset` when it lies inside the data; otherwise stays where it is.
  void SeekIfInside(int32_t offset)
  {
    if (offset >= 0 && size_t(offset) < m_size) m_pos = size_t(offset);
  }

private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

bool ReadStructRecords(Cursor& c, int32_t n, GroupImage& image)
{
  if (n < 0 || size_t(n) > c.Remaining() / 8) return false;
  image.structs.resize(size_t(n));
  for (auto& r : image.structs) {
    int32_t count = 0;
    if (!c.Int(r.type) || !c.Int(count) || !c.Ints(count, r.values)) return false;
  }
  return true;
}

bool ReadGlobalRecords(Cursor& c, int32_t n, GroupImage& image)
{
  if (n < 0 || size_t(n) > c.Remaining() / 9) return false;
  image.globals.resize(size_t(n));
  for (auto& g : image.globals)
    if (!c.Int(g.type) || !c.Int(g.value) || !c.Text(g.name)) return false;
  return true;
}

bool ReadStrings(Cursor& c, int32_t n, GroupImage& image)
{
  if (n < 0 || size_t(n) > c.Remaining()) return false;
  image.strings.resize(size_t(n));
  for (auto& s : image.strings)
    if (!c.Text(s)) return false;
  return true;
}

bool ReadArrayRecords(Cursor& c, int32_t n, GroupImage& image)
{
  if (n < 0 || size_t(n) > c.Remaining() / 8) return false;
  image.arrays.resize(size_t(n));
  for (auto& a : image.arrays) {
    if (!c.Int(a.dims)) return false;
    if (a.dims > 0 && !c.Ints(a.dims, a.sizes)) return false;
    int32_t leaves = 0;
    if (!c.Count(leaves, 8)) return false;
    a.leaves.resize(size_t(leaves));
    for (auto& leaf : a.leaves) {
      int32_t count = 0;
      if (!c.Int(count) || !c.Int(leaf.elementType) || !c.Ints(count, leaf.values)) return false;
    }
  }
  return true;
}

bool ReadTypes(Cursor& c, GroupImage& image)
{
  int32_t n = 0;
  if (!c.Count(n, 5)) return false;
  image.types.resize(size_t(n));
  for (auto& t : image.types) {
    int32_t members = 0;
    if (!c.Text(t.name) || !c.Count(members, 5)) return false;
    t.members.resize(size_t(members));
    for (auto& m : t.members)
      if (!c.Int(m.type) || !c.Text(m.name)) return false;
  }
  return true;
}

// The shape section, when the bytes before `end` start with its tag.
bool ReadShapes(Cursor& c, size_t end, GroupImage& image)
{
  if (c.Position() >= end || end - c.Position() < 8) return true;
  Cursor probe = c;
  int32_t tag = 0;
  if (!probe.Int(tag) || tag != kShapeTag) return true;
  int32_t n = 0;
  if (!probe.Int(n) || size_t(n) != image.arrays.size()) return false;
  for (auto& a : image.arrays) {
    int32_t count = 0;
    if (!probe.Int(count) || !probe.Ints(count, a.shape)) return false;
  }
  c = probe;
  return true;
}

bool ReadKey(Cursor& c, const std::string& key, ParseResult& result)
{
  std::string fileKey;
  if (!c.Text(fileKey)) {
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

bool WriteImage(const std::string& key, const GroupImage& image, int32_t programGlobals,
                CWriteFile& out)
{
  Writer w(out);
  int32_t header[16] = {};
  w.Text(key);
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
  header[kFieldLogOffset] = w.Offset();
  header[kFieldHasLog] = 0;
  if (!w.Ok()) return false;
  uint8_t bytes[64];
  for (int i = 0; i < 16; ++i)
    for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = uint8_t(uint32_t(header[i]) >> (8 * b));
  return out.WriteHeader64(size_t(headerAt), bytes);
}

ParseResult ReadImage(const uint8_t* data, size_t size, const std::string& key, GroupImage& image)
{
  image = GroupImage{};
  Cursor c(data, size);
  ParseResult result = ParseResult::kShort;
  if (!ReadKey(c, key, result)) return result;
  // The version decides the header's length; peek it first.
  Cursor peek = c;
  int32_t magic = 0, version = 0;
  if (!peek.Int(magic) || !peek.Int(version)) return ParseResult::kShort;
  const int fields = version <= 7 ? kHeaderSizeV7 / 4 : kHeaderSize / 4;
  for (int i = 0; i < fields; ++i)
    if (!c.Int(image.header[i])) return ParseResult::kShort;
  image.version = version;
  if (image.header[kFieldMagic] != kMagic) return ParseResult::kBadMagic;
  if (version != 7 && version != 8) return ParseResult::kBadVersion;
  if (!c.Text(image.groupName)) return ParseResult::kShort;

  const int32_t* h = image.header;
  c.SeekIfInside(h[kFieldStructOffset]);
  if (!ReadStructRecords(c, h[kFieldStructCount], image)) return ParseResult::kShort;
  c.SeekIfInside(h[kFieldGlobalOffset]);
  if (!ReadGlobalRecords(c, h[kFieldGlobalRecordCount], image)) return ParseResult::kShort;
  c.SeekIfInside(h[kFieldStringOffset]);
  if (!ReadStrings(c, h[kFieldStringCount], image)) return ParseResult::kShort;
  c.SeekIfInside(h[kFieldArrayOffset]);
  if (!ReadArrayRecords(c, h[kFieldArrayCount], image)) return ParseResult::kShort;
  c.SeekIfInside(h[kFieldMemberOffset]);
  if (!c.Ints(h[kFieldMemberCount], image.memberValues)) return ParseResult::kShort;
  if (!ReadTypes(c, image)) return ParseResult::kShort;

  size_t end = size;
  if (version >= 8 && h[kFieldLogOffset] >= 0 && size_t(h[kFieldLogOffset]) <= size)
    end = size_t(h[kFieldLogOffset]);
  if (!ReadShapes(c, end, image)) return ParseResult::kShort;
  return ParseResult::kOk;
}

ParseResult ReadKeyAndHeader(const uint8_t* data, size_t size, const std::string& key,
                             int32_t (&header)[16], size_t& headerAt)
{
  Cursor c(data, size);
  ParseResult result = ParseResult::kShort;
  if (!ReadKey(c, key, result)) return result;
  headerAt = c.Position();
  for (auto& v : header)
    if (!c.Int(v)) return ParseResult::kShort;
  return header[kFieldMagic] == kMagic ? ParseResult::kOk : ParseResult::kBadMagic;
}

}  // namespace korv43vm::groupfile
