/*
 * Serialises debug records into a body, compresses it and puts a header in front. The body has no
 * offsets or section table: each part is found only by reading everything before it, so the order
 * of the write calls is the format. Body and header are separate steps so that a raw or damaged
 * body can still get a correct header. The sample records feed the seeds, which are bent at one of
 * these two steps.
 */
#include "testsupport/debuginfo/debug_file_writer.h"

#include "testsupport/wex/byte_writer.h"

namespace testsupport::debuginfo {
namespace {

using wex::ByteWriter;

void Put(ByteWriter& w, const ObjectType& t) { w.U32(t.code).U32(t.structIndex).Text(t.name); }

// Without a value, the five value fields are left out rather than written as zeros; the flag is
// what tells a reader whether they follow.
void Put(ByteWriter& w, const Variable& v)
{
  Put(w, v.type);
  w.Text(v.name).U32(v.hasValue ? 1 : 0);
  if (v.hasValue) w.I32(v.intValue).F32(v.floatValue).Text(v.stringValue).Text(v.textD).Text(v.textE);
}

void Put(ByteWriter& w, const Function& f)
{
  w.U32(f.valueA).Text(f.name);
  Put(w, f.returnType);
  w.U32(uint32_t(f.variables.size()));
  for (const Variable& v : f.variables) Put(w, v);
  w.Text(f.textB).U32(f.valueC);
}

// Members are complete function records, with their own return types and variable lists.
void Put(ByteWriter& w, const Struct& s)
{
  w.Text(s.name).Text(s.text).U32(s.value).U32(uint32_t(s.members.size()));
  for (const Function& f : s.members) Put(w, f);
}

void Put(ByteWriter& w, const Constant& c)
{
  w.Text(c.name);
  Put(w, c.type);
  w.I32(c.intValue).F32(c.floatValue).Text(c.stringValue).Text(c.text).U32(c.value);
}

// Fields h to k exist only from chunk version 1 on. The extra version argument is why these
// records are written by their own loop and not through PutAll.
void Put(ByteWriter& w, const VarSource& v, uint32_t chunkVersion)
{
  w.U32(v.a).Text(v.name).U32(v.b).U32(v.c).U32(v.d).U32(v.e).U32(v.f);
  Put(w, v.type);
  w.U32(v.g);
  if (chunkVersion >= 1) w.U32(v.h).U32(v.i).F32(v.j).Text(v.k);
}

// The overload of Put is picked by record type. An empty list still writes its zero count, which
// keeps the following sections in place.
template <class T>
void PutAll(ByteWriter& w, const std::vector<T>& records)
{
  w.U32(uint32_t(records.size()));
  for (const T& r : records) Put(w, r);
}

}  // namespace

Bytes EncodeBody(const DebugInfo& info)
{
  ByteWriter w;
  w.U32(uint32_t(info.addressMaps.size()));
  // Each map carries its own length, so an empty map is still present as a single 0.
  for (const auto& map : info.addressMaps) {
    w.U32(uint32_t(map.size()));
    for (uint32_t address : map) w.U32(address);
  }
  w.U32(uint32_t(info.sources.size()));
  // The text goes out as a byte count and raw bytes, while the name uses the writer's text form.
  for (const Source& s : info.sources) w.Text(s.name).U32(uint32_t(s.text.size())).Raw(s.text.data(), s.text.size());
  PutAll(w, info.functions);
  PutAll(w, info.structs);
  // Before version 4 the section is missing altogether, count included, even if the info holds
  // constants.
  if (info.version >= 4) PutAll(w, info.constants);
  // The version stated here is the one passed to each record below, so the tag's version and the
  // record layout agree.
  w.Tag("WDG2").U32(info.varSourceVersion).U32(uint32_t(info.varSourceLists.size()));
  for (const auto& list : info.varSourceLists) {
    w.U32(uint32_t(list.size()));
    for (const VarSource& v : list) Put(w, v, info.varSourceVersion);
  }
  return w.Take();
}

// Overrides touch the header words only; the payload is always the real compressed body. The
// version argument applies when the options set none.
Bytes WrapBody(const Bytes& body, uint32_t version, const FileOptions& options)
{
  const Bytes packed = wex::Compress(body);
  ByteWriter w;
  w.Tag(options.signature).U32(options.version.value_or(version)).Tag(options.keyTag).U32(options.key);
  w.U32(options.packedSize.value_or(uint32_t(packed.size())));
  w.U32(options.unpackedSize.value_or(uint32_t(body.size())));
  w.Raw(packed);
  Bytes file = w.Take();
  // The size check matters because resize would lengthen a shorter file with zeros.
  if (options.truncateTo && *options.truncateTo < file.size()) file.resize(*options.truncateTo);
  return file;
}

// The info's version decides both the body layout and the default header word. Setting the version
// in the options changes the header alone, which gives a file whose two parts disagree.
Bytes WriteDebugFile(const DebugInfo& info, const FileOptions& options)
{
  return WrapBody(EncodeBody(info), info.version, options);
}

DebugInfo SampleInfo()
{
  const ObjectType intType{10, 0, "int"};
  const ObjectType pointType{13, 0, "Point"};
  DebugInfo info;
  // Covers a map with a gap, an empty map, and one made of gaps only.
  info.addressMaps = {{100, kNoCode, 140, 160}, {}, {kNoCode, kNoCode}};
  info.sources = {{"main.src", "void main()\r\n{\r\n}\r\n"}, {"empty.src", ""}, {"other.src", "x"}};
  // One variable with a value and one without, so both forms of the record occur in the sample.
  Variable count{intType, "count", true, 7, 1.5f, "seven", "d", "e"};
  Variable origin;
  origin.type = pointType;
  origin.name = "origin";
  const ObjectType voidType{0, 0, "void"};
  const ObjectType noType{};
  info.functions.push_back({1, "main", intType, {count, origin}, "main text", 5});
  info.functions.push_back({2, "Point@Move", voidType, {}, "", 6});
  Struct point{"Point", "struct text", 9, {}};
  // Two members share a name but differ in return type and variables, so a lookup by name alone is
  // ambiguous.
  point.members.push_back({3, "Move", noType, {}, "", 0});
  point.members.push_back({4, "Move", intType, {count}, "", 1});
  info.structs.push_back(point);
  info.constants = {{"LIMIT", intType, 99, 0.0f, "", "const text", 2}};
  // The numbers differ from field to field, so two fields read in the wrong order show up.
  VarSource global{11, "g_count", 1, 2, 3, 4, 5, intType, 6, 7, 8, 0.25f, "k"};
  info.varSourceLists = {{global}, {}};
  return info;
}

std::vector<std::pair<std::string, Bytes>> SeedFiles()
{
  const DebugInfo sample = SampleInfo();
  std::vector<std::pair<std::string, Bytes>> seeds;
  const Bytes whole = WriteDebugFile(sample);
  seeds.emplace_back("sample.DebugA", whole);
  DebugInfo old = sample;
  // Lowering both versions drops the constant section and the last four fields of each variable
  // source, though the records still hold them.
  old.version = 3;
  old.varSourceVersion = 0;
  seeds.emplace_back("version3.DebugA", WriteDebugFile(old));
  seeds.emplace_back("empty.DebugA", WriteDebugFile(DebugInfo{}));
  FileOptions truncated;
  truncated.truncateTo = whole.size() / 2;
  seeds.emplace_back("truncated.DebugA", WriteDebugFile(sample, truncated));
  FileOptions bigUnpacked;
  // The header claims almost 2 GB unpacked while the compressed data stays that of the sample.
  bigUnpacked.unpackedSize = 0x7FFFFFF0u;
  seeds.emplace_back("unpacked_huge.DebugA", WriteDebugFile(sample, bigUnpacked));
  // A body whose first count asks for far more maps than the body holds.
  ByteWriter huge;
  // As a 32-bit byte size the count wraps: 0x40000000 times 4 is 0. Only one map of one address
  // follows it.
  huge.U32(0x40000000u).U32(1).U32(0);
  seeds.emplace_back("count_huge.DebugA", WrapBody(huge.Take(), 4));
  // Cutting before compression leaves the header sizes and the packed data consistent, so the
  // fault appears only while reading records: the last list's count and the end of the record
  // before it are gone.
  Bytes cut = EncodeBody(sample);
  cut.resize(cut.size() - 8);
  seeds.emplace_back("body_cut.DebugA", WrapBody(cut, 4));
  return seeds;
}

}  // namespace testsupport::debuginfo
