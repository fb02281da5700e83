/*
 * Reads the entry table of an archive in either of two layouts and fills an SArchiveTable with
 * names, sizes and absolute offsets. ReadArchiveTable probes the start of the source and hands
 * over to the version 2 or version 3 reader. Version 2 keeps whole-byte records in one zlib
 * stream; version 3 packs a header bit by bit, with a character map and a second, compressed bit
 * stream of entries inside it. In version 3, filler bits of pseudo-random length precede the map
 * bytes and name characters, so the generator must be drawn in exactly the order of reading.
 */
#include "datafiles/archive/archive_table.h"

#include "datafiles/archive/archive_support.h"
#include "datafiles/archive/bit_cursor.h"
#include "datafiles/archive/opk_format.h"
#include "foundation/math/rand521.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <span>

namespace opkfactory {

namespace {

namespace fmt = format;

// A deflate stream expands at most about 1032 times; larger claims are false.
constexpr uint64_t kMaxInflateRatio = 1032;
// Added to the limit so that tiny streams are not refused: 10 packed bytes may claim up to 10 *
// 1032 + 1024 = 11344.
constexpr uint64_t kInflateSlack = 1024;

// Called before the output buffer is allocated, so a false size cannot demand a huge block. Both
// sizes come from 32-bit fields, so the 64-bit product cannot overflow.
bool PlausibleUnpackedSize(uint64_t packed, uint64_t unpacked)
{
  return unpacked <= packed * kMaxInflateRatio + kInflateSlack;
}

uint32_t U32At(const uint8_t* p)
{
  // The top byte is widened to unsigned first; shifted as an int, a value of 0x80 or more would
  // reach the sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Bounded little-endian reader over the inflated version-2 table.
class CByteCursor {
public:
  explicit CByteCursor(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  size_t Remaining() const { return m_bytes.size() - m_pos; }
  bool ReadU32(uint32_t& out)
  {
    if (4 > Remaining()) return false;
    out = U32At(m_bytes.data() + m_pos);
    m_pos += 4;
    return true;
  }
  // The pointer refers to the viewed bytes and lives only as long as they do. A request that is
  // too long returns null and leaves the position alone.
  const uint8_t* Take(size_t n)
  {
    if (n > Remaining()) return nullptr;
    const uint8_t* p = m_bytes.data() + m_pos;
    m_pos += n;
    return p;
  }

private:
  std::span<const uint8_t> m_bytes;
  size_t m_pos = 0;
};

EArchiveError ReadTableV2(CArchiveSource& source, SArchiveTable& table)
{
  uint8_t header[fmt::kV2HeaderSize + fmt::kV2ChunkHeaderSize];
  if (!source.ReadAt(0, header, fmt::kV2HeaderSize)) return EArchiveError::Header;
  if (std::memcmp(header + 8, fmt::kArchiveTag, 8) != 0 || U32At(header + 16) != fmt::kVersion2)
    return EArchiveError::Header;
  table.version = fmt::kVersion2;
  table.rebuiltRead = true;
  table.rebuilt = U32At(header + 20) == fmt::kRebuiltWord;
  table.dataBase = U32At(header + 24);

  if (!source.ReadAt(fmt::kV2HeaderSize, header + fmt::kV2HeaderSize, fmt::kV2ChunkHeaderSize))
    return EArchiveError::Header;
  const uint32_t chunkSize = U32At(header + 32);
  const uint32_t unpacked = U32At(header + 36);
  const uint32_t count = U32At(header + 40);
  const uint64_t dataStart = fmt::kV2HeaderSize + fmt::kV2ChunkHeaderSize;
  // The chunk size includes its own header, so a smaller value would wrap in the subtraction
  // below.
  if (chunkSize < fmt::kV2ChunkHeaderSize) return EArchiveError::Header;
  const uint64_t packed = chunkSize - fmt::kV2ChunkHeaderSize;
  // Relies on both headers having been read, which puts the source's size at dataStart or beyond.
  if (packed > source.GetSize() - dataStart) return EArchiveError::Header;
  if (!PlausibleUnpackedSize(packed, unpacked)) return EArchiveError::Header;

  std::vector<uint8_t> zipped(packed);
  if (!source.ReadAt(dataStart, zipped.data(), zipped.size())) return EArchiveError::Header;
  std::vector<uint8_t> plain(unpacked);
  if (!InflateZlib(plain, zipped)) return EArchiveError::Header;

  CByteCursor in(plain);
  // The count needs no limit of its own: an entry takes bytes from the cursor, so an excessive
  // count ends in Info when they run out.
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t nameLength = 0;
    uint32_t padded = 0;
    if (!in.ReadU32(nameLength) || !in.ReadU32(padded)) return EArchiveError::Info;
    // The padded length is tested first, so that subtracting it from the remainder cannot wrap.
    // This one test covers the name and the fixed fields, which is why the four reads further down
    // ignore their results.
    if (padded > in.Remaining() || fmt::kV2EntryFixedSize > in.Remaining() - padded || nameLength > padded)
      return EArchiveError::Info;
    SArchiveEntry entry;
    const uint8_t* name = in.Take(padded);
    // The cursor moves over the padding but the name leaves it out: length 5 padded to 8 consumes
    // eight bytes and keeps five.
    entry.name.assign(reinterpret_cast<const char*>(name), nameLength);
    uint32_t offset = 0;
    in.ReadU32(entry.valueA);
    in.ReadU32(entry.valueB);
    in.ReadU32(offset);
    in.ReadU32(entry.size);
    // Stored offsets count from dataBase; entries carry the position in the source.
    entry.offset = table.dataBase + offset;
    table.entries.push_back(std::move(entry));
  }
  return EArchiveError::None;
}

// Filler runs of one element sequence: the generator is seeded with the element count.
// Seeding is the costly part, so seeded states are kept per count for one table.
class CFillerRuns {
public:
  // Hands out a copy, so the caller's draws never advance the kept state and the next sequence of
  // the same count starts afresh.
  math::CRand521 Start(uint32_t count)
  {
    auto it = m_seeded.find(count);
    if (it != m_seeded.end()) return it->second;
    math::CRand521 r;
    r.Seed(count);
    // Counts come from the archive, so the cache is capped; beyond the cap a state is seeded on
    // each request and not kept.
    if (m_seeded.size() < kMaxKept) m_seeded.emplace(count, r);
    return r;
  }
  static bool SkipRun(math::CRand521& r, CBitCursor& in)
  {
    const uint32_t run = fmt::FillerRunLength(r.Next());
    // Each element uses two draws. Without this one, the next run length would come from the wrong
    // number and all later bits would be misread.
    r.Next();  // drawn and discarded
    return in.Skip(run);
  }

private:
  static constexpr size_t kMaxKept = 256;
  std::map<uint32_t, math::CRand521> m_seeded;
};

// Bits of one element at least: the shortest filler run and its payload.
constexpr uint64_t MinElementBits(uint64_t payloadBits)
{
  return 1 + payloadBits;
}

// Walks the inflated entry list: one skipped bit, the count, then for each entry two skipped bits,
// the name length, the name and four numbers. A name is stored as 16-bit indices into charMap, and
// its filler sequence restarts from its own length.
bool ReadEntriesV3(std::span<const uint8_t> plain, const std::vector<uint8_t>& charMap, CFillerRuns& fillers,
                   uint64_t dataBase, SArchiveTable& table)
{
  CBitCursor in(plain);
  uint32_t count = 0;
  if (!in.Skip(1) || !in.ReadU32(count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t length = 0;
    if (!in.Skip(2) || !in.ReadU32(length)) return false;
    // Each character takes at least 17 bits, so with 1700 bits left a length above 100 is refused
    // before the generator is seeded.
    if (length > in.RemainingBits() / MinElementBits(16)) return false;
    SArchiveEntry entry;
    math::CRand521 r = fillers.Start(length);
    for (uint32_t k = 0; k < length; ++k) {
      uint8_t low = 0;
      uint8_t high = 0;
      if (!CFillerRuns::SkipRun(r, in) || !in.ReadByte(low) || !in.ReadByte(high)) return false;
      // Low byte first: 0x02 then 0x01 gives index 258.
      const uint32_t index = low | (high << 8);
      // Map bytes are stored XORed and are decoded on use. An index past the map adds no
      // character, and reading goes on.
      if (index < charMap.size()) entry.name += static_cast<char>(charMap[index] ^ fmt::kCharMapXor);
    }
    uint32_t offset = 0;
    if (!in.ReadU32(entry.valueA) || !in.ReadU32(entry.valueB) || !in.ReadU32(offset) || !in.ReadU32(entry.size))
      return false;
    entry.offset = dataBase + offset;
    table.entries.push_back(std::move(entry));
  }
  return true;
}

EArchiveError ReadTableV3(CArchiveSource& source, SArchiveTable& table)
{
  uint8_t prefix[fmt::kV3PrefixSize];
  if (!source.ReadAt(0, prefix, sizeof prefix)) return EArchiveError::Info;
  const uint32_t headerLength = U32At(prefix + 4);
  if (headerLength == 0 || headerLength > source.GetSize() - fmt::kV3PrefixSize) return EArchiveError::Info;
  std::vector<uint8_t> header(headerLength);
  if (!source.ReadAt(fmt::kV3PrefixSize, header.data(), header.size())) return EArchiveError::Info;

  CBitCursor in(header);
  uint32_t version = 0;
  bool rebuilt = false;
  if (!in.ReadU32(version) || version != fmt::kVersion3 || !in.ReadBit(rebuilt)) return EArchiveError::Info;
  table.version = fmt::kVersion3;
  table.rebuiltRead = true;
  table.rebuilt = rebuilt;
  // File data starts right after the prefix and the header.
  table.dataBase = fmt::kV3PrefixSize + static_cast<uint64_t>(headerLength);

  CFillerRuns fillers;
  uint32_t mapCount = 0;
  if (!in.ReadU32(mapCount) || mapCount > in.RemainingBits() / MinElementBits(8)) return EArchiveError::Info;
  std::vector<uint8_t> charMap(mapCount);
  // The map has its own filler sequence, seeded with the number of map bytes.
  math::CRand521 r = fillers.Start(mapCount);
  for (uint8_t& stored : charMap)
    if (!CFillerRuns::SkipRun(r, in) || !in.ReadByte(stored)) return EArchiveError::Info;

  uint32_t packed = 0;
  uint32_t unpacked = 0;
  if (!in.ReadU32(packed) || !in.ReadU32(unpacked)) return EArchiveError::Info;
  if (packed > in.RemainingBits() / 8 || !PlausibleUnpackedSize(packed, unpacked)) return EArchiveError::Info;
  std::vector<uint8_t> zipped(packed);
  // These reads cannot fail, since the test above found room for all packed bytes. They are
  // gathered one at a time because the cursor need not stand on a byte boundary.
  for (uint8_t& b : zipped) in.ReadByte(b);
  std::vector<uint8_t> plain(unpacked);
  if (!InflateZlib(plain, zipped)) return EArchiveError::Info;

  return ReadEntriesV3(plain, charMap, fillers, table.dataBase, table) ? EArchiveError::None : EArchiveError::Info;
}

}  // namespace

// A short source, a wrong signature or an unknown version gives Version; the chosen reader reports
// its own failures as Header or Info. Entries and flags set before a failure stay in the table, so
// its contents count only when None is returned.
EArchiveError ReadArchiveTable(CArchiveSource& source, SArchiveTable& table)
{
  uint8_t probe[fmt::kProbeSize];
  if (!source.ReadAt(0, probe, sizeof probe) || std::memcmp(probe, fmt::kSignature, 4) != 0)
    return EArchiveError::Version;
  if (U32At(probe + 8) == fmt::kVersion3) return ReadTableV3(source, table);
  if (std::memcmp(probe + 8, fmt::kArchiveTag, 8) == 0 && U32At(probe + 16) == fmt::kVersion2)
    return ReadTableV2(source, table);
  return EArchiveError::Version;
}

}  // namespace opkfactory
