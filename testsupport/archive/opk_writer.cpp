/*
 * Builds archive images in memory from a layout description, in two formats, and writes bytes to
 * disk. Both writers first join the entries' data and note each offset, then build an entry table,
 * deflate it, and put the header and packed table ahead of the data. Version 2 uses whole bytes
 * and padded names; version 3 uses a bit stream with filler and names stored as indexes into a
 * char map. Optional layout fields replace the computed count, offset, size or indexes, so a test
 * can describe an archive that contradicts its own contents.
 */
#include "testsupport/archive/opk_writer.h"

#include "datafiles/opkfactory/opk_format.h"
#include "foundation/common/interface.h"
#include "foundation/feldor/compressor.h"
#include "foundation/math/rand521.h"

#include <cstdio>
#include <stdexcept>

namespace testsupport::archive {

namespace fmt = opkfactory::format;

namespace {

// Least significant byte first on any host: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutBytes(std::vector<uint8_t>& out, const void* p, size_t n)
{
  // Byte by byte: GCC 12 misreads a range insert into a vector that is still empty as
  // an overflow in Release builds.
  const auto* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; ++i) out.push_back(b[i]);
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& plain)
{
  auto compressor = common::CRef<ICompressor>::Adopt(feldor::CreateZlibCompressor(9));
  // A missing compressor and a failed compression both end up as a null result, so the one check
  // below covers them.
  auto packed = common::CRef<IMemory>::Adopt(
      compressor ? compressor->Compress(plain.data(), static_cast<int>(plain.size())) : nullptr);
  if (!packed) throw std::runtime_error("deflate failed");
  const auto* bytes = static_cast<const uint8_t*>(packed->GetData());
  return std::vector<uint8_t>(bytes, bytes + packed->GetSize());
}

// MSB-first bit writer; u32 values as four bytes, least significant first.
class CBitWriter {
public:
  // Starts a new zero byte at every eighth bit and fills it from the top: 1, 0, 1 gives 0xA0.
  // Unused bits at the end stay zero.
  void Bit(bool b)
  {
    if (m_bits % 8 == 0) m_bytes.push_back(0);
    if (b) m_bytes.back() |= static_cast<uint8_t>(0x80 >> (m_bits % 8));
    ++m_bits;
  }
  void Byte(uint8_t v)
  {
    for (int i = 7; i >= 0; --i) Bit((v >> i) & 1);
  }
  void U32(uint32_t v)
  {
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  // Filler bits carry a pattern so that a reader that counts them wrongly goes astray.
  void Filler(math::CRand521& r)
  {
    const uint32_t run = fmt::FillerRunLength(r.Next());
    // The second value is dropped but still moves the generator on, so each filler uses up two
    // draws. Changing that would shift the length of every later run.
    r.Next();
    // Bit raises m_bits too, so the sum grows by 2 each round. Starting at bit 0 the pattern is 1,
    // 0, 0 and repeats.
    for (uint32_t i = 0; i < run; ++i) Bit((m_bits + i) % 3 == 0);
  }
  // Call this last: the bytes are moved out but m_bits keeps its count.
  std::vector<uint8_t> Take() { return std::move(m_bytes); }

private:
  std::vector<uint8_t> m_bytes;
  uint64_t m_bits = 0;
};

struct SLaidOut {
  std::vector<uint8_t> data;
  std::vector<uint32_t> offsets;
};

// Offsets count from the start of the joined data, not of the file. Sizes 5, 0 and 3 give offsets
// 0, 5 and 5, so an empty entry shares its offset with the next one.
SLaidOut LayOutData(const SArchiveLayout& layout)
{
  SLaidOut out;
  for (const SEntryLayout& e : layout.entries) {
    out.offsets.push_back(static_cast<uint32_t>(out.data.size()));
    out.data.insert(out.data.end(), e.data.begin(), e.data.end());
  }
  return out;
}

uint32_t CountOf(const SArchiveLayout& layout)
{
  return layout.entryCount.value_or(static_cast<uint32_t>(layout.entries.size()));
}

}  // namespace

std::vector<uint8_t> WriteArchiveV2(const SArchiveLayout& layout)
{
  const SLaidOut laid = LayOutData(layout);
  std::vector<uint8_t> table;
  for (size_t i = 0; i < layout.entries.size(); ++i) {
    const SEntryLayout& e = layout.entries[i];
    const auto n = static_cast<uint32_t>(e.name.size());
    // Rounds up to a multiple of four above n: 3 becomes 4, 4 becomes 8, and an empty name still
    // takes 4.
    const uint32_t padded = (n + 4) & ~3u;  // room for at least one zero byte
    PutU32(table, n);
    PutU32(table, padded);
    PutBytes(table, e.name.data(), n);
    table.resize(table.size() + (padded - n), 0);
    PutU32(table, e.valueA);
    PutU32(table, e.valueB);
    // An override changes only what the table says; the data stays where it was laid out.
    PutU32(table, e.offset.value_or(laid.offsets[i]));
    PutU32(table, e.size.value_or(static_cast<uint32_t>(e.data.size())));
  }
  // Packed before any header field is written, because the sizes ahead of the table depend on the
  // packed length.
  const std::vector<uint8_t> packed = Deflate(table);

  std::vector<uint8_t> out;
  PutBytes(out, fmt::kSignature, 4);
  PutU32(out, 0);
  PutBytes(out, fmt::kArchiveTag, 8);
  PutU32(out, fmt::kVersion2);
  PutU32(out, layout.rebuiltWord);
  PutU32(out, static_cast<uint32_t>(fmt::kV2HeaderSize + fmt::kV2ChunkHeaderSize + packed.size()));
  PutBytes(out, "INFO", 4);
  PutU32(out, static_cast<uint32_t>(fmt::kV2ChunkHeaderSize + packed.size()));
  PutU32(out, static_cast<uint32_t>(table.size()));
  PutU32(out, CountOf(layout));
  out.insert(out.end(), packed.begin(), packed.end());
  out.insert(out.end(), laid.data.begin(), laid.data.end());
  return out;
}

std::vector<uint8_t> WriteArchiveV3(const SArchiveLayout& layout)
{
  const SLaidOut laid = LayOutData(layout);

  // The char map: each distinct name byte once, in order of first use.
  std::vector<uint8_t> charMap;
  // Maps a name byte to its place in charMap, -1 while unseen. For the name "bab" the map is b, a
  // and the indexes are 0, 1, 0.
  int indexOf[256];
  std::fill(std::begin(indexOf), std::end(indexOf), -1);
  for (const SEntryLayout& e : layout.entries) {
    for (char c : e.name) {
      const auto b = static_cast<uint8_t>(c);
      if (indexOf[b] < 0) {
        indexOf[b] = static_cast<int>(charMap.size());
        charMap.push_back(b);
      }
    }
  }

  CBitWriter entries;
  entries.Bit(true);  // reserved
  entries.U32(CountOf(layout));
  for (size_t i = 0; i < layout.entries.size(); ++i) {
    const SEntryLayout& e = layout.entries[i];
    std::vector<uint16_t> indexes;
    // Raw indexes replace the name in the table and may point outside the char map. The name's own
    // bytes are still in the map.
    if (e.rawIndexes) {
      indexes = *e.rawIndexes;
    } else {
      for (char c : e.name) indexes.push_back(static_cast<uint16_t>(indexOf[static_cast<uint8_t>(c)]));
    }
    entries.Bit(false);  // reserved
    entries.Bit(true);
    entries.U32(static_cast<uint32_t>(indexes.size()));
    math::CRand521 r;
    // Seeded anew for each entry with its index count, so the filler lengths can be worked out
    // from the count stored just before them.
    r.Seed(static_cast<uint32_t>(indexes.size()));
    for (uint16_t index : indexes) {
      entries.Filler(r);
      entries.Byte(static_cast<uint8_t>(index & 0xFF));
      entries.Byte(static_cast<uint8_t>(index >> 8));
    }
    entries.U32(e.valueA);
    entries.U32(e.valueB);
    entries.U32(e.offset.value_or(laid.offsets[i]));
    entries.U32(e.size.value_or(static_cast<uint32_t>(e.data.size())));
  }
  const std::vector<uint8_t> table = entries.Take();
  const std::vector<uint8_t> packed = Deflate(table);

  CBitWriter header;
  header.U32(fmt::kVersion3);
  // A single bit here, where version 2 stores the whole word. It also puts everything after it off
  // byte boundaries, so even the packed table has to go through the bit writer.
  header.Bit(layout.rebuiltWord == fmt::kRebuiltWord);
  header.U32(static_cast<uint32_t>(charMap.size()));
  math::CRand521 r;
  r.Seed(static_cast<uint32_t>(charMap.size()));
  for (uint8_t b : charMap) {
    header.Filler(r);
    header.Byte(static_cast<uint8_t>(b ^ fmt::kCharMapXor));
  }
  header.U32(static_cast<uint32_t>(packed.size()));
  header.U32(static_cast<uint32_t>(table.size()));
  for (uint8_t b : packed) header.Byte(b);
  const std::vector<uint8_t> headerBytes = header.Take();

  std::vector<uint8_t> out;
  PutBytes(out, fmt::kSignature, 4);
  // The header length in bytes, so the data starts at 8 plus this value.
  PutU32(out, static_cast<uint32_t>(headerBytes.size()));
  out.insert(out.end(), headerBytes.begin(), headerBytes.end());
  out.insert(out.end(), laid.data.begin(), laid.data.end());
  return out;
}

bool WriteBytes(const std::string& hostPath, const std::vector<uint8_t>& bytes)
{
  std::FILE* f = std::fopen(hostPath.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, and a failed close counts as failure since
  // buffered bytes may be written only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace testsupport::archive
