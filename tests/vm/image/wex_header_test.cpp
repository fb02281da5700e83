// Header, decompression and chunk-level failures of the program-image loader, each
// with its exact text.
#include <gtest/gtest.h>

#include "foundation/common/sjis.h"
#include "tests/vm/image/image_loading.h"
#include "testsupport/wex/records.h"
#include "vm/image/wex_file.h"
#include "vm/image/wex_messages.h"

using namespace testsupport::wex;
using korv43vm::CWexFile;
using namespace image_test;

namespace {

// The expected texts below are filled with "code.wex", the name LoadFile passes; the two must stay
// the same or the comparisons fail.
std::string HeaderText()
{
  return korv43vm::wexmsg::Format(
      common::SJIS("Ｗｅｘファイル【 %s 】\nの解析に失敗しました\n旧バージョンのファイルの可能性があります"),
      "code.wex");
}
std::string InflateText()
{
  return korv43vm::wexmsg::Format(common::SJIS("Ｗｅｘファイル【 %s 】\nの展開に失敗しました"), "code.wex");
}
std::string ChunkText()
{
  return korv43vm::wexmsg::Format(common::SJIS("Ｗｅｘファイル【 %s 】でチャンク解析に失敗しました"), "code.wex");
}

// A body of 8 bytes: the four-byte tag and one word with the version.
Bytes VersionBody(int version)
{
  ByteWriter w;
  ChunkVersion(w, version);
  return w.Take();
}

}  // namespace

TEST(WexHeader, RejectsBadHeadersAndSizes)
{
  const Bytes body = VersionBody(8);
  const Bytes good = MakeImageFile(body);
  // The header takes 16 bytes, so the rest of the file is the packed stream.
  const int32_t packed = static_cast<int32_t>(good.size() - 16);
  Bytes truncatedStream = good;
  // Drops the last three bytes of the stream, while the header still states the old packed size.
  truncatedStream.resize(good.size() - 3);

  struct Case {
    const char* what;
    Bytes file;
    std::string message;
  } cases[] = {
      {"15 bytes", Bytes(good.begin(), good.begin() + 15), HeaderText()},
      {"old signature", MakeImageFile(body, {.signature = "OR1"}), HeaderText()},
      {"non-zero word 4", MakeImageFile(body, {.reserved = 1}), HeaderText()},
      {"packed size past the file", MakeImageFile(body, {.compressedSize = packed + 1}), InflateText()},
      {"body size too large", MakeImageFile(body, {.bodySize = static_cast<int32_t>(body.size()) + 1}), InflateText()},
      {"body size too small", MakeImageFile(body, {.bodySize = static_cast<int32_t>(body.size()) - 1}), InflateText()},
      {"huge body size", MakeImageFile(body, {.bodySize = 0x7FFFFFFF}), InflateText()},
      {"negative packed size", MakeImageFile(body, {.compressedSize = -1}), InflateText()},
      {"truncated stream",
       [&] {
         ByteWriter w;
         // The packed size is the word at offset 12. The first 12 bytes are copied, that word is
         // written anew as three less, and the stream follows from offset 16. The size then agrees
         // with the shortened file, so the failure comes from the stream itself and not from the
         // size, which has its own case above.
         w.Raw(truncatedStream.data(), 12)
             .I32(packed - 3)
             .Raw(truncatedStream.data() + 16, truncatedStream.size() - 16);
         return w.Take();
       }(),
       InflateText()},
  };
  for (const auto& c : cases) {
    CWexFile image;
    EXPECT_FALSE(LoadFile(image, c.file)) << c.what;
    EXPECT_EQ(image.ErrorMessage(), c.message) << c.what;
  }
}

TEST(WexHeader, IgnoresByteThreeAndAcceptsAnEmptyBody)
{
  // One object serves both loads. After the empty body the main function reads -1 and the game
  // version 100, the values that stand when no chunk sets them.
  CWexFile image;
  EXPECT_TRUE(LoadFile(image, MakeImageFile(VersionBody(8), {.spare = 0xAB}))) << image.ErrorMessage();
  EXPECT_TRUE(LoadBody(image, {})) << image.ErrorMessage();
  EXPECT_EQ(image.MainFunction(), -1);
  EXPECT_EQ(image.GameVersion(), 100);
}

TEST(WexHeader, MissingFileHasTheReadText)
{
  CWexFile image;
  // The message shows the whole path as given, not just the file name.
  EXPECT_FALSE(image.Load("/nonexistent/folder/code.wex"));
  EXPECT_EQ(image.ErrorMessage(),
            korv43vm::wexmsg::Format(common::SJIS("Ｗｅｘファイル【 %s 】\nの読み込みに失敗しました"),
                                     "/nonexistent/folder/code.wex"));
}

TEST(WexChunks, TagAndVersionFailures)
{
  struct Case {
    const char* what;
    Bytes body;
    std::string message;
  };
  // A full version chunk and then two of a tag's four bytes, so the loader is past a good chunk
  // when the body ends.
  ByteWriter partialTag;
  ChunkVersion(partialTag, 8);
  partialTag.Raw("VE", 2);
  ByteWriter unknown;
  unknown.Chunk("ABCD", {1, 2, 3, 4});
  // One initial value for global 0 with type 13, and nothing after the type. The expected text
  // still names the type, so it has to be refused before the missing value is read.
  ByteWriter badType;
  badType.Tag("GSET").I32(1).I32(0).I32(13);
  const Case cases[] = {
      {"body ends inside a tag", partialTag.Take(), ChunkText()},
      {"unknown tag", unknown.Take(),
       korv43vm::wexmsg::Format(common::SJIS("Ｗｅｘファイル【 %s 】の中に解析不能なチャンク【 %s 】が現れました"),
                                "code.wex", "ABCD")},
      {"version 7", VersionBody(7),
       korv43vm::wexmsg::Format(common::SJIS("このWEXファイルのバージョン【 %d 】は対応していません"), 7)},
      {"version 9", VersionBody(9),
       korv43vm::wexmsg::Format(common::SJIS("このWEXファイルのバージョン【 %d 】は対応していません"), 9)},
      {"initial value of a struct type", badType.Take(),
       korv43vm::wexmsg::Format(common::SJIS("グローバル変数初期化情報内に無効な型【 %d 】が現れました"), 13)},
  };
  for (const auto& c : cases) {
    CWexFile image;
    EXPECT_FALSE(LoadBody(image, c.body)) << c.what;
    EXPECT_EQ(image.ErrorMessage(), c.message) << c.what;
  }
}

// These failures leave the message empty, so a caller has to go by the returned false and not by
// the text.
TEST(WexChunks, ChunksRunningPastTheEndFailWithoutText)
{
  std::vector<std::pair<const char*, Bytes>> cases;
  auto add = [&](const char* what, auto build) {
    ByteWriter w;
    build(w);
    cases.emplace_back(what, w.Take());
  };
  add("MSG1 second word not 0", [](ByteWriter& w) { ChunkMessages(w, {"a"}, 1); });
  // States 100 bytes but holds 3.
  add("CODE longer than the body", [](ByteWriter& w) { w.Tag("CODE").I32(100).Raw("abc", 3); });
  add("CODE negative length", [](ByteWriter& w) { w.Tag("CODE").I32(-5); });
  add("STR0 text without NUL", [](ByteWriter& w) { w.Tag("STR0").I32(1).Raw("abc", 3); });
  add("STR0 huge count", [](ByteWriter& w) { w.Tag("STR0").I32(0x7FFFFFFF).Text("a"); });
  add("MAIN without value", [](ByteWriter& w) { w.Tag("MAIN").Raw("\1\0", 2); });
  add("HLL0 huge function count", [](ByteWriter& w) { w.Tag("HLL0").I32(1).Text("Math").I32(0x10000000); });
  // One switch of kind 2 with default -1, whose case count is far beyond what the body holds.
  add("SWI0 huge case count", [](ByteWriter& w) { w.Tag("SWI0").I32(1).I32(2).I32(-1).I32(0x7FFFFFFF); });
  add("MSG1 negative length", [](ByteWriter& w) { w.Tag("MSG1").I32(1).I32(0).I32(-1); });
  for (const auto& [what, body] : cases) {
    CWexFile image;
    EXPECT_FALSE(LoadBody(image, body)) << what;
    EXPECT_EQ(image.ErrorMessage(), "") << what;
  }
}

// Offsets count from the start of the unpacked body. A missing value is reported where it should
// begin: MAIN's at 4, right after the tag. A count that is too large is reported just behind
// itself: STR0's count lies at 4 and gives 8, and the switch case count lies at 16, after the tag
// and three words, and gives 20.
TEST(WexChunks, ReadFailuresNameTheFieldAndItsOffsetInTheBody)
{
  struct Case {
    const char* what;
    Bytes body;
    const char* field;
    size_t offset;
  };
  auto body = [](auto build) {
    ByteWriter w;
    build(w);
    return w.Take();
  };
  const Case cases[] = {
      {"body ends inside a tag", body([](ByteWriter& w) {
         ChunkVersion(w, 8);
         w.Raw("VE", 2);
       }),
       "chunk tag", 8},
      {"CODE longer than the body", body([](ByteWriter& w) { w.Tag("CODE").I32(100).Raw("abc", 3); }), "CODE bytes", 8},
      {"STR0 text without NUL", body([](ByteWriter& w) { w.Tag("STR0").I32(1).Raw("abc", 3); }), "text", 8},
      {"STR0 huge count", body([](ByteWriter& w) { w.Tag("STR0").I32(0x7FFFFFFF).Text("a"); }), "STR0 count", 8},
      {"MAIN without value", body([](ByteWriter& w) { w.Tag("MAIN").Raw("\1\0", 2); }), "MAIN function", 4},
      {"SWI0 huge case count", body([](ByteWriter& w) { w.Tag("SWI0").I32(1).I32(2).I32(-1).I32(0x7FFFFFFF); }),
       "switch case count", 20},
  };
  for (const auto& c : cases) {
    CWexFile image;
    EXPECT_FALSE(LoadBody(image, c.body)) << c.what;
    // The source is the name given to the load, so an error can be traced to its file.
    EXPECT_EQ(image.BodyReadError().source, "code.wex") << c.what;
    EXPECT_EQ(image.BodyReadError().field, c.field) << c.what;
    EXPECT_EQ(image.BodyReadError().offset, c.offset) << c.what;
  }
  CWexFile image;
  ASSERT_TRUE(LoadBody(image, VersionBody(8)));
  // A load that succeeds leaves the error's field empty.
  EXPECT_EQ(image.BodyReadError().field, "");
}

TEST(WexChunks, TruncatedFunctionRecordRejectsTheImage)
{
  FunctionRecord f;
  f.name = "main";
  // The second variable has a text default, so the cuts below also fall inside a default value.
  f.variables = {{.name = "a", .type = 10}, {.name = "b", .type = 12, .hasDefault = true, .textValue = "text"}};
  ByteWriter whole;
  WriteFunction(whole, f);
  const Bytes record = whole.Take();
  // Every cut inside the record, including inside the variables and their defaults.
  for (size_t cut = 0; cut < record.size(); ++cut) {
    ByteWriter w;
    // The count still promises one function while only the first `cut` bytes of its record follow.
    w.Tag("FUNC").I32(1).Raw(record.data(), cut);
    CWexFile image;
    EXPECT_FALSE(LoadBody(image, w.Data())) << cut;
    // Unlike the chunks above that run past the end with no text, a function record cut short
    // gives the chunk text.
    EXPECT_EQ(image.ErrorMessage(), ChunkText()) << cut;
    int32_t number = -1;
    EXPECT_FALSE(image.GetFunctionNumber("main", &number)) << cut;  // a record cut short is not named
  }
  ByteWriter w;
  // The same record uncut loads, which shows that the failures above come from the cuts alone.
  w.Tag("FUNC").I32(1).Raw(record);
  CWexFile image;
  EXPECT_TRUE(LoadBody(image, w.Data())) << image.ErrorMessage();
  ASSERT_EQ(image.Functions().size(), 1u);
  EXPECT_EQ(image.Functions()[0].variables[1].TextValue(), "text");
  int32_t number = -1;
  EXPECT_TRUE(image.GetFunctionNumber("main", &number));
}
