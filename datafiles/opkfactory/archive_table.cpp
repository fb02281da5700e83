/*
 * Decodes an archive's entry table into SArchiveTable, choosing the layout from a probe of the
 * first 20 bytes. Version 2 has a plain header and one compressed table chunk; version 3 has a
 * bit-packed header that ends in the compressed entries, with filler bits before each map byte and
 * name character. Both paths check the claimed sizes, inflate the table and append entries one by
 * one with absolute offsets. Filler lengths are replayed from a seeded generator, so bits and
 * generator outputs must be consumed in exactly the stored order.
 */
#include "datafiles/opkfactory/archive_table.h"

#include "datafiles/opkfactory/opk_format.h"
#include "foundation/common/interface.h"
#include "foundation/feldor/compressor.h"
#include "foundation/fileimage/bit_analyser.h"
#include "foundation/fileimage/byte_reader.h"
#include "foundation/math/rand521.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <span>

namespace opkfactory {

namespace {

namespace fmt = format;

// A deflate stream expands at most about 1032 times; larger claims are false.
constexpr uint64_t kMaxInflateRatio = 1032;
// Leaves room for very small streams: 10 packed bytes may claim up to 10 * 1032 + 1024 = 11344
// unpacked ones.
constexpr uint64_t kInflateSlack = 1024;

// Inflate passes both sizes on as int, so nothing larger may get that far.
constexpr uint64_t kMaxBuffer = static_cast<uint64_t>(std::numeric_limits<int>::max());

bool PlausibleSizes(uint64_t packed, uint64_t unpacked)
{
  // The order matters: packed is known to fit an int before it is multiplied, so the 64-bit
  // product cannot overflow.
  return packed <= kMaxBuffer && unpacked <= kMaxBuffer && unpacked <= packed * kMaxInflateRatio + kInflateSlack;
}

// The destination is zero-filled by the caller; a stream shorter than it leaves zeros.
bool Inflate(std::vector<uint8_t>& plain, const std::vector<uint8_t>& zipped)
{
  auto decompressor = common::CRef<IDecompressor>::Adopt(feldor::CreateZlibDecompressor());
  if (!decompressor) return false;
  uint8_t spare = 0;  // the decompressor wants a destination even for no bytes
  return decompressor->Decompress(plain.empty() ? &spare : plain.data(), static_cast<int>(plain.size()), zipped.data(),
                                  static_cast<int>(zipped.size()));
}

using CBitReader = fileimage::CFileImageBitAnalyser;

bool SkipBits(CBitReader& in, uint32_t n) { return in.SkipBits(static_cast<int>(n)); }

using fileimage::CByteReader;

EArchiveError ReadTableV2(CArchiveSource& source, SArchiveTable& table)
{
  // One buffer takes both headers, so the same reader runs on from byte 28 into the chunk header
  // once the second read has filled that part.
  uint8_t bytes[fmt::kV2HeaderSize + fmt::kV2ChunkHeaderSize];
  if (!source.ReadAt(0, bytes, fmt::kV2HeaderSize)) return EArchiveError::Header;
  CByteReader header(bytes, sizeof bytes, "archive header");
  std::span<const uint8_t> tag;
  uint32_t version = 0, rebuilt = 0, dataBase = 0;
  if (!header.Skip(8, "signature") || !header.Take(8, tag, "archive tag") || !header.U32(version, "version") ||
      !header.U32(rebuilt, "rebuilt word") || !header.U32(dataBase, "data base"))
    return EArchiveError::Header;
  if (std::memcmp(tag.data(), fmt::kArchiveTag, 8) != 0 || version != fmt::kVersion2) return EArchiveError::Header;
  table.version = fmt::kVersion2;
  // Set before the chunk is looked at, so the caller learns the rebuilt state even when the table
  // proves unreadable.
  table.rebuiltRead = true;
  table.rebuilt = rebuilt == fmt::kRebuiltWord;
  table.dataBase = dataBase;

  if (!source.ReadAt(fmt::kV2HeaderSize, bytes + fmt::kV2HeaderSize, fmt::kV2ChunkHeaderSize))
    return EArchiveError::Header;
  uint32_t chunkSize = 0, unpacked = 0, count = 0;
  if (!header.Skip(4, "chunk tag") || !header.U32(chunkSize, "chunk size") || !header.U32(unpacked, "unpacked size") ||
      !header.U32(count, "entry count"))
    return EArchiveError::Header;
  const uint64_t dataStart = fmt::kV2HeaderSize + fmt::kV2ChunkHeaderSize;
  // The stored size counts the chunk's own 16-byte header: 116 means 100 packed bytes, and
  // anything below 16 would wrap in the subtraction.
  if (chunkSize < fmt::kV2ChunkHeaderSize) return EArchiveError::Header;
  const uint64_t packed = chunkSize - fmt::kV2ChunkHeaderSize;
  // The subtraction cannot wrap, as both header reads have succeeded and the source therefore
  // holds at least 44 bytes.
  if (packed > source.GetSize() - dataStart) return EArchiveError::Header;
  if (!PlausibleSizes(packed, unpacked)) return EArchiveError::Header;

  std::vector<uint8_t> zipped(packed);
  if (!source.ReadAt(dataStart, zipped.data(), zipped.size())) return EArchiveError::Header;
  std::vector<uint8_t> plain(unpacked);
  if (!Inflate(plain, zipped)) return EArchiveError::Header;

  // No count is allocated for: entries are added as they are read, so those before a
  // fault stay.
  CByteReader in(plain, "entry table");
  // Copies the reader's error as it stands, so it has to be called right after the failing step.
  auto fault = [&] {
    table.readError = in.Error();
    return EArchiveError::Info;
  };
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t nameLength = 0;
    uint32_t padded = 0;
    std::span<const uint8_t> name;
    if (!in.U32(nameLength, "name length") || !in.U32(padded, "padded name length")) return fault();
    // Both reads succeeded here, so the error is recorded by hand for fault() to pick up.
    if (nameLength > padded) {
      in.Fail("name length", "longer than the padded name");
      return fault();
    }
    SArchiveEntry entry;
    uint32_t offset = 0;
    if (!in.Take(padded, name, "name") || !in.U32(entry.valueA, "value A") || !in.U32(entry.valueB, "value B") ||
        !in.U32(offset, "entry offset") || !in.U32(entry.size, "entry size"))
      return fault();
    // The reader has moved past the padded length but only the real one is kept: 5 of 8 gives a
    // five-byte name.
    entry.name.assign(reinterpret_cast<const char*>(name.data()), nameLength);
    entry.offset = table.dataBase + offset;
    table.entries.push_back(std::move(entry));
  }
  return EArchiveError::None;
}

// Filler runs of one element sequence: the generator is seeded with the element count.
// Seeding is the costly part, so seeded states are kept per count for one table.
class CFillerRuns {
public:
  // Hands out a copy, so the kept state stays at its start and every sequence of that count
  // replays the same runs. Once 256 counts are kept, further ones are seeded on each call, which
  // bounds the map.
  math::CRand521 Start(uint32_t count)
  {
    auto it = m_seeded.find(count);
    if (it != m_seeded.end()) return it->second;
    math::CRand521 r;
    r.Seed(count);
    if (m_seeded.size() < kMaxKept) m_seeded.emplace(count, r);
    return r;
  }
  // Takes two generator outputs per element. A first output of 13 gives 1 + (13 & 7) = 6 bits to
  // skip; without the second draw, every later run length would be wrong.
  static bool SkipRun(math::CRand521& r, CBitReader& in)
  {
    const uint32_t run = fmt::FillerRunLength(r.Next());
    r.Next();  // drawn and discarded
    return SkipBits(in, run);
  }

private:
  static constexpr size_t kMaxKept = 256;
  std::map<uint32_t, math::CRand521> m_seeded;
};

// Bits of one element at least: the shortest filler run and its payload.
constexpr uint64_t MinElementBits(uint64_t payloadBits) { return 1 + payloadBits; }

// Stops at the first field that cannot be read and leaves the entries completed so far in the
// table. Names are not stored as text: each character is a 16-bit index into charMap, whose byte
// is then XORed.
bool ReadEntriesV3(std::span<const uint8_t> plain, const std::vector<uint8_t>& charMap, CFillerRuns& fillers,
                   uint64_t dataBase, SArchiveTable& table)
{
  CBitReader in(plain.data(), plain.size());
  uint32_t count = 0;
  // This bit, and the two before each name length, are passed over without being looked at;
  // leaving out a skip would shift every field after it.
  if (!SkipBits(in, 1) || !in.ReadUInt(count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t length = 0;
    if (!SkipBits(in, 2) || !in.ReadUInt(length)) return false;
    // A character takes at least 17 bits, so 170 remaining bits allow a length of 10 at most. The
    // test comes before the costly seeding and the loop.
    if (length > in.GetRemainingBits() / MinElementBits(16)) return false;
    SArchiveEntry entry;
    math::CRand521 r = fillers.Start(length);
    for (uint32_t k = 0; k < length; ++k) {
      uint8_t low = 0;
      uint8_t high = 0;
      if (!CFillerRuns::SkipRun(r, in) || !in.ReadByte(low) || !in.ReadByte(high)) return false;
      // Low byte first: 0x02 then 0x01 gives index 258. An index past the end of the map adds no
      // character and does not fail the entry.
      const uint32_t index = low | (high << 8);
      if (index < charMap.size()) entry.name += static_cast<char>(charMap[index] ^ fmt::kCharMapXor);
    }
    uint32_t offset = 0;
    if (!in.ReadUInt(entry.valueA) || !in.ReadUInt(entry.valueB) || !in.ReadUInt(offset) || !in.ReadUInt(entry.size))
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
  CByteReader prefixReader(prefix, sizeof prefix, "archive prefix");
  uint32_t headerLength = 0;
  if (!prefixReader.Skip(4, "signature") || !prefixReader.U32(headerLength, "header length"))
    return EArchiveError::Info;
  // The prefix was read in full, so the size is at least 8 and the subtraction cannot wrap.
  if (headerLength == 0 || headerLength > source.GetSize() - fmt::kV3PrefixSize) return EArchiveError::Info;
  std::vector<uint8_t> header(headerLength);
  if (!source.ReadAt(fmt::kV3PrefixSize, header.data(), header.size())) return EArchiveError::Info;

  CBitReader in(header.data(), header.size());
  uint32_t version = 0;
  bool rebuilt = false;
  if (!in.ReadUInt(version) || version != fmt::kVersion3 || !in.ReadBool(rebuilt)) return EArchiveError::Info;
  table.version = fmt::kVersion3;
  table.rebuiltRead = true;
  table.rebuilt = rebuilt;
  // Entry data starts right behind the header: a header length of 100 gives a base of 108.
  table.dataBase = fmt::kV3PrefixSize + static_cast<uint64_t>(headerLength);

  CFillerRuns fillers;
  uint32_t mapCount = 0;
  // Each map byte needs at least 9 bits with its filler, which limits the count before the map is
  // allocated.
  if (!in.ReadUInt(mapCount) || mapCount > in.GetRemainingBits() / MinElementBits(8)) return EArchiveError::Info;
  std::vector<uint8_t> charMap(mapCount);
  math::CRand521 r = fillers.Start(mapCount);
  for (uint8_t& stored : charMap)
    if (!CFillerRuns::SkipRun(r, in) || !in.ReadByte(stored)) return EArchiveError::Info;

  uint32_t packed = 0;
  uint32_t unpacked = 0;
  if (!in.ReadUInt(packed) || !in.ReadUInt(unpacked)) return EArchiveError::Info;
  // Dividing by 8 counts whole bytes only; the compressed block is read in one piece, with no
  // filler inside it.
  if (packed > in.GetRemainingBits() / 8 || !PlausibleSizes(packed, unpacked)) return EArchiveError::Info;
  std::vector<uint8_t> zipped(packed);
  if (!in.ReadBytes(zipped.data(), static_cast<int>(packed))) return EArchiveError::Info;
  std::vector<uint8_t> plain(unpacked);
  if (!Inflate(plain, zipped)) return EArchiveError::Info;

  return ReadEntriesV3(plain, charMap, fillers, table.dataBase, table) ? EArchiveError::None : EArchiveError::Info;
}

}  // namespace

EArchiveError ReadArchiveTable(CArchiveSource& source, SArchiveTable& table)
{
  uint8_t probe[fmt::kProbeSize];
  // A source shorter than the 20-byte probe also ends here, as a version error.
  if (!source.ReadAt(0, probe, sizeof probe) || std::memcmp(probe, fmt::kSignature, 4) != 0)
    return EArchiveError::Version;
  // Bytes 8.. hold either the version-3 word or the version-2 tag and its version word.
  CByteReader in(probe, sizeof probe, "archive probe");
  std::span<const uint8_t> tag;
  uint32_t word = 0, version2 = 0;
  if (!in.Seek(8, "version") || !in.U32(word, "version")) return EArchiveError::Version;
  // Safe to test first: in a version-2 file these four bytes are the start of the tag's letters,
  // which cannot equal 3.
  if (word == fmt::kVersion3) return ReadTableV3(source, table);
  // Seeks back to byte 8, because reading the word has already moved past the tag's first half.
  if (!in.Seek(8, "archive tag") || !in.Take(8, tag, "archive tag") || !in.U32(version2, "version"))
    return EArchiveError::Version;
  if (std::memcmp(tag.data(), fmt::kArchiveTag, 8) == 0 && version2 == fmt::kVersion2)
    return ReadTableV2(source, table);
  return EArchiveError::Version;
}

}  // namespace opkfactory
