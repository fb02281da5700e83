// The bitmap font pack: glyph indexes, size choice, header and table checks, glyph
// streams, and counts forged to ask for more than the file holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "graphics/textsurface/font_pack.h"
#include "graphics/textsurface/font_pack_format.h"
#include "testsupport/fonts/font_pack_writer.h"
#include "testsupport/seeds/seed_corpus.h"
#include "testsupport/wex/byte_writer.h"

namespace {

using textsurface::CExternalFontPack;
using namespace testsupport::fonts;

// Wraps the glyphs as the only size of the only font, so font 0 at this pixel size finds them.
// List position is the glyph index: the first glyph answers code 0x20, the second 0x21.
Pack OneSize(int pixel, std::vector<Glyph> glyphs)
{
  Pack p;
  p.fonts.push_back(Font{{Size{pixel, std::move(glyphs)}}});
  return p;
}

TEST(FontPackIndex, CodesMapToTheirGlyphs)
{
  // Single bytes 0x20-0x7E take 0-94 and 0xA1-0xDF take 95-157. Double-byte rows follow with 188
  // trail bytes each, 0x40-0xFC without 0x7F. So 0x889F is 158 + 7 * 188 + 94 = 1568, and lead
  // 0xE0 comes straight after 0x9F: 158 + 31 * 188 = 5986. Codes in the gaps give -1.
  struct Case {
    int code;
    int index;
  } cases[] = {{0x20, 0},     {0x41, 33},    {0x7E, 94},     {0xA1, 95},     {0xDF, 157},    {0x8140, 158},
               {0x817E, 220}, {0x8180, 221}, {0x889F, 1568}, {0xE040, 5986}, {0xEFFC, 8993}, {0x817F, -1},
               {0x80, -1},    {0x7F, -1},    {0x1F, -1},     {0xA0, -1},     {0x81FD, -1},   {0x813F, -1},
               {0xA040, -1},  {0xF040, -1},  {0, -1},        {0x10000, -1}};
  for (const Case& c : cases) EXPECT_EQ(textsurface::GlyphIndex(c.code), c.index) << std::hex << c.code;
}

TEST(FontPack, NearestSizeIsTheFirstLargeEnoughInFileOrder)
{
  Pack p;
  p.fonts.resize(2);
  // The sizes are deliberately unsorted. For 60 the answer is 96, because it comes before the
  // closer 64; for 100 nothing is large enough and the last entry, 64, is taken rather than the
  // largest.
  for (int px : {48, 96, 64}) p.fonts[0].sizes.push_back(Size{px, {}});
  CExternalFontPack pack;
  ASSERT_TRUE(pack.OpenBytes(WritePack(p)));
  // Font 1 exists but has no sizes, while 2 and -1 are outside the list; all three give 0.
  struct Case {
    int font, wanted, size;
  } cases[] = {{0, 60, 96}, {0, 100, 64}, {0, 48, 48}, {0, 1, 48}, {1, 10, 0}, {2, 10, 0}, {-1, 10, 0}};
  for (const Case& c : cases) EXPECT_EQ(pack.GetNearestSize(c.font, c.wanted), c.size) << c.font << " " << c.wanted;
}

TEST(FontPack, RefusedHeadersAndTables)
{
  const Pack good = OneSize(16, {PatternGlyph(8, 16)});
  struct Case {
    const char* what;
    Pack pack;
    bool staysOpen;
  } cases[] = {
      {"signature", good, true},          {"reserved word", good, true}, {"table size 3", good, true},
      {"table past the end", good, true}, {"short file", good, true},
  };
  cases[0].pack.signature = std::string("FNB\0", 4);
  cases[1].pack.reserved = 1;
  cases[2].pack.tableSize = 3;
  cases[3].pack.tableSize = 0x7FFFFFFF;
  for (const Case& c : cases) {
    CExternalFontPack pack;
    auto bytes = WritePack(c.pack);
    // The cut is made on the written bytes, because it is the data's length and not a field of the
    // pack that is wrong here.
    if (std::string(c.what) == "short file") bytes.resize(12);
    EXPECT_FALSE(pack.OpenBytes(bytes)) << c.what;
    // A refused header or table still leaves the pack open, so IsOpen alone does not say that
    // glyphs can be read; the width query below has to fail by itself.
    EXPECT_EQ(pack.IsOpen(), c.staysOpen) << c.what;
    int width = 0;
    EXPECT_FALSE(pack.GetGlyphWidth(0, 16, 0x20, width)) << c.what;
  }
  CExternalFontPack pack;
  EXPECT_TRUE(pack.OpenBytes(WritePack(good)));
  // Unlike refused bytes, a file that cannot be opened leaves the pack closed, even though a good
  // one was open just before.
  EXPECT_FALSE(pack.Open("/nonexistent/codeFont.fnl"));
  EXPECT_FALSE(pack.IsOpen());
}

// Counts larger than the table could hold are refused before any list is sized.
TEST(FontPack, ForgedCountsAreCappedByTheTable)
{
  // Each level forges the next count down: level 0 the fonts, level 1 the sizes of one font, level
  // 2 the glyphs of one size. The counts above it are an honest 1, so parsing gets as far as the
  // forged one.
  for (int level = 0; level < 3; ++level) {
    testsupport::wex::ByteWriter table;
    table.I32(level == 0 ? 0x7FFFFFFF : 1);
    if (level >= 1) table.I32(level == 1 ? 0x7FFFFFFF : 1);
    if (level >= 2) table.I32(64).U32(0).I32(0x7FFFFFFF);
    std::vector<textsurface::CExternalFont> fonts;
    EXPECT_FALSE(textsurface::ParseFontTable(table.Data(), fonts)) << level;
    size_t held = fonts.size();
    for (auto& f : fonts)
      for (auto& s : f.m_sizes) held += f.m_sizes.size() + s.m_glyphs.size();
    // The most that may be held is at level 2: one font plus its one size, with no glyphs, makes
    // 2.
    EXPECT_LE(held, 2u) << level;
  }
  // A table cut inside the glyph records keeps what was read before: the pack stays
  // open with the size known and no glyph in it.
  Pack p = OneSize(16, {PatternGlyph(8, 16), PatternGlyph(8, 16)});
  // 4 bytes of font count, 4 of size count and 12 of size record, then only 15 bytes for the two
  // glyph records.
  p.tableSize = 4 + 4 + 12 + 15;
  CExternalFontPack pack;
  EXPECT_FALSE(pack.OpenBytes(WritePack(p)));
  EXPECT_TRUE(pack.IsOpen());
  EXPECT_EQ(pack.GetNearestSize(0, 16), 16);
  int width = 0;
  EXPECT_FALSE(pack.GetGlyphWidth(0, 16, 0x20, width));
}

TEST(FontPack, GlyphBitsInflateBottomRowFirst)
{
  std::vector<std::string> rows(64, "");
  rows[0] = "#.........";   // top row
  rows[63] = ".........#";  // bottom row
  Pack p = OneSize(64, {DrawnGlyph(10, rows)});
  CExternalFontPack pack;
  ASSERT_TRUE(pack.OpenBytes(WritePack(p)));
  int width = 0;
  std::vector<uint8_t> bits;
  ASSERT_TRUE(pack.GetGlyphBits(0, 64, 0x20, width, bits));
  EXPECT_EQ(width, 10);
  // A row of 10 pixels is padded to 4 bytes, and 64 rows make 256.
  ASSERT_EQ(bits.size(), 256u);
  EXPECT_EQ(bits[0], 0x00);  // stored row 0 is the bottom row: bit 9 in byte 1
  EXPECT_EQ(bits[1], 0x40);
  // The top row is stored last, at byte 63 * 4 = 252; column 0 is the highest bit of its first
  // byte.
  EXPECT_EQ(bits[63 * 4], 0x80);
  EXPECT_FALSE(pack.GetGlyphBits(0, 64, 0x21, width, bits));  // beyond the glyph count
  EXPECT_FALSE(pack.GetGlyphBits(0, 48, 0x20, width, bits));  // sizes must match exactly
}

TEST(FontPack, GlyphStreamsThatDoNotFitAreRefused)
{
  // A 10 x 64 glyph needs 256 bytes. One byte more is refused, while a stream that ends early is
  // accepted and the rest of the bitmap stays zero, as bytes 99 and 100 show below.
  Glyph longer = PatternGlyph(10, 64);
  longer.stream = testsupport::wex::Compress(std::vector<uint8_t>(257, 0xFF));
  Glyph shorter = PatternGlyph(10, 64);
  shorter.stream = testsupport::wex::Compress(std::vector<uint8_t>(100, 0xFF));
  Glyph outside = PatternGlyph(10, 64);
  outside.byteCount = 1 << 20;
  Glyph empty = PatternGlyph(10, 64);
  empty.byteCount = 0;
  Glyph farOffset = PatternGlyph(10, 64);
  // So near the top of the 32-bit range, adding a byte count to the offset can wrap to a small
  // number, which a bounds check must not accept.
  farOffset.offset = 0xFFFFFFF0u;
  CExternalFontPack pack;
  // The list order fixes the codes used below: 0x20 is the longer stream, 0x21 the shorter, and
  // 0x22 to 0x24 the three bad records.
  ASSERT_TRUE(pack.OpenBytes(WritePack(OneSize(64, {longer, shorter, outside, empty, farOffset}))));
  int width = 0;
  std::vector<uint8_t> bits;
  EXPECT_FALSE(pack.GetGlyphBits(0, 64, 0x20, width, bits));
  ASSERT_TRUE(pack.GetGlyphBits(0, 64, 0x21, width, bits));
  EXPECT_EQ(bits[99], 0xFF);
  EXPECT_EQ(bits[100], 0x00);
  for (int code : {0x22, 0x23, 0x24}) EXPECT_FALSE(pack.GetGlyphBits(0, 64, code, width, bits)) << code;
  EXPECT_TRUE(pack.GetGlyphWidth(0, 64, 0x22, width));  // the record itself is there
}

// A pixel size forged to billions must not size the output before the stream is read.
TEST(FontPack, ForgedPixelSizeDoesNotAllocate)
{
  CExternalFontPack pack;
  // At 2000 pixels a row takes 252 padded bytes, so 0x40000000 rows would come to 252 GiB.
  ASSERT_TRUE(pack.OpenBytes(WritePack(OneSize(0x40000000, {PatternGlyph(2000, 4)}))));
  int width = 0;
  std::vector<uint8_t> bits;
  EXPECT_FALSE(pack.GetGlyphBits(0, 0x40000000, 0x20, width, bits));
}

TEST(FontPack, TwoHundredRecordsEndAtTheFirstDoubleByteRow)
{
  CExternalFontPack pack;
  ASSERT_TRUE(pack.OpenBytes(WritePack(OneSize(16, std::vector<Glyph>(200, PatternGlyph(8, 16))))));
  int width = 0;
  // The 200 records have indexes 0 to 199. Double-byte codes start at 158, so 0x8169 is 158 + 41 =
  // 199, the last one present, and 0x816A is the first without a record.
  for (int code : {0x20, 0x7E, 0xDF, 0x8140, 0x8169}) EXPECT_TRUE(pack.GetGlyphWidth(0, 16, code, width)) << code;
  for (int code : {0x816A, 0x889F}) EXPECT_FALSE(pack.GetGlyphWidth(0, 16, code, width)) << code;
}

TEST(FontPack, OpensFromAFileAndReadsGlyphsOnDemand)
{
  // The process id keeps test processes running at the same time from sharing a file.
  const auto path = std::filesystem::temp_directory_path() / ("font_pack_test_" + std::to_string(::getpid()) + ".fnl");
  const auto bytes = WritePack(OneSize(32, {PatternGlyph(12, 32), PatternGlyph(20, 32)}));
  // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
  // and the file closed before the pack opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  CExternalFontPack pack;
  ASSERT_TRUE(pack.Open(path.string()));
  int width = 0;
  std::vector<uint8_t> bits;
  EXPECT_TRUE(pack.GetGlyphBits(0, 32, 0x21, width, bits));
  EXPECT_EQ(width, 20);
  EXPECT_EQ(bits, PatternGlyph(20, 32).rows);
  pack.Close();
  std::filesystem::remove(path);
}

TEST(FontPackSeeds, MatchTheCommittedCorpus)
{
  // An empty list means that nothing differs; on failure its strings appear in the test output.
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("font_pack", FontPackSeeds()), std::vector<std::string>{});
}

}  // namespace
