// Common save data: typed values, the "CSD" file, and damaged files that must leave the
// values as they were.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "foundation/common/sjis.h"
#include "shell/commonsystemdata/common_system_data.h"
#include "shell/components/shell_components.h"
#include "tests/shell/support/shell_test_support.h"
#include "testsupport/writers/store_files.h"

namespace {

using commonsystemdata::CCommonSystemData;
using shell_test::NoticeRecorder;
using shell_test::TempFolder;
using testsupport::writers::Bytes;
using testsupport::writers::CsdBlock;
using testsupport::writers::CsdFile;

std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Copies the four bytes out with memcpy, because the offset into the string need not be aligned
// for an int32_t. The caller must make sure that offset + 4 lies within the string.
int32_t IntAt(const std::string& bytes, size_t offset)
{
  int32_t v = 0;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

// The block a file holds, inflated with zlib itself.
Bytes Block(const std::string& file)
{
  // The header gives the inflated size at offset 8 and the compressed size at offset 12; the zlib
  // stream starts at 16.
  Bytes out(size_t(IntAt(file, 8)));
  uLongf size = uLongf(out.size());
  // A helper that returns a value can't use ASSERT, so a failed inflate is recorded and the buffer
  // is still returned at its full size.
  EXPECT_EQ(uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(file.data()) + 16, uLong(IntAt(file, 12))),
            Z_OK);
  return out;
}

TEST(CommonSaveData, ANameKeepsItsFirstType)
{
  CCommonSystemData data;
  ASSERT_TRUE(data.SetInt("n", 3));
  // Each setter of another type is refused, while a second SetInt below replaces 3 with 4.
  EXPECT_FALSE(data.SetFloat("n", 1.0f));
  EXPECT_FALSE(data.SetString("n", "x"));
  EXPECT_FALSE(data.SetBool("n", true));
  ASSERT_TRUE(data.SetInt("n", 4));
  int32_t i = 0;
  // These starting values are checked again at the end, to show that a getter that fails leaves
  // its output alone.
  float f = 9.0f;
  std::string s = "keep";
  bool b = true;
  EXPECT_TRUE(data.GetInt("n", i));
  EXPECT_EQ(i, 4);
  EXPECT_FALSE(data.GetFloat("n", f));
  EXPECT_FALSE(data.GetString("n", s));
  EXPECT_FALSE(data.GetBool("n", b));
  EXPECT_FALSE(data.GetInt("missing", i));
  EXPECT_EQ(f, 9.0f);
  EXPECT_EQ(s, "keep");
  EXPECT_TRUE(b);
}

TEST(CommonSaveData, SavesSortedTypedPropertiesAndReadsThemBack)
{
  TempFolder dir;
  const std::string path = dir.System("sub\\common.csd");
  const std::string japanese = common::SJIS("設定");  // lead byte above every ASCII name
  CCommonSystemData data;
  data.SetFileName(path);
  // Set in an order unlike the expected f, i, t, Japanese name, so the comparison below fails if
  // Save keeps the order of insertion.
  data.SetString(japanese, "v");
  data.SetBool("t", true);
  data.SetFloat("f", 1.5f);
  data.SetInt("i", -7);
  ASSERT_TRUE(data.Save());
  const std::string file = dir.Read("sub/common.csd");
  ASSERT_GE(file.size(), 16u);
  // The explicit length of 8 is needed because the literal holds zero bytes: the signature with
  // its zero, then version 0.
  EXPECT_EQ(file.substr(0, 8), std::string("CSD\0\0\0\0\0", 8));
  EXPECT_EQ(IntAt(file, 12), int32_t(file.size() - 16));
  float fBits = 1.5f;
  int32_t floatBits = 0;
  // The block stores a float as its raw bits in the integer field, so the expected record needs
  // the bits of 1.5f and not a converted 1.
  std::memcpy(&floatBits, &fBits, 4);
  EXPECT_EQ(Block(file), CsdBlock({{"f", 2, floatBits, ""}, {"i", 1, -7, ""}, {"t", 4, 1, ""}, {japanese, 3, 0, "v"}}));

  CCommonSystemData back;
  back.SetFileName(path);
  back.SetInt("gone", 1);
  ASSERT_TRUE(back.Load());
  int32_t gone = 0, i = 0;
  float f = 0;
  std::string s;
  bool b = false;
  EXPECT_FALSE(back.GetInt("gone", gone)) << "a load replaces every value";
  EXPECT_TRUE(back.GetInt("i", i) && back.GetFloat("f", f) && back.GetString(japanese, s) && back.GetBool("t", b));
  EXPECT_EQ(i, -7);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(s, "v");
  EXPECT_TRUE(b);
}

TEST(CommonSaveData, NoPropertiesSaveACountOfZeroThatLoadsEmpty)
{
  TempFolder dir;
  CCommonSystemData data;
  data.SetFileName(dir.System("e.csd"));
  ASSERT_TRUE(data.Save());
  // The whole block is four zero bytes, the count alone.
  EXPECT_EQ(Block(dir.Read("e.csd")), Bytes(4, 0));
  CCommonSystemData back;
  back.SetFileName(dir.System("e.csd"));
  back.SetInt("old", 1);
  EXPECT_TRUE(back.Load());
  EXPECT_TRUE(back.Properties().empty());
}

TEST(CommonSaveData, DamagedFilesLeaveTheValuesAsTheyWere)
{
  // A load that wrongly took effect would bring in "new"; the object holds only "old" beforehand.
  const Bytes block = CsdBlock({{"new", 1, 5, ""}});
  const Bytes whole = CsdFile(block);
  const struct {
    const char* what;
    Bytes bytes;
    bool result;
  } cases[] = {
      {"signature",
       [&] {
         Bytes b = whole;
         // Changes a copy, so the later cases still build on an undamaged file.
         b[0] = 'X';
         return b;
       }(),
       false},
      {"version 1", CsdFile(block, 1), false},
      {"stream cut", Bytes(whole.begin(), whole.end() - 2), false},
      {"block size larger than the stream gives", CsdFile(block, 0, int32_t(block.size()) + 1), false},
      {"block size smaller than the stream gives", CsdFile(block, 0, int32_t(block.size()) - 1), false},
      {"block size beyond any stream", CsdFile(block, 0, 0x7FFFFFFF), false},
      {"unknown type", CsdFile(CsdBlock({{"new", 1, 5, ""}, {"x", 9, 0, ""}})), false},
      {"count past the block", CsdFile(Bytes{0x10, 0, 0, 0}), false},
      {"sizes of 0", CsdFile(Bytes{}, 0, 0, 0), true},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    dir.Write("d.csd", Str(c.bytes));
    CCommonSystemData data;
    data.SetFileName(dir.System("d.csd"));
    data.SetInt("old", 1);
    NoticeRecorder notices;
    EXPECT_EQ(data.Load(), c.result) << c.what;
    // Damaged contents fail through the return value alone, with no message box.
    EXPECT_TRUE(notices.Texts().empty()) << c.what;
    int32_t v = 0;
    // This holds for the "sizes of 0" case too: that load reports success but keeps "old", whereas
    // a block with a count of zero empties the object.
    EXPECT_TRUE(data.GetInt("old", v)) << c.what;
    EXPECT_FALSE(data.GetInt("new", v)) << c.what;
  }
}

TEST(CommonSaveData, MissingEmptyAndUnwritableFiles)
{
  TempFolder dir;
  NoticeRecorder notices;
  CCommonSystemData data;
  EXPECT_TRUE(data.Save()) << "no file named";
  EXPECT_TRUE(data.Load());
  data.SetFileName(dir.System("none.csd"));
  // A missing file counts as success, but the file of zero bytes below is a failure with a notice.
  EXPECT_TRUE(data.Load());
  dir.Write("empty.csd", "");
  data.SetFileName(dir.System("empty.csd"));
  EXPECT_FALSE(data.Load());
  // A plain file stands where the path needs a folder, so the save cannot create its target.
  dir.Write("blocker", "x");
  data.SetFileName(dir.System("blocker\\c.csd"));
  EXPECT_FALSE(data.Save());
  EXPECT_EQ(notices.Texts(), (std::vector<std::string>{
                                 "セーブファイル【 " + dir.Native("empty.csd") + " 】\nの読み込みに失敗しました",
                                 "セーブファイル【 " + dir.Native("blocker\\c.csd") + " 】\nの保存に失敗しました"}));
}

TEST(CommonSaveData, ComponentRowSavesTheProcessObject)
{
  TempFolder dir;
  // Clears an object an earlier test may have left, so the save below is sure to find none; the
  // result doesn't matter here.
  components::DestroyCommonSaveData();
  EXPECT_FALSE(components::SaveCommonSaveData());
  ASSERT_TRUE(components::CreateCommonSaveData({}));
  commonsystemdata::GetCommonSystemData()->SetFileName(dir.System("p.csd"));
  commonsystemdata::GetCommonSystemData()->SetInt("a", 1);
  EXPECT_TRUE(components::SaveCommonSaveData());
  EXPECT_EQ(Block(dir.Read("p.csd")), CsdBlock({{"a", 1, 1, ""}}));
  EXPECT_TRUE(components::DestroyCommonSaveData());
}

}  // namespace
