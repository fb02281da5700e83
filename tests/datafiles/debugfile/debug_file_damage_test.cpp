// Damaged and truncated files fail to load and never switch debug mode on; stored counts
// are checked against the bytes left before anything is allocated for them.
#include "datafiles/debugfile/debug_file.h"
#include "testsupport/debuginfo/debug_file_writer.h"
#include "testsupport/wex/byte_writer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace dbg = testsupport::debuginfo;

dbg::Bytes Sample(const dbg::FileOptions& options = {}) { return dbg::WriteDebugFile(dbg::SampleInfo(), options); }

// Starts from default options and lets `bend` change them, so a case differs from the good sample
// only in what its lambda sets.
dbg::Bytes SampleWith(const std::function<void(dbg::FileOptions&)>& bend)
{
  dbg::FileOptions options;
  bend(options);
  return Sample(options);
}

// The sample body with a u32 at `offset` replaced.
dbg::Bytes PatchedBody(size_t offset, uint32_t value)
{
  dbg::Bytes body = dbg::EncodeBody(dbg::SampleInfo());
  // Writes the value low byte first, so 0x7FFFFFFF becomes FF FF FF 7F. There is no bounds check:
  // four bytes must exist from `offset` on.
  for (int i = 0; i < 4; ++i) body[offset + size_t(i)] = uint8_t(value >> (8 * i));
  return dbg::WrapBody(body, 4);
}

// Wraps hand-written words as a version 4 body, which lets a case stop right after the count it
// tests.
dbg::Bytes RawBody(testsupport::wex::ByteWriter body) { return dbg::WrapBody(body.Take(), 4); }

TEST(DebugFileDamage, EveryBrokenShapeFailsWithDebugModeOff)
{
  using testsupport::wex::ByteWriter;
  const dbg::Bytes whole = Sample();
  dbg::Bytes damagedStream = whole;
  // XOR with 0xFF changes the byte whatever it holds, so this copy surely differs from `whole`.
  damagedStream[26] ^= 0xFF;
  dbg::Bytes shortHeader(whole.begin(), whole.begin() + 20);
  dbg::Bytes cutBody = dbg::EncodeBody(dbg::SampleInfo());
  // The cut is made before wrapping, so the packed stream itself is intact and the fault shows
  // only when the records are read.
  cutBody.resize(cutBody.size() - 3);
  dbg::DebugInfo oldNoWdg2;
  oldNoWdg2.version = 3;
  dbg::Bytes noWdg2 = dbg::EncodeBody(oldNoWdg2);
  // The info holds no variable sources, so the chunk at the end is just these three words and the
  // cut leaves the records before it whole.
  noWdg2.resize(noWdg2.size() - 12);  // tag, version and list count

  struct Case {
    const char* what;
    dbg::Bytes bytes;
  } const cases[] = {
      {"wrong signature", SampleWith([](auto& o) { o.signature = "WDBX"; })},
      {"version 2", SampleWith([](auto& o) { o.version = 2; })},
      {"version 0", SampleWith([](auto& o) { o.version = 0; })},
      {"wrong key tag", SampleWith([](auto& o) { o.keyTag = "KEYX"; })},
      {"packed size 0", SampleWith([](auto& o) { o.packedSize = 0; })},
      {"unpacked size 0", SampleWith([](auto& o) { o.unpackedSize = 0; })},
      {"packed size past the end", SampleWith([](auto& o) { o.packedSize = 100000; })},
      {"unpacked size too small", SampleWith([](auto& o) { o.unpackedSize = 8; })},
      {"unpacked size beyond any stream", SampleWith([](auto& o) { o.unpackedSize = 0xFFFFFFFFu; })},
      {"header cut", shortHeader},
      {"file cut in the stream", SampleWith([&](auto& o) { o.truncateTo = whole.size() - 5; })},
      {"damaged stream", damagedStream},
      {"body cut in the last record", dbg::WrapBody(cutBody, 4)},
      {"file ends before the variable-source chunk", dbg::WrapBody(noWdg2, 3)},
      {"wrong variable-source tag",
       RawBody(std::move(ByteWriter().U32(0).U32(0).U32(0).U32(0).U32(0).Tag("WDG3").U32(1).U32(0)))},
  };
  for (const Case& c : cases) {
    // A new object for each case, so that debug mode cannot be left over from an earlier load.
    debugfile::CDebugFile file;
    EXPECT_FALSE(file.LoadBytes(c.bytes)) << c.what;
    EXPECT_FALSE(file.IsDebugMode()) << c.what;
  }
}

// The raw bodies give zero counts for the sections before the one under test. Address maps,
// sources, functions, structs and constants come in that order, so U32(0).U32(0).U32(kHuge)
// reaches the function count. For a nested count, one outer record is written up to the count
// inside it.
TEST(DebugFileDamage, HugeCountsFailBeforeAllocating)
{
  using testsupport::wex::ByteWriter;
  // The largest value that is still positive as a signed 32-bit number, so a test for negative
  // counts alone would not refuse it.
  constexpr uint32_t kHuge = 0x7FFFFFFFu;
  // Offsets in the sample body: map count 0, first map's line count 4.
  const struct Case {
    const char* what;
    dbg::Bytes bytes;
  } cases[] = {
      {"address map count", PatchedBody(0, kHuge)},
      {"line count", PatchedBody(4, kHuge)},
      {"source count", RawBody(std::move(ByteWriter().U32(0).U32(kHuge)))},
      {"source text length", RawBody(std::move(ByteWriter().U32(0).U32(1).Text("a").U32(kHuge)))},
      {"function count", RawBody(std::move(ByteWriter().U32(0).U32(0).U32(kHuge)))},
      {"variable count",
       RawBody(std::move(ByteWriter().U32(0).U32(0).U32(1).U32(0).Text("f").U32(0).U32(0).Text("").U32(kHuge)))},
      {"struct count", RawBody(std::move(ByteWriter().U32(0).U32(0).U32(0).U32(kHuge)))},
      {"member count",
       RawBody(std::move(ByteWriter().U32(0).U32(0).U32(0).U32(1).Text("S").Text("").U32(0).U32(kHuge)))},
      {"constant count", RawBody(std::move(ByteWriter().U32(0).U32(0).U32(0).U32(0).U32(kHuge)))},
      {"variable-source list count",
       RawBody(std::move(ByteWriter().U32(0).U32(0).U32(0).U32(0).U32(0).Tag("WDG2").U32(1).U32(kHuge)))},
      {"variable-source count",
       RawBody(std::move(ByteWriter().U32(0).U32(0).U32(0).U32(0).U32(0).Tag("WDG2").U32(1).U32(1).U32(kHuge)))},
  };
  for (const Case& c : cases) {
    debugfile::CDebugFile file;
    EXPECT_FALSE(file.LoadBytes(c.bytes)) << c.what;
    EXPECT_FALSE(file.IsDebugMode()) << c.what;
    // A false result alone could also come from running out of bytes inside a record. The field
    // name shows that the load stopped at the count or text length itself.
    const std::string& field = file.LoadError().field;
    EXPECT_TRUE(field.find("count") != std::string::npos || field.find("text") != std::string::npos)
        << c.what << ": " << file.LoadError().Describe();
  }
}

TEST(DebugFileDamage, RecordsReadBeforeTheDamageStayWithDebugModeOff)
{
  dbg::DebugInfo info = dbg::SampleInfo();
  // Version 3 has no constant section, so the body goes from the structs straight to the variable
  // sources.
  info.version = 3;
  dbg::Bytes body = dbg::EncodeBody(info);
  // The sample's second variable-source list is empty, so the last four bytes are its count.
  // Sources, functions and structs come before it and have been read by then.
  body.resize(body.size() - 4);
  debugfile::CDebugFile file;
  EXPECT_FALSE(file.LoadBytes(dbg::WrapBody(body, 3)));
  EXPECT_FALSE(file.IsDebugMode());
  // Counts and lookups answer even after a failed load, so only IsDebugMode tells whether the file
  // was accepted.
  EXPECT_EQ(file.GetFunctionCount(), 2);
  EXPECT_NE(file.FindStruct("Point"), nullptr);
  EXPECT_EQ(file.GetSourceCount(), 3);
}

}  // namespace
