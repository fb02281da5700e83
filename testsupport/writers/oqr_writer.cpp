/*
 * Builds resource archives made of an index followed by the data blocks, and derives damaged seeds
 * by patching known positions. Index records have names of varying length, so block offsets are
 * unknown while the index is written; they start as zeros and are filled in as each block is
 * appended. The positions gathered on the way are handed back through the layout, which lets the
 * seed code aim at a single field.
 */
#include "testsupport/writers/oqr_writer.h"

#include <zlib.h>

#include "engine3d/data/oqr_format.h"
#include "foundation/fileimage/maker.h"
#include "testsupport/writers/shader_archive_writer.h"

namespace testsupport::writers {

namespace oqr = engine3d::data::oqr;

namespace {

// From version 1 on, each byte is shifted by a constant modulo 256, terminator included, and a
// plain zero follows. A 4-character name so takes 6 bytes, against 5 with a plain terminator.
void WriteName(fileimage::CFileImageMaker& out, uint32_t version, const std::string& name)
{
  if (version == 0) {
    out.WriteString(name);
    return;
  }
  for (char c : name) out.WriteByte(static_cast<uint8_t>(static_cast<uint8_t>(c) + oqr::kNameScramble));
  out.WriteByte(oqr::kNameScramble);  // the scrambled terminator
  out.WriteByte(0);
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& bytes, int level)
{
  uLongf length = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<uint8_t> stream(length);
  compress2(stream.data(), &length, bytes.data(), static_cast<uLong>(bytes.size()), level);
  stream.resize(length);
  return stream;
}

}  // namespace

std::vector<uint8_t> OQRArchive(uint32_t version, const std::vector<OQREntry>& entries, OQRLayout* layout,
                                int zlibLevel)
{
  fileimage::CFileImageMaker out;
  out.WriteText(oqr::kSignature);
  out.WriteByte(0);
  out.WriteUInt(version);
  out.WriteInt(static_cast<int32_t>(entries.size()));
  std::vector<size_t> records;
  for (const OQREntry& e : entries) {
    records.push_back(out.GetSize());
    out.WriteInt(0);  // offset and size are filled in below
    out.WriteInt(0);
    out.WriteInt(e.type);
    WriteName(out, version, e.name);
    // Aliases exist only from version 2; earlier versions drop them without notice.
    if (version >= 2) WriteName(out, version, e.alias);
  }
  std::vector<uint8_t> bytes = out.GetBytes();
  std::vector<size_t> blocks;
  for (size_t i = 0; i < entries.size(); ++i) {
    const OQREntry& e = entries[i];
    blocks.push_back(bytes.size());
    // Offsets count from the start of the archive, and the current size is where the next block
    // begins.
    PutInt32(bytes, records[i], static_cast<int32_t>(bytes.size()));
    // For a zlib block the index keeps size 0, as the block carries its own inflated and stored
    // sizes.
    if (e.type == oqr::kZlibBlock) {
      const std::vector<uint8_t> stream = Deflate(e.bytes, zlibLevel);
      fileimage::CFileImageMaker block;
      block.WriteText(oqr::kBlockTag);
      block.WriteByte(0);
      block.WriteUInt(oqr::kBlockVersion);
      block.WriteInt(static_cast<int32_t>(e.bytes.size()));
      // Deflating nothing still yields a few bytes, so an empty entry states 0 and its stream is
      // left out.
      block.WriteInt(e.bytes.empty() ? 0 : static_cast<int32_t>(stream.size()));
      if (!e.bytes.empty()) block.WriteBytes(stream.data(), static_cast<int>(stream.size()));
      bytes.insert(bytes.end(), block.GetBytes().begin(), block.GetBytes().end());
    } else {
      PutInt32(bytes, records[i] + 4, static_cast<int32_t>(e.bytes.size()));
      bytes.insert(bytes.end(), e.bytes.begin(), e.bytes.end());
    }
  }
  if (layout) *layout = {records, blocks};
  return bytes;
}

seeds::SeedFiles OQRSeeds()
{
  const std::vector<uint8_t> model(200, 0x5A);
  // The last two entries have no data, only aliases: one matches the first entry's name except for
  // letter case, the other names no entry.
  const std::vector<OQREntry> entries = {
      {"model\\Chair.pol", model, 0, ""},
      {"texture\\wood.png", {1, 2, 3, 4, 5}, 1, ""},
      {"light\\Room.litp", {}, 2, ""},
      {"model\\chair2.pol", {}, 0, "model\\chair.pol"},
      {"model\\lost.pol", {}, 0, "model\\missing.pol"},
  };
  OQRLayout layout;
  const std::vector<uint8_t> v2 = OQRArchive(2, entries, &layout);
  // Each call patches a fresh copy of the valid archive, so damage does not add up.
  auto bent = [&](size_t at, int32_t value) {
    std::vector<uint8_t> b = v2;
    PutInt32(b, at, value);
    return b;
  };
  std::vector<OQREntry> plain(entries.begin(), entries.begin() + 3);
  // Bytes 4 and 8 hold the version and the entry count. The index cut at record 2 plus 6 ends
  // halfway through that record's size field. The size seeds patch record 1, while the inflated
  // and stored sizes are patched inside the first block.
  return {
      {"v0.red", OQRArchive(0, plain)},
      {"v1.red", OQRArchive(1, plain)},
      {"v2.red", v2},
      {"v3.red", bent(4, 3)},
      {"truncated_index.red", std::vector<uint8_t>(v2.begin(), v2.begin() + static_cast<long>(layout.records[2] + 6))},
      {"count_huge.red", bent(8, 0x7FFFFFFF)},
      {"offset_past_end.red", bent(layout.records[1], static_cast<int32_t>(v2.size()))},
      {"offset_negative.red", bent(layout.records[0], -16)},
      {"size_negative.red", bent(layout.records[1] + 4, -1)},
      {"size_huge.red", bent(layout.records[1] + 4, 0x7FFFFFF0)},
      {"inflated_huge.red", bent(layout.blocks[0] + kOQRInflatedSize, 0x7FFFFFF0)},
      {"inflated_negative.red", bent(layout.blocks[0] + kOQRInflatedSize, -5)},
      {"stored_huge.red", bent(layout.blocks[0] + kOQRStoredSize, 0x7FFFFFF0)},
  };
}

}  // namespace testsupport::writers
