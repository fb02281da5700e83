/*
 * Builds an archive in memory: a 16-byte header, a table of 20 bytes per entry, then the data
 * blocks in entry order. The table gets its full size first, so block offsets are final as soon as
 * a block is appended. The seeds reuse PutInt32 to overwrite single fields of a good archive.
 */
#include "testsupport/writers/shader_archive_writer.h"

#include <zlib.h>

#include <string>

namespace testsupport::writers {

// Overwrites four bytes in place, low byte first. The vector does not grow, so at + 4 must not
// exceed its size.
void PutInt32(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
  const auto v = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> ShaderArchive(const std::vector<ShaderArchiveEntry>& entries)
{
  const size_t n = entries.size();
  std::vector<uint8_t> out(16 + 20 * n, 0);
  out[0] = 'S', out[1] = 'L', out[2] = 'K';
  PutInt32(out, 4, 2);
  // Covers the count word and the table: 64 for three entries, which from byte 12 ends at 76,
  // where the data starts.
  PutInt32(out, 8, static_cast<int32_t>(4 + 20 * n));
  PutInt32(out, 12, static_cast<int32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    const ShaderArchiveEntry& e = entries[i];
    std::vector<uint8_t> stored = e.bytes;
    if (e.zlib) {
      uLongf length = compressBound(static_cast<uLong>(e.bytes.size()));
      stored.resize(length);
      compress2(stored.data(), &length, e.bytes.data(), static_cast<uLong>(e.bytes.size()), 9);
      stored.resize(length);
    }
    PutInt32(out, ShaderEntryField(i, kStorage), e.zlib ? 1 : 0);
    // Must be read before the block is appended, while the size is still the block's start.
    PutInt32(out, ShaderEntryField(i, kOffset), static_cast<int32_t>(out.size()));
    PutInt32(out, ShaderEntryField(i, kStoredSize), static_cast<int32_t>(stored.size()));
    PutInt32(out, ShaderEntryField(i, kInflatedSize), static_cast<int32_t>(e.bytes.size()));
    PutInt32(out, ShaderEntryField(i, kKey), static_cast<int32_t>(e.key));
    out.insert(out.end(), stored.begin(), stored.end());
  }
  return out;
}

seeds::SeedFiles ShaderArchiveSeeds()
{
  const std::string text = "#version 330 core\nvoid main() {}\n";
  const std::vector<uint8_t> source(text.begin(), text.end());
  // Entry 1 is the only deflated one, which is why the wrong inflated size is put there.
  const std::vector<uint8_t> good = ShaderArchive({{0, source, false}, {4, source, true}, {256, {1, 2, 3}, false}});
  auto bent = [&](size_t entry, size_t field, int32_t value) {
    std::vector<uint8_t> b = good;
    PutInt32(b, ShaderEntryField(entry, field), value);
    return b;
  };
  // Keeps the header and 14 of the first entry's 20 bytes.
  std::vector<uint8_t> truncated(good.begin(), good.begin() + 30);
  return {
      {"good.slk", good},
      {"empty_table.slk", ShaderArchive({})},
      {"truncated_table.slk", truncated},
      {"negative_offset.slk", bent(0, kOffset, -8)},
      {"past_end.slk", bent(2, kStoredSize, 0x7FFFFFFF)},
      {"inflated_size_wrong.slk", bent(1, kInflatedSize, 0x7FFFFFF0)},
      {"count_huge.slk",
       [&] {
         std::vector<uint8_t> b = good;
         // Twenty times this count no longer fits in 32 bits.
         PutInt32(b, 12, 0x7FFFFFFF);
         return b;
       }()},
  };
}

}  // namespace testsupport::writers
