/*
 * Builds parts save data in layers. Each part becomes an envelope: a model record with its links
 * patched, view type 14 and a plain view record. Scene and part streams put a version in front of
 * these envelopes, and PackedArray compresses a finished stream behind its byte count. The seeds
 * pass through every layer and end as raw bytes behind one mode byte.
 */
#include "testsupport/parts/save_data_records.h"

#include <cstring>

#include "testsupport/wex/byte_writer.h"

namespace testsupport::parts {

namespace {

using testsupport::wex::ByteWriter;

// Offsets in ModelRecord: the save flag is the byte after the user value.
constexpr size_t kSaveFlagOffset = 4;

Bytes Envelope(int32_t version, const StreamPart& part)
{
  Bytes model = LinkedModelRecord(version, part.parent, part.children, part.saveFlag);
  const Bytes view = PlainViewRecord();
  ByteWriter w;
  w.Raw(model).I32(14).Raw(view);
  return w.Take();
}

void WriteController(ByteWriter& w, const StreamController& c) { w.I32(c.input).I32(c.root).U8(1).U8(1).I32(0).I32(0); }

}  // namespace

// Splices new links into ModelRecord's fixed bytes rather than writing the record afresh. The
// parent is the int32 just before the child count, so the copied head stops at `at - 4`; the tail
// resumes 12 bytes past `at`, after the old count and two children. With one child the record
// comes out 4 bytes shorter than ModelRecord's.
Bytes LinkedModelRecord(int32_t version, int32_t parent, const std::vector<int32_t>& children, bool saveFlag)
{
  const Bytes model = ModelRecord(version);
  const size_t at = ChildCountOffset(version);
  ByteWriter w;
  w.Raw(model.data(), at - 4).I32(parent).I32(static_cast<int32_t>(children.size()));
  for (int32_t child : children) w.I32(child);
  // ModelRecord lists two children after its count.
  w.Raw(model.data() + at + 12, model.size() - at - 12);
  Bytes out = w.Take();
  // The flag lies ahead of the links, so its offset holds however many children were spliced in.
  out[kSaveFlagOffset] = saveFlag ? 1 : 0;
  return out;
}

Bytes SceneStream(const SceneStreamFields& f)
{
  ByteWriter w;
  w.I32(f.version).I32(f.enableCount).Text(f.clickSound).I32(0);
  w.I32(static_cast<int32_t>(f.parts.size()));
  // The 1 marks the part as kept; its number stands outside the envelope, which holds only the
  // links.
  for (const StreamPart& part : f.parts) w.I32(1).I32(part.number).Raw(Envelope(f.version, part));
  w.I32(f.activeRoot);
  WriteController(w, f.base);
  w.I32(f.stackedCount.value_or(static_cast<int32_t>(f.stacked.size())));
  for (const StreamController& c : f.stacked) WriteController(w, c);
  w.Raw(f.messages).Raw(f.raised).I32(f.activityCount);
  return w.Take();
}

Bytes PartStream(int32_t version, const StreamPart& part)
{
  ByteWriter w;
  w.I32(version).Raw(Envelope(version, part));
  return w.Take();
}

std::vector<int32_t> PackedArray(const Bytes& stream, int level)
{
  const Bytes deflated = testsupport::wex::Compress(stream, level);
  // Rounds up to whole elements: 10 deflated bytes take 3, plus one for the count. The zero fill
  // supplies the padding after the last byte.
  std::vector<int32_t> packed(1 + (deflated.size() + 3) / 4, 0);
  // The size before compression, not the deflated size.
  packed[0] = static_cast<int32_t>(stream.size());
  std::memcpy(packed.data() + 1, deflated.data(), deflated.size());
  return packed;
}

Bytes ArrayBytes(const std::vector<int32_t>& packed)
{
  Bytes out(packed.size() * 4);
  std::memcpy(out.data(), packed.data(), out.size());
  return out;
}

testsupport::seeds::SeedFiles SaveDataSeeds()
{
  const auto seed = [](uint8_t mode, const Bytes& stream) {
    Bytes out{mode};
    const Bytes array = ArrayBytes(PackedArray(stream));
    out.insert(out.end(), array.begin(), array.end());
    return out;
  };
  // The links agree in both directions: 1000010002 holds 5, which holds 6. The stacked controller
  // takes its input and root from the two parentless parts.
  SceneStreamFields two;
  two.parts = {{5, 1000010002, {6}}, {6, 5, {}}, {1000010002, 0, {5}}, {1000010003, 0, {}}};
  two.stacked = {{1000010003, 1000010002}};
  two.activeRoot = 1000010002;
  SceneStreamFields old = two;
  old.version = 12;
  SceneStreamFields baseOnly;
  baseOnly.parts = {{7, 0, {}}};
  // Parts 5 and 6 now name each other as both parent and child, so following either link never
  // ends.
  SceneStreamFields cycle = two;
  cycle.parts[0].parent = 6;
  cycle.parts[1].children = {5};
  testsupport::seeds::SeedFiles files;
  files.emplace_back("scene_v18.bin", seed(0, SceneStream(two)));
  files.emplace_back("scene_v12.bin", seed(0, SceneStream(old)));
  files.emplace_back("scene_base_only.bin", seed(0, SceneStream(baseOnly)));
  files.emplace_back("scene_cycle.bin", seed(0, SceneStream(cycle)));
  files.emplace_back("part_v18.bin", seed(1, PartStream(18, {5, 0, {6}})));
  files.emplace_back("part_v15.bin", seed(1, PartStream(15, {5, 0, {}})));
  return files;
}

}  // namespace testsupport::parts
