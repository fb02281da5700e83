/*
 * Checks the zlib compressors, the decompressor and CRC-32. Compressors are made by GUID or by
 * level and return a new memory block, which the tests adopt and copy into vectors to look at
 * single bytes. Those bytes then go back through the decompressor, whole, cut short or damaged, to
 * settle which streams fail and how a stream shorter than its destination is reported.
 */
#include "foundation/feldor/compressor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using common::CRef;

struct LevelCase {
  const char* name;
  GUID guid;
  uint8_t headerFlags;  // second byte of the zlib header for this level
};

const LevelCase kLevels[] = {
    {"default", feldor::kZlibCompressorDefaultGuid, 0x9C},
    {"fast", feldor::kZlibCompressorFastGuid, 0x01},
    {"best", feldor::kZlibCompressorBestGuid, 0xDA},
    {"stored", feldor::kZlibCompressorStoredGuid, 0x01},
};

CRef<ICompressor> MakeCompressor(const GUID& guid)
{
  // The cast checks nothing at run time, so the guid must name a compressor and not the
  // decompressor.
  return CRef<ICompressor>::Adopt(static_cast<ICompressor*>(feldor::CreateZlibInterface(guid)));
}

// Makes a copy, so the bytes can be changed and outlive the memory block they came from.
std::vector<uint8_t> Bytes(IMemory* memory)
{
  const auto* data = static_cast<const uint8_t*>(memory->GetData());
  return std::vector<uint8_t>(data, data + memory->GetSize());
}

std::vector<uint8_t> Sample()
{
  std::vector<uint8_t> bytes;
  // 70000 bytes exceed the 65535 that one stored deflate block can hold, so the stored level has
  // to split its output.
  for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<uint8_t>((i * 7) ^ (i >> 5)));
  return bytes;
}

}  // namespace

TEST(Zlib, EveryLevelRoundTripsAndATooSmallDestinationFails)
{
  const std::vector<uint8_t> source = Sample();
  // One decompressor serves all four levels and the failing calls between them, so nothing may
  // carry over from one stream to the next.
  auto decompressor = CRef<IDecompressor>::Adopt(
      static_cast<IDecompressor*>(feldor::CreateZlibInterface(feldor::kZlibDecompressorGuid)));
  ASSERT_TRUE(decompressor);
  for (const auto& level : kLevels) {
    SCOPED_TRACE(level.name);
    auto compressor = MakeCompressor(level.guid);
    ASSERT_TRUE(compressor);
    auto stream = CRef<IMemory>::Adopt(compressor->Compress(source.data(), static_cast<int>(source.size())));
    ASSERT_TRUE(stream);
    const std::vector<uint8_t> packed = Bytes(stream.Get());
    EXPECT_EQ(packed[0], 0x78);
    // The two header bytes read as one big-endian number must divide by 31: 0x789C is 30876 = 31 *
    // 996.
    EXPECT_EQ(packed[1], level.headerFlags);

    std::vector<uint8_t> out(source.size());
    ASSERT_TRUE(decompressor->Decompress(out.data(), static_cast<int>(out.size()), packed.data(),
                                         static_cast<int>(packed.size())));
    EXPECT_EQ(out, source);
    // One byte too few has to fail outright and not return a silently shortened result.
    std::vector<uint8_t> small(source.size() - 1);
    EXPECT_FALSE(decompressor->Decompress(small.data(), static_cast<int>(small.size()), packed.data(),
                                          static_cast<int>(packed.size())));
  }
}

TEST(Zlib, EmptyInputAndStoredBlocks)
{
  auto compressor = MakeCompressor(feldor::kZlibCompressorDefaultGuid);
  auto empty = CRef<IMemory>::Adopt(compressor->Compress(nullptr, 0));
  ASSERT_TRUE(empty);
  // After the header, 03 00 is a final block holding just its end code; the Adler-32 of no bytes
  // is 1, stored high byte first.
  EXPECT_EQ(Bytes(empty.Get()), (std::vector<uint8_t>{0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));

  // Level 0: header, one final stored block (length and its complement), the bytes, Adler-32.
  auto stored = MakeCompressor(feldor::kZlibCompressorStoredGuid);
  auto block = CRef<IMemory>::Adopt(stored->Compress("abc", 3));
  ASSERT_TRUE(block);
  // For "abc" the low sum is 1 + 97 + 98 + 99 = 295 (0x0127) and the high sum 98 + 196 + 295 = 589
  // (0x024D).
  EXPECT_EQ(Bytes(block.Get()),
            (std::vector<uint8_t>{0x78, 0x01, 0x01, 0x03, 0x00, 0xFC, 0xFF, 'a', 'b', 'c', 0x02, 0x4D, 0x01, 0x27}));
  EXPECT_EQ(compressor->Compress("x", -1), nullptr);
}

TEST(Zlib, BadStreamsFailAndShortStreamsReportTheirLength)
{
  auto decompressor = CRef<IDecompressor>::Adopt(feldor::CreateZlibDecompressor());
  auto compressor = MakeCompressor(feldor::kZlibCompressorBestGuid);
  const std::string text = "hello, hello, hello";
  auto stream = CRef<IMemory>::Adopt(compressor->Compress(text.data(), static_cast<int>(text.size())));
  std::vector<uint8_t> packed = Bytes(stream.Get());

  char out[64];
  // The filler makes untouched bytes visible, which the check behind the text depends on further
  // down.
  std::memset(out, '#', sizeof out);
  const std::vector<uint8_t> not_zlib = {0x12, 0x34, 0x00, 0x00};
  EXPECT_FALSE(decompressor->Decompress(out, sizeof out, not_zlib.data(), static_cast<int>(not_zlib.size())));
  // Six bytes take away the 4-byte check sum and the last two bytes of the deflate data.
  std::vector<uint8_t> truncated(packed.begin(), packed.end() - 6);
  EXPECT_FALSE(decompressor->Decompress(out, sizeof out, truncated.data(), static_cast<int>(truncated.size())));
  std::vector<uint8_t> bad_checksum = packed;
  // The last byte belongs to the check sum, so the data itself still inflates and the mismatch
  // alone must cause the failure.
  bad_checksum.back() ^= 1;
  EXPECT_FALSE(decompressor->Decompress(out, sizeof out, bad_checksum.data(), static_cast<int>(bad_checksum.size())));
  EXPECT_FALSE(decompressor->Decompress(out, -1, packed.data(), static_cast<int>(packed.size())));

  // A stream shorter than the destination succeeds and leaves the rest alone...
  std::memset(out, '#', sizeof out);
  ASSERT_TRUE(decompressor->Decompress(out, sizeof out, packed.data(), static_cast<int>(packed.size())));
  EXPECT_EQ(std::string(out, text.size()), text);
  EXPECT_EQ(out[text.size()], '#');
  // ...and callers that must not trust a stored size learn the real length.
  int produced = -1;
  ASSERT_TRUE(
      decompressor->DecompressCounted(out, sizeof out, packed.data(), static_cast<int>(packed.size()), produced));
  EXPECT_EQ(produced, static_cast<int>(text.size()));
  // The stream holds 19 bytes. DecompressExact asks for the full 64 and fails, whereas plain
  // Decompress accepted the same call.
  EXPECT_FALSE(DecompressExact(*decompressor.Get(), out, sizeof out, packed.data(), static_cast<int>(packed.size())));
  EXPECT_TRUE(DecompressExact(*decompressor.Get(), out, static_cast<int>(text.size()), packed.data(),
                              static_cast<int>(packed.size())));
  EXPECT_FALSE(decompressor->DecompressCounted(out, sizeof out, not_zlib.data(), 4, produced));
  // A failed call resets the count, so the 19 from the earlier success cannot be mistaken for this
  // result.
  EXPECT_EQ(produced, 0);
}

TEST(Zlib, InflatedSizeBoundHoldsForTheBestRatio)
{
  // A megabyte of zeros packs close to deflate's limit of about 1032 to 1, which makes it the hard
  // case for the bound.
  const std::vector<uint8_t> zeros(1 << 20, 0);
  auto compressor = MakeCompressor(feldor::kZlibCompressorBestGuid);
  auto packed = CRef<IMemory>::Adopt(compressor->Compress(zeros.data(), static_cast<int>(zeros.size())));
  ASSERT_TRUE(packed);
  EXPECT_LE(static_cast<long long>(zeros.size()), MaxInflatedSize(packed->GetSize()));
  // Half the packed size must no longer allow a megabyte, which keeps the bound from being
  // uselessly loose.
  EXPECT_GT(static_cast<long long>(zeros.size()), MaxInflatedSize(packed->GetSize() / 2));
  EXPECT_EQ(MaxInflatedSize(0), 0);
}

TEST(Zlib, UnknownGuidGivesNull)
{
  GUID other = feldor::kZlibDecompressorGuid;
  // Flips one bit in the last byte, so a comparison that skipped the end of the GUID would be
  // caught.
  other.Data4[7] ^= 1;
  EXPECT_EQ(feldor::CreateZlibInterface(other), nullptr);
  // 10 is one above the highest zlib level.
  EXPECT_EQ(feldor::CreateZlibCompressor(10), nullptr);
  auto compressor = CRef<ICompressor>::Adopt(feldor::CreateZlibCompressor(1));
  EXPECT_EQ(compressor->AddRef(), 2);
  EXPECT_EQ(compressor->Release(), 1);
}

TEST(Crc32, CheckValueEmptyInputAndContinuation)
{
  const std::string text = "123456789";
  // This is the published check value of the common CRC-32 for these nine digits.
  EXPECT_EQ(feldor::Crc32(text.data(), text.size()), 0xCBF43926u);
  EXPECT_EQ(feldor::Crc32(nullptr, 0), 0u);
  // Two halves continued give the CRC of the whole.
  const uint32_t first = feldor::Crc32(text.data(), 4);
  EXPECT_EQ(feldor::Crc32(text.data() + 4, text.size() - 4, first), 0xCBF43926u);
}
