/*
 * Damages small archives one field at a time and checks which message the archive set reports.
 * Each case starts from a sound one-entry archive or a hand-built prefix, is written as bad.opk
 * and added to a fresh set, and must give exactly one report carrying the real path. A sound file
 * under the same name must then load, which shows that a failed archive is not remembered.
 */
#include "archive_fixture.h"

#include "datafiles/opkfactory/opkfile.h"
#include "foundation/common/sjis.h"

#include <functional>

namespace opkfactory_test {
namespace {

// Stores the value low byte first, so 0x01020304 becomes 04 03 02 01. The four bytes from at on
// must already exist, since the vector is not grown.
void PutU32At(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> GoodV2() { return testsupport::archive::WriteArchiveV2({{{"a", Bytes("1")}}}); }

std::vector<uint8_t> GoodV3() { return testsupport::archive::WriteArchiveV3({{{"a", Bytes("1")}}}); }

// Takes the archive by value, so the change stays in the copy that is returned.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t at, uint32_t v)
{
  PutU32At(bytes, at, v);
  return bytes;
}

const char* const kVersionText = "OPKファイルのバージョン確認に失敗しました【%s】";
const char* const kHeaderText = "OPKファイルのヘッダ解析に失敗しました。【%s】";
const char* const kInfoText = "OPKファイルのファイルインフォ解析に失敗しました。【%s】";

// Only the template is converted to Shift-JIS; the path goes in as it is. The template must
// contain "%s", because replace throws when find has no match.
std::string Expected(const char* utf8Template, const std::string& path)
{
  std::string text = common::SJIS(utf8Template);
  text.replace(text.find("%s"), 2, path);
  return text + "\n";
}

TEST_F(ArchiveFolder, BrokenArchivesAreReportedAndNotRemembered)
{
  std::vector<uint8_t> v3Probe = Bytes("OPKH");
  for (uint8_t b : {12, 0, 0, 0, 3, 0, 0, 0}) v3Probe.push_back(b);
  v3Probe.resize(20, 'Z');  // anything after the version word still reads as version 3

  std::vector<uint8_t> v2BadZlib = GoodV2();
  v2BadZlib[45] ^= 0xFF;

  struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  } const cases[] = {
      {"short", Bytes("OPKH0000TovrArch\x02"), kVersionText},
      {"signature", Patched(GoodV2(), 0, 0x4B504F58), kVersionText},
      {"v2 version", Patched(GoodV2(), 16, 1), kVersionText},
      {"v3 probe", v3Probe, kInfoText},
      {"v2 chunk below its header", Patched(GoodV2(), 32, 15), kHeaderText},
      {"v2 chunk past the file", Patched(GoodV2(), 32, 0x7FFFFFFF), kHeaderText},
      {"v2 unpacked size", Patched(GoodV2(), 36, 0xFFFFFFF0u), kHeaderText},
      {"v2 zlib", v2BadZlib, kHeaderText},
      {"v3 empty header", Patched(GoodV3(), 4, 0), kInfoText},
      {"v3 header past the file", Patched(GoodV3(), 4, 0x10000), kInfoText},
      {"v3 char map count", Patched(GoodV3(), 12, 0x7FFFFFFF), kInfoText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The recorder lasts for the whole test, so each case needs an empty list for its count of
    // one.
    m_recorder.texts.clear();
    Put("bad.opk", c.bytes);
    auto set = common::CRef<opkfactory::COPKFile>::Adopt(new opkfactory::COPKFile());
    EXPECT_FALSE(set->AddArchive("bad"));
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0], Expected(c.message, (m_folder / "bad.opk").string()));  // the real path

    // Not remembered: once the file is sound the same name reads.
    Put("bad.opk", GoodV3());
    EXPECT_TRUE(set->AddArchive("bad"));
    EXPECT_TRUE(set->Exists("a"));
  }
}

TEST_F(ArchiveFolder, MissingArchiveIsReported)
{
  auto set = common::CRef<opkfactory::COPKFile>::Adopt(new opkfactory::COPKFile());
  // The backslash is taken as a folder separator and ".dat" gives way to ".opk", as the path in
  // the expected report shows.
  EXPECT_FALSE(set->AddArchive("sub\\none.dat"));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0],
            Expected("OPKファイルのオープンに失敗しました。【%s】", (m_folder / "sub/none.opk").string()));
  EXPECT_EQ(set->GetCount(), 0);
  // A set that never read a header counts as rebuilt.
  EXPECT_TRUE(set->IsRebuilt());
}

}  // namespace
}  // namespace opkfactory_test
