// The "PSR" file: a small header and one level-9 zlib stream of the set block.
#include "foundation/fileimage/byte_reader.h"
#include "foundation/fileimage/maker.h"
#include "foundation/fileimage/packed_block.h"
#include "shell/passregister/pass_register.h"

namespace passregister {
namespace {

bool ReadBlock(std::span<const uint8_t> bytes, PassSets& out)
{
  fileimage::CByteReader in(bytes, "PSR block");
  // Emptied first, so the block replaces earlier contents instead of merging with them.
  out = PassSets{};
  int32_t count = 0;
  if (!in.I32(count, "integer count")) return false;
  // A count of zero or less skips both this check and the loop, and so reads as an empty set. The
  // 4 is the size of one stored integer.
  if (count > 0 && !in.CheckCount(uint32_t(count), 4, "integers")) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t value = 0;
    if (!in.I32(value, "integer")) return false;
    out.ints.insert(value);
  }
  if (!in.I32(count, "string count")) return false;
  if (count > 0 && !in.CheckCount(uint32_t(count), 1, "strings")) return false;
  for (int32_t i = 0; i < count; ++i) {
    std::string value;
    if (!in.CString(value, "string")) return false;
    // Duplicates in a file collapse here, so the set may end up smaller than the stored count.
    out.strings.insert(std::move(value));
  }
  return true;
}

}  // namespace

// Both sets iterate in sorted order, so equal contents give the same block whatever order the
// values were added in. ReadBlock expects this same layout, with each count ahead of its values.
bool WritePsrImage(const PassSets& sets, std::vector<uint8_t>& out)
{
  fileimage::CFileImageMaker block;
  block.WriteInt(static_cast<int32_t>(sets.ints.size()));
  for (int32_t value : sets.ints) block.WriteInt(value);
  block.WriteInt(static_cast<int32_t>(sets.strings.size()));
  for (const std::string& value : sets.strings) block.WriteString(value);
  return fileimage::WritePackedBlockFile(kSignature, kVersion, block.GetBytes(), out);
}

bool ReadPsrImage(std::span<const uint8_t> bytes, PassSets& out)
{
  std::vector<uint8_t> block;
  switch (fileimage::ReadPackedBlockFile(bytes, kSignature, kVersion, "PSR", block)) {
  case fileimage::PackedBlockRead::Empty: out = PassSets{}; return true;
  // Here the caller's sets are left as they were, unlike a failure inside ReadBlock.
  case fileimage::PackedBlockRead::Bad: return false;
  case fileimage::PackedBlockRead::Ok: break;
  }
  return ReadBlock(block, out);
}

}  // namespace passregister
