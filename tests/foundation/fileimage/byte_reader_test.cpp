/*
 * Checks a bounds-checked reader over a byte buffer. Reads move a position forward and return
 * false on failure; the first failure is kept with its field name and offset, and later reads then
 * fail as well. A sub-view has its own position and error state but reports offsets of the whole
 * buffer.
 */
#include "foundation/fileimage/byte_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fileimage::CByteReader;

TEST(ByteReader, ReadsBothByteOrdersAndStopsAtTheEnd)
{
  const std::vector<uint8_t> bytes{0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0x12, 0x34};
  CByteReader r(bytes, "test.bin");
  uint32_t le = 0;
  int16_t negative = 0;
  uint16_t be = 0;
  ASSERT_TRUE(r.U32(le, "le"));
  ASSERT_TRUE(r.I16(negative, "neg"));
  ASSERT_TRUE(r.U16BE(be, "be"));
  EXPECT_EQ(le, 0x04030201u);
  EXPECT_EQ(negative, -1);
  EXPECT_EQ(be, 0x1234);
  EXPECT_TRUE(r.AtEnd());

  uint8_t byte = 7;
  EXPECT_FALSE(r.U8(byte, "tail"));
  EXPECT_EQ(byte, 7) << "a failed read leaves its out-parameter alone";
  // The offset is where the refused field would have started, here the end of the 8 bytes.
  EXPECT_EQ(r.Error().offset, 8u);
  EXPECT_EQ(r.Error().field, "tail");
  EXPECT_EQ(r.Error().Describe().rfind("test.bin: offset 8, tail: truncated", 0), 0u) << r.Error().Describe();
}

TEST(ByteReader, FirstFailureSticks)
{
  const std::vector<uint8_t> bytes{1, 2, 3};
  CByteReader r(bytes);
  uint32_t v = 0;
  EXPECT_FALSE(r.U32(v, "first"));
  uint8_t b = 0;
  EXPECT_FALSE(r.U8(b, "second")) << "bytes remain, but the reader has failed";
  EXPECT_EQ(r.Error().field, "first");
  // Four bytes were wanted and three were there; the failed read consumed none of them.
  EXPECT_EQ(r.Position(), 0u);
}

TEST(ByteReader, SubViewsAreBoundedAndReportParentOffsets)
{
  const std::vector<uint8_t> bytes{9, 9, 0xAA, 0xBB, 0xCC, 7};
  CByteReader r(bytes, "archive");
  CByteReader entry;
  ASSERT_TRUE(r.Skip(2, "header"));
  // The view covers AA BB CC at offsets 2 to 4, and the parent moves on to offset 5.
  ASSERT_TRUE(r.Sub(3, entry, "entry"));
  uint16_t v = 0;
  ASSERT_TRUE(entry.U16(v, "word"));
  EXPECT_EQ(v, 0xBBAA);
  uint16_t past = 0;
  EXPECT_FALSE(entry.U16(past, "word2")) << "the sub-view ends before the parent does";
  // Start 2 in the parent plus the 2 bytes already read from the view.
  EXPECT_EQ(entry.Error().offset, 4u);
  EXPECT_EQ(entry.Error().source, "archive");
  uint8_t last = 0;
  ASSERT_TRUE(r.U8(last, "after")) << "the parent went past the entry and is untouched by its failure";
  EXPECT_EQ(last, 7);
}

TEST(ByteReader, StringsCountsAndFormatFailures)
{
  const std::vector<uint8_t> bytes{'a', 'b', 0, 'c', 'd', 0, 'e', 'f', 'g'};
  CByteReader r(bytes);
  std::string text;
  ASSERT_TRUE(r.CString(text, "name"));
  EXPECT_EQ(text, "ab");
  ASSERT_TRUE(r.FixedString(text, 4, "fixed"));
  // The field is c, d, null, e: the text ends at the null, but all four bytes are consumed.
  EXPECT_EQ(text, "cd");
  // The position is now 7 of 9, so two records of one byte fit exactly.
  EXPECT_TRUE(r.CheckCount(2, 1, "count"));
  EXPECT_TRUE(r.CheckCount(1000, 0, "zero-size records"));
  // 2^62 * 4 is 2^64, which wraps to 0 in 64 bits, so a check that simply multiplied would accept
  // it.
  EXPECT_FALSE(r.CheckCount(uint64_t{1} << 62, 4, "count"));
  EXPECT_EQ(r.Error().field, "count");

  // Starts at e, f, g, which have no terminator before the end.
  CByteReader unterminated(std::span<const uint8_t>(bytes).subspan(6));
  EXPECT_FALSE(unterminated.CString(text, "name"));
  CByteReader bad(bytes);
  // Fail returns false, so a parser can report and leave in one return statement.
  EXPECT_FALSE(bad.Fail("magic", "not a picture"));
  EXPECT_EQ(bad.Error().what, "not a picture");
  EXPECT_FALSE(bad.Seek(0, "again"));
}

TEST(ByteReader, HugeSizesNeverWrap)
{
  const std::vector<uint8_t> bytes{1, 2, 3, 4};
  CByteReader r(bytes);
  ASSERT_TRUE(r.Skip(1, "a"));
  // Position 1 plus SIZE_MAX wraps to 0, which would look like a valid place in the buffer.
  EXPECT_FALSE(r.Skip(SIZE_MAX, "huge"));
  CByteReader s(bytes);
  CByteReader sub;
  EXPECT_FALSE(s.Sub(SIZE_MAX - 1, sub, "huge"));
  // A null pointer counts as an empty buffer, whatever size is passed with it.
  CByteReader empty(nullptr, 100);
  EXPECT_EQ(empty.Size(), 0u);
}

}  // namespace
