/*
 * Checks the byte-level and bit-level readers and writers of one binary format against
 * hand-computed bytes. Each read is tested for its value, for how far the cursor moved, and for
 * leaving its out-parameter alone on failure. Writers are checked by their raw bytes, and the
 * writers' output also feeds the readers, so both sides must agree on little-endian numbers and on
 * bits running from the top of each byte down. One larger test replays the same sequence of reads
 * over bytes that arrive piecemeal and demands the same log as with all of them present.
 */
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/bit_analyser.h"
#include "foundation/fileimage/bit_maker.h"
#include "foundation/fileimage/maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using fileimage::CFileImageAnalyser;
using fileimage::CFileImageBitAnalyser;
using fileimage::CFileImageBitMaker;
using fileimage::CFileImageMaker;

// Numbers are put together low byte first, and a read that needs more bytes than remain returns
// false without moving the cursor or writing its result.
TEST(FileImageAnalyser, NumbersAreLittleEndianAndReadsStopAtTheEnd)
{
  // Distinct bytes expose a wrong order: low byte first gives 0x04030201, high byte first would
  // give 0x01020304.
  const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04};
  CFileImageAnalyser reader(bytes, sizeof bytes);
  int32_t value = 0;
  ASSERT_TRUE(reader.ReadInt(value));
  EXPECT_EQ(value, 0x04030201);
  EXPECT_TRUE(reader.IsEnd());
  uint8_t byte = 0x77;
  EXPECT_FALSE(reader.ReadByte(byte));
  EXPECT_EQ(byte, 0x77);  // out-parameter untouched

  // Three bytes are one short of any four-byte read. The count is still 3 after both failures, so
  // neither one consumed a part of the value.
  const uint8_t three[] = {1, 2, 3};
  CFileImageAnalyser short_reader(three, sizeof three);
  uint32_t u = 9;
  float f = 1.5f;
  EXPECT_FALSE(short_reader.ReadUInt(u));
  EXPECT_FALSE(short_reader.ReadFloat(f));
  EXPECT_EQ(u, 9u);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(short_reader.GetRemaining(), 3u);

  // 00 00 C0 3F is 0x3FC00000, the IEEE 754 pattern of 1.5f. The four FF bytes after it give the
  // largest uint32_t.
  const uint8_t pattern[] = {0x00, 0x00, 0xC0, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF};
  CFileImageAnalyser float_reader(pattern, sizeof pattern);
  ASSERT_TRUE(float_reader.ReadFloat(f));
  EXPECT_EQ(f, 1.5f);
  ASSERT_TRUE(float_reader.ReadUInt(u));
  EXPECT_EQ(u, 0xFFFFFFFFu);
}

TEST(FileImageAnalyser, BoolSkipAndBytes)
{
  const uint8_t bytes[] = {2, 1, 0, 'x', 'y'};
  CFileImageAnalyser reader(bytes, sizeof bytes);
  bool flag = true;
  ASSERT_TRUE(reader.ReadBool(flag));
  EXPECT_FALSE(flag);  // only 1 is true
  ASSERT_TRUE(reader.ReadBool(flag));
  EXPECT_TRUE(flag);
  // Three bytes are left here (0, 'x', 'y'), so 4 is one too many. A negative count is refused
  // too, rather than moving the cursor back.
  EXPECT_FALSE(reader.Skip(4));
  EXPECT_FALSE(reader.Skip(-1));
  EXPECT_EQ(reader.GetRemaining(), 3u);
  // Steps over the 0 byte, leaving exactly "xy" for the reads below.
  ASSERT_TRUE(reader.Skip(1));
  // Zero-filled and one byte longer than the text, because ReadBytes adds no terminator and
  // EXPECT_STREQ needs one.
  char out[3] = {};
  EXPECT_FALSE(reader.ReadBytes(out, 3));
  EXPECT_FALSE(reader.ReadBytes(out, -1));
  ASSERT_TRUE(reader.ReadBytes(out, 2));
  EXPECT_STREQ(out, "xy");
  // The cursor is at the end by now; skipping nothing still succeeds there.
  EXPECT_TRUE(reader.Skip(0));
}

// A fixed string uses up its full length whatever it holds, and the text is cut at the first 0
// byte. A terminated string runs through its 0 byte.
TEST(FileImageAnalyser, Strings)
{
  const char fixed[] = {'A', 'B', 0, 'C', 'D'};
  CFileImageAnalyser reader(fixed, sizeof fixed);
  std::string text = "keep";
  EXPECT_FALSE(reader.ReadFixedString(text, 6));
  EXPECT_EQ(text, "keep");
  // Takes 'A', 'B', 0, 'C' and keeps "AB". The 'C' after the 0 byte is consumed but dropped, so
  // one byte is left.
  ASSERT_TRUE(reader.ReadFixedString(text, 4));
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(reader.GetRemaining(), 1u);
  ASSERT_TRUE(reader.ReadFixedString(text, 1));
  EXPECT_EQ(text, "D");  // no 0 byte: all n bytes

  const char unterminated[] = {'a', 'b', 'c'};
  CFileImageAnalyser open(unterminated, sizeof unterminated);
  text = "keep";
  EXPECT_FALSE(open.ReadString(text));
  EXPECT_EQ(text, "keep");
  EXPECT_TRUE(open.IsEnd());  // the one read that moves on failure
  EXPECT_FALSE(open.ReadString(text));

  // A 0 byte straight away is a valid empty string and uses one byte, so the next read starts at
  // 'h'.
  const char strings[] = {0, 'h', 'i', 0};
  CFileImageAnalyser two(strings, sizeof strings);
  ASSERT_TRUE(two.ReadString(text));
  EXPECT_EQ(text, "");
  ASSERT_TRUE(two.ReadString(text));
  EXPECT_EQ(text, "hi");
  EXPECT_TRUE(two.IsEnd());
}

// Unlike the byte reader a failure does not stick, but the last one stays readable with
// its offset from the first byte.
TEST(FileImageAnalyser, AFailedReadIsKeptButDoesNotStopLaterReads)
{
  const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
  CFileImageAnalyser reader(bytes, sizeof bytes);
  ASSERT_TRUE(reader.Skip(3));
  int32_t value = -1;
  // Offset 3 leaves three bytes, one short of an int. The error records where the read began, and
  // the cursor stays there, so the byte read next is 4.
  EXPECT_FALSE(reader.ReadInt(value));
  EXPECT_EQ(value, -1);
  EXPECT_EQ(reader.GetReadError().offset, 3u);
  EXPECT_EQ(reader.GetReadError().field, "int");
  uint8_t byte = 0;
  ASSERT_TRUE(reader.ReadByte(byte));
  EXPECT_EQ(byte, 4);
  std::string text;
  // The string starts at offset 4 and finds no 0 byte. The cursor runs on to the end at 6, but the
  // error keeps the starting offset 4 and replaces the earlier "int" one.
  EXPECT_FALSE(reader.ReadString(text));
  EXPECT_TRUE(reader.IsEnd());
  EXPECT_EQ(reader.GetReadError().offset, 4u);
  EXPECT_EQ(reader.GetReadError().field, "string");
}

namespace {

// Bytes arriving `step` at a time, all of them by `total`.
struct SteppedArrival : fileimage::IArrivingBytes {
  SteppedArrival(size_t step, size_t total) : step(step), total(total) {}
  size_t WaitBeyond(size_t ready) override
  {
    ++waits;
    return std::min(ready + step, total);
  }
  size_t step, total;
  int waits = 0;
};

// Every kind of read, in a row, then reads past the end; each result and the cursor after
// it written down, so that two analysers can be compared read by read.
std::vector<std::string> ReadEverything(CFileImageAnalyser& reader, const uint8_t* first)
{
  std::vector<std::string> seen;
  // One entry holds result, value, cursor offset and last error, so the first read of -7 starts
  // with "1:-7@4/". Offsets are taken from `first` to make logs of different analysers comparable.
  const auto note = [&](bool ok, const std::string& value) {
    seen.push_back(std::to_string(ok) + ":" + value + "@" + std::to_string(reader.GetCursor() - first) + "/" +
                   std::to_string(reader.GetReadError().offset) + reader.GetReadError().field);
  };
  int32_t i = 0;
  uint32_t u = 0;
  float f = 0;
  uint8_t b = 0;
  bool flag = false;
  std::string text;
  // One byte more than is read, so that the 0 at the end terminates the text when it is logged.
  char raw[5] = {};
  // The read is a statement of its own because the order in which function arguments are evaluated
  // is not fixed; inside the note call, the value could be turned into text before it was read.
  bool ok = reader.ReadInt(i);
  note(ok, std::to_string(i));
  ok = reader.ReadString(text);
  note(ok, text);
  ok = reader.ReadFloat(f);
  note(ok, std::to_string(f));
  ok = reader.ReadBool(flag);
  note(ok, std::to_string(flag));
  ok = reader.ReadFixedString(text, 6);
  note(ok, text);
  ok = reader.Skip(3);
  note(ok, "");
  ok = reader.ReadBytes(raw, 4);
  note(ok, raw);
  ok = reader.ReadString(text);
  note(ok, text);
  ok = reader.ReadUInt(u);
  note(ok, std::to_string(u));
  ok = reader.ReadByte(b);
  note(ok, std::to_string(b));
  // Past the end: an int cut short, then strings and a byte at the end.
  ok = reader.ReadInt(i);
  note(ok, std::to_string(i));
  ok = reader.ReadString(text);
  note(ok, text);
  ok = reader.ReadByte(b);
  note(ok, std::to_string(b));
  ok = reader.ReadString(text);
  note(ok, text);
  return seen;
}

}  // namespace

// Checks that where the bytes stop for the moment cannot be noticed in the results: every split
// point and several step sizes must give the log of the complete range.
TEST(FileImageAnalyser, ArrivingBytesReadAsTheWholeRangeWhereverTheyArrive)
{
  // The fields add up to 52 bytes: 4 for the int, 22 for the string with its 0 byte, 4, 1, 6, 3,
  // 4, 1 for the empty string, 4, 1 and the last 2.
  CFileImageMaker maker;
  maker.WriteInt(-7);
  maker.WriteString("a name that straddles");
  maker.WriteFloat(2.5f);
  maker.WriteBool(true);
  const uint8_t fixed[6] = {'a', 'b', 0, 'c', 'd', 'e'};
  maker.WriteBytes(fixed, sizeof fixed);
  maker.WriteBytes("xyz", 3);
  maker.WriteBytes("wxyz", 4);
  maker.WriteString("");
  maker.WriteInt(0x12345678);
  maker.WriteByte(9);
  maker.WriteBytes("\x01\x02", 2);  // an int cut short
  const std::vector<uint8_t> bytes = maker.GetBytes();
  // An unterminated string ends it.
  const std::vector<uint8_t> open = [&] {
    std::vector<uint8_t> b = bytes;
    b.push_back('q');
    return b;
  }();
  for (const std::vector<uint8_t>* data : {&bytes, &open}) {
    CFileImageAnalyser whole(data->data(), data->size());
    const std::vector<std::string> expected = ReadEverything(whole, data->data());
    // `first` is the number of bytes present at the start. It runs from none to all of them, so
    // each field gets cut at each of its bytes.
    for (size_t first = 0; first <= data->size(); ++first) {
      for (size_t step : {size_t{1}, size_t{3}, size_t{64}}) {
        SteppedArrival arrival(step, data->size());
        CFileImageAnalyser reader(data->data(), first, &arrival);
        EXPECT_EQ(ReadEverything(reader, data->data()), expected) << first << " then " << step;
        // A wait that brings bytes brings at least one, so there are at most size - first of
        // those. The 4 leaves room for one fruitless wait in each of the four failing reads at the
        // end.
        EXPECT_LE(arrival.waits, static_cast<int>(data->size() - first) + 4) << first << " then " << step;
      }
    }
  }
  // With every byte there the source is never asked while the reads stay inside them.
  SteppedArrival none(1, bytes.size());
  CFileImageAnalyser ready(bytes.data(), bytes.size(), &none);
  int32_t value = 0;
  std::string text;
  ASSERT_TRUE(ready.ReadInt(value) && ready.ReadString(text));
  EXPECT_EQ(none.waits, 0);
}

// A null pointer or a negative size counts as an empty range, even when null comes with a size of
// 10. Reads fail, and skipping zero bytes still works.
TEST(FileImageAnalyser, EmptyAndNullRangesReadNothing)
{
  const uint8_t bytes[] = {1, 2};
  CFileImageAnalyser none(nullptr, 0);
  CFileImageAnalyser zero(bytes, 0);
  CFileImageAnalyser negative(bytes, -5);
  CFileImageAnalyser null_with_size(nullptr, 10u);
  for (CFileImageAnalyser* reader : {&none, &zero, &negative, &null_with_size}) {
    uint8_t byte;
    std::string text;
    EXPECT_FALSE(reader->ReadByte(byte));
    EXPECT_FALSE(reader->ReadString(text));
    EXPECT_TRUE(reader->Skip(0));
    EXPECT_EQ(reader->GetRemaining(), 0u);
  }
  CFileImageBitAnalyser bits(bytes, int64_t{-1});
  bool bit;
  EXPECT_FALSE(bits.ReadBool(bit));
}

TEST(FileImageBits, ReadsMostSignificantBitFirst)
{
  // The bits are 10110100 10000000. The first three are 101 = 5; the next six, 10100 and then 1
  // from the second byte, are 101001 = 41.
  const uint8_t bytes[] = {0xB4, 0x80};
  CFileImageBitAnalyser reader(bytes, sizeof bytes);
  uint8_t value = 0;
  ASSERT_TRUE(reader.ReadBits(value, 3));
  EXPECT_EQ(value, 5);
  ASSERT_TRUE(reader.ReadBits(value, 6));
  EXPECT_EQ(value, 41);
  bool bit = true;
  ASSERT_TRUE(reader.ReadBool(bit));
  EXPECT_FALSE(bit);
  // 3 + 6 + 1 = 10 bits are used: one whole byte and two bits of the next, which leaves six.
  EXPECT_EQ(reader.GetBitOffset(), 2);
  EXPECT_EQ(reader.GetRemainingBits(), 6u);

  value = 0x55;
  // Seven bits are one more than remain, 0 and 9 lie outside the accepted 1 to 8, and a byte needs
  // eight. None of the four moves the position or changes value.
  EXPECT_FALSE(reader.ReadBits(value, 7));
  EXPECT_FALSE(reader.ReadBits(value, 0));
  EXPECT_FALSE(reader.ReadBits(value, 9));
  EXPECT_FALSE(reader.ReadByte(value));
  EXPECT_EQ(value, 0x55);
  EXPECT_EQ(reader.GetBitOffset(), 2);
  ASSERT_TRUE(reader.ReadBits(value, 6));
  EXPECT_EQ(value, 0);
  // Once the last bit is used the cursor stands on the end and the offset returns to 0, not to 8.
  EXPECT_EQ(reader.GetCursor(), reader.GetEnd());
  EXPECT_EQ(reader.GetBitOffset(), 0);
}

TEST(FileImageBits, WholeBytesAtAnOffsetNeedOneMoreByte)
{
  const uint8_t bytes[] = {0x80, 0x00, 0x00, 0x01};
  CFileImageBitAnalyser reader(bytes, sizeof bytes);
  // One bit used leaves 31 of 32, one too few for an int although four bytes are still touched.
  ASSERT_TRUE(reader.SkipBits(1));
  int32_t value = 7;
  EXPECT_FALSE(reader.ReadInt(value));  // needs five bytes at offset 1
  EXPECT_EQ(value, 7);
  uint8_t byte;
  ASSERT_TRUE(reader.ReadByte(byte));
  EXPECT_EQ(byte, 0x00);
  EXPECT_EQ(reader.GetBitOffset(), 1);
  // 1 + 8 bits are used, so 23 remain: 24 is refused whole, 23 fits exactly, and then not one bit
  // is left.
  EXPECT_FALSE(reader.SkipBits(24));
  ASSERT_TRUE(reader.SkipBits(23));
  EXPECT_FALSE(reader.SkipBits(1));

  const uint8_t aligned[] = {0x01, 0x02, 0x03, 0x84, 'T', 'A', 0, 'G'};
  CFileImageBitAnalyser bytewise(aligned, sizeof aligned);
  ASSERT_TRUE(bytewise.ReadInt(value));
  // The high byte 0x84 sets the sign bit, so the value is compared as unsigned.
  EXPECT_EQ(static_cast<uint32_t>(value), 0x84030201u);
  std::string tag;
  ASSERT_TRUE(bytewise.ReadFixedString(tag, 4));
  EXPECT_EQ(tag, "TA");
  EXPECT_TRUE(bytewise.ReadBytes(nullptr, 0));
}

TEST(FileImageBits, WriterProducesWhatTheReaderReads)
{
  CFileImageBitMaker maker;
  maker.WriteBits(5, 3);
  maker.WriteBits(41, 6);
  maker.WriteBool(false);
  // 101, 101001 and 0 join to 10110100 10, and the unused low bits are filled with 0. These are
  // the bytes the first bit test reads.
  EXPECT_EQ(maker.GetBytes(), (std::vector<uint8_t>{0xB4, 0x80}));
  EXPECT_EQ(maker.GetUsedBits(), 2);
  // Counts outside 1 to 8 write nothing, matching the counts that the reader refuses.
  maker.WriteBits(1, 0);
  maker.WriteBits(1, 9);
  EXPECT_EQ(maker.GetSize(), 2u);

  CFileImageBitMaker byte_after_bits;
  byte_after_bits.WriteBits(0, 3);
  byte_after_bits.WriteByte(0xFF);
  // Three 0 bits, then eight 1 bits: 00011111 11100000. A byte written at an offset is split over
  // two, and the offset stays 3.
  EXPECT_EQ(byte_after_bits.GetBytes(), (std::vector<uint8_t>{0x1F, 0xE0}));
  EXPECT_EQ(byte_after_bits.GetUsedBits(), 3);

  // A mixed sequence read back field by field.
  CFileImageBitMaker mixed;
  mixed.WriteBool(true);
  mixed.WriteBits(0x1FF, 8);  // higher bits ignored
  mixed.WriteUInt16(0xBEEF);
  mixed.WriteInt(-2);
  mixed.WriteBits(3, 2);
  CFileImageBitAnalyser reader(mixed.GetData(), mixed.GetSize());
  bool flag = false;
  uint8_t byte = 0;
  uint32_t word = 0;
  int32_t number = 0;
  ASSERT_TRUE(reader.ReadBool(flag));
  EXPECT_TRUE(flag);
  ASSERT_TRUE(reader.ReadBits(byte, 8));
  EXPECT_EQ(byte, 0xFF);
  uint8_t lo = 0, hi = 0;
  ASSERT_TRUE(reader.ReadByte(lo));
  ASSERT_TRUE(reader.ReadByte(hi));
  // The 16-bit value goes out low byte first even at a bit offset, so 0xEF is read before 0xBE.
  EXPECT_EQ(lo | hi << 8, 0xBEEF);
  ASSERT_TRUE(reader.ReadInt(number));
  EXPECT_EQ(number, -2);
  ASSERT_TRUE(reader.ReadBits(byte, 2));
  EXPECT_EQ(byte, 3);
  // 1 + 8 + 16 + 32 + 2 = 59 bits fill eight bytes but for five bits, too few for another 32-bit
  // value.
  EXPECT_FALSE(reader.ReadUInt(word));
  EXPECT_EQ(reader.GetRemainingBits(), 5u);  // free low bits of the last byte
}

// Covers the byte writer alone. WriteText adds no terminator while WriteString does, so an empty
// text leaves no trace and an empty string leaves one 0 byte.
TEST(FileImageMaker, AppendsLittleEndian)
{
  CFileImageMaker maker;
  maker.WriteByte(0xAA);
  maker.WriteBool(true);
  maker.WriteUInt16(0x1234);
  maker.WriteInt(-2);
  maker.WriteFloat(1.5f);
  maker.WriteText("");
  maker.WriteText("ab");
  maker.WriteString("");
  maker.WriteString("c");
  // A null source writes nothing even with a length of 3, and neither does a length of 0.
  maker.WriteBytes(nullptr, 3);
  maker.WriteBytes("zz", 0);
  maker.WriteBytes("xyz", 2);
  const std::vector<uint8_t> expected = {0xAA, 1,    0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
                                         0xC0, 0x3F, 'a',  'b',  0,    'c',  0,    'x',  'y'};
  EXPECT_EQ(maker.GetBytes(), expected);
}
