// Group files: the layout and header offsets, what is saved for each kind of value, the
// name-matching load across program changes, the log text and hostile files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "foundation/common/sjis.h"
#include "platform/window/message_box.h"
#include "services/usernotice/user_notices.h"
#include "tests/platform/fs/failing_writes.h"
#include "testsupport/fakes/group_fixture.h"
#include "testsupport/fakes/group_writer.h"
#include "vm/machine/notices.h"
#include "vm/memory/memory_file_compress.h"
#include "vm/save/group_image.h"
#include "vm/save/group_loader.h"
#include "vm/save/group_saver.h"

namespace {

using namespace korv43vm;
using testsupport::fakes::Program;
using testsupport::fakes::Var;
namespace gf = korv43vm::groupfile;

// Checks that group data survives a trip through the saver and the loader, and that bad input is
// refused. Most tests declare globals, call Start, fill slots, turn the program into a byte image
// with the fixture's Save and read it back with Load, often changing the slots in between so that
// a restored value can be told from an untouched one. Layout tests look into the image, as raw
// ints or parsed by ReadImage. Several tests of failures also compare the message texts that the
// fixture's sink has recorded.
const std::string kKey = "KEY";

class GroupFileTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(compress.Init()); }

  // Expects success, so tests of a failing save call CGlobalSaver themselves. The count starts at
  // -1 to show up a saver that doesn't set it.
  std::vector<uint8_t> Save(Program& p, const std::string& group = "", bool byGroup = false, int32_t* count = nullptr)
  {
    CGlobalSaver saver(compress);
    saver.SetGroupName(group);
    saver.SetByGroup(byGroup);
    std::vector<uint8_t> image;
    int32_t n = -1;
    EXPECT_TRUE(saver.SaveToMemory(kKey, image, n, p.View(), p.pages));
    if (count) *count = n;
    return image;
  }
  // Returns the loader's result unchecked, so it serves good and bad images alike; `f.sav` is the
  // name that the expected messages quote.
  bool Load(Program& p, const std::vector<uint8_t>& image, int32_t& count, const std::string& group = "")
  {
    CGlobalLoader loader(compress);
    loader.SetGroupName(group);
    return loader.LoadFromMemory(kKey, image.data(), image.size(), "f.sav", count, p.View(), p.pages);
  }
  std::vector<std::string> Shown() const
  {
    std::vector<std::string> out;
    for (const auto& r : sink.shown) out.push_back(r.text);
    return out;
  }

  CMemoryFileCompress compress;
  // Declared before the scope that points at it: members are destroyed in reverse order, so the
  // sink outlives that scope.
  platform::window::RecordingMessageBoxSink sink;
  platform::window::ScopedMessageBoxSink scoped{&sink};
  korv43vm::notices::CScope notices{&usernotice::UserNotices()};
};

// The globals of the struct test: a struct with an int, a string, an int array and a
// nested struct.
void DeclareRich(Program& p)
{
  CStruct inner;
  inner.name = "Inner";
  static const CVariable kInner[] = {Var("x", 10)};
  inner.members = kInner;
  CStruct outer;
  outer.name = "Outer";
  static const CVariable kOuter[] = {Var("a", 10), Var("s", 12), Var("list", 14), Var("in", 13, 0)};
  outer.members = kOuter;
  // The order matters: `in` refers to struct 0 and `o` to struct 1 by their index here.
  p.structs = {inner, outer};
  p.globals = {Var("i", 10),    Var("f", 11),    Var("b", 47),     Var("s", 12), Var("empty", 12),
               Var("o", 13, 1), Var("grid", 14), Var("names", 16), Var("d", 63), Var("r", 18)};
}

TEST_F(GroupFileTest, HeaderOffsetsPointAtEverySection)
{
  Program p;
  DeclareRich(p);
  p.Start();
  p.SetSlot("i", 42);
  p.pages.GetPage(p.Slot("s"))->SetString("hello");
  std::vector<uint8_t> image = Save(p);

  testsupport::fakes::ImageView v(image, kKey);
  // The header is 16 ints, 64 bytes, placed after the key and one more byte. Field n therefore
  // lies at 4 + 4 * n for the three-letter key, and the group name follows at 4 + 64 = 68.
  EXPECT_EQ(v.Field(0), 1000);
  EXPECT_EQ(v.Field(1), 8);
  EXPECT_EQ(v.Field(2), 64);
  EXPECT_EQ(v.Field(3), 10);  // globals of the program
  EXPECT_EQ(v.Field(14), int32_t(image.size()));
  EXPECT_EQ(v.Field(15), 0);
  EXPECT_EQ(v.TextAt(kKey.size() + 1 + 64), "");  // group name
  // Struct records begin with the root: type -1, one entry per global.
  EXPECT_EQ(v.IntAt(v.Field(4)), -1);
  EXPECT_EQ(v.IntAt(v.Field(4) + 4), 10);
  // The first global record: type 10, value 42, name "i".
  EXPECT_EQ(v.IntAt(v.Field(6)), 10);
  // A global record is the type, the value and then the name, at offsets 0, 4 and 8.
  EXPECT_EQ(v.IntAt(v.Field(6) + 4), 42);
  EXPECT_EQ(v.TextAt(v.Field(6) + 8), "i");
  EXPECT_EQ(v.TextAt(v.Field(8)), "hello");
  EXPECT_EQ(v.Field(7), 10);
  EXPECT_EQ(v.Field(5), 3);  // root, the nested struct, the outer struct

  gf::GroupImage parsed;
  ASSERT_EQ(gf::ReadImage(image.data(), image.size(), kKey, parsed), gf::ParseResult::kOk);
  std::map<std::string, gf::GlobalRecord> byName;
  for (const auto& g : parsed.globals) byName[g.name] = g;
  // An empty string is recorded by this marker; the by-name test checks that loading an empty
  // string clears old text.
  EXPECT_EQ(byName["empty"].value, 0x7FFFFFFF);
  EXPECT_EQ(byName["d"].value, 0);
  EXPECT_EQ(byName["r"].value, -1);
  // The struct's member array was converted first; an unallocated array still gets a record.
  EXPECT_EQ(byName["grid"].value, 1);
  // Array 0 is the member `list`, so `grid` is array 1; -1 dimensions mark it as unallocated.
  EXPECT_EQ(parsed.arrays[1].dims, -1);
  // The nested struct's record precedes the outer one; types ascend by struct number.
  ASSERT_EQ(parsed.types.size(), 2u);
  EXPECT_EQ(parsed.types[0].name, "Inner");
  EXPECT_EQ(parsed.structs[1].type, 0);
  EXPECT_EQ(parsed.structs[2].type, 1);
  // The value of a struct global is its index in `structs`, where 0 is the root, 1 the Inner and 2
  // the Outer.
  EXPECT_EQ(byName["o"].value, 2);
}

TEST_F(GroupFileTest, GroupSelectionAndNameMismatch)
{
  Program p;
  p.groups = {"endings", "options"};
  // The last argument is the index into `groups`; `loose` has none.
  p.globals = {Var("seen", 10, -1, 0), Var("volume", 10, -1, 1), Var("loose", 10)};
  p.Start();
  p.SetSlot("seen", 5);
  p.SetSlot("volume", 6);

  int32_t count = -1;
  std::vector<uint8_t> endings = Save(p, "endings", true, &count);
  EXPECT_EQ(count, 1);
  Save(p, "absent", true, &count);
  EXPECT_EQ(count, 0);
  // An empty name selects nothing when saving by group, not even the ungrouped `loose`. The image
  // is still valid and holds a root record without values.
  std::vector<uint8_t> nothing = Save(p, "", true, &count);
  EXPECT_EQ(count, 0);
  gf::GroupImage parsed;
  ASSERT_EQ(gf::ReadImage(nothing.data(), nothing.size(), kKey, parsed), gf::ParseResult::kOk);
  ASSERT_EQ(parsed.structs.size(), 1u);
  EXPECT_TRUE(parsed.structs[0].values.empty());
  // Without byGroup the name doesn't filter: all three globals are saved.
  Save(p, "endings", false, &count);
  EXPECT_EQ(count, 3);

  p.SetSlot("seen", 0);
  p.SetSlot("volume", 0);
  // Asking for another group isn't an error: the load succeeds, counts 0 and leaves the slots as
  // they are.
  EXPECT_TRUE(Load(p, endings, count, "options"));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(p.Slot("seen"), 0);
  EXPECT_TRUE(Load(p, endings, count, ""));  // an empty request takes any group
  EXPECT_EQ(count, 1);
  EXPECT_EQ(p.Slot("seen"), 5);
  EXPECT_EQ(p.Slot("volume"), 0);
}

TEST_F(GroupFileTest, ValuesComeBackIntoANewBuildByName)
{
  Program old;
  DeclareRich(old);
  old.globals.push_back(Var("renamed", 10));
  old.globals.push_back(Var("retyped", 10));
  old.Start();
  old.SetSlot("i", 7);
  float f = 2.5f;
  // Slots hold int32 values, so a float goes in as its bit pattern, copied by memcpy because an
  // assignment would convert the number.
  int32_t bits;
  std::memcpy(&bits, &f, 4);
  old.SetSlot("f", bits);
  old.SetSlot("b", 1);
  old.SetSlot("renamed", 11);
  old.SetSlot("retyped", 12);
  old.pages.GetPage(old.Slot("s"))->SetString("text");
  old.pages.GetPage(old.Slot("empty"))->SetString("");
  CPage* o = old.PageOf("o");
  // Outer's slots follow its member order: 0 is `a`, 1 `s`, 2 `list`, 3 `in`. The last three hold
  // page numbers, so their contents are reached through a second lookup.
  o->SetSlot(0, 9);
  old.pages.GetPage(old.SlotOf(old.Slot("o"), 1))->SetString("member");
  int32_t three = 3;
  old.pages.GetPage(old.SlotOf(old.Slot("o"), 2))->AllocArray(1, &three, false);
  old.pages.SetSlot(old.SlotOf(old.Slot("o"), 2), 2, 33);
  old.pages.SetSlot(old.SlotOf(old.Slot("o"), 3), 0, 44);
  int32_t two = 2;
  old.PageOf("names")->AllocArray(1, &two, false);
  old.pages.GetPage(old.SlotOf(old.Slot("names"), 1))->SetString("second");
  std::vector<uint8_t> image = Save(old);

  // The new build reorders globals, renames one, retypes one and adds a struct member.
  Program now;
  DeclareRich(now);
  // `added` comes first, which moves each old member up by one slot, `a` from 0 to 1 and `in` from
  // 3 to 4, so a load by position would be caught.
  static const CVariable kOuterAdded[] = {Var("added", 10), Var("a", 10), Var("s", 12), Var("list", 14),
                                          Var("in", 13, 0)};
  now.structs[1].members = kOuterAdded;
  std::reverse(now.globals.begin(), now.globals.end());
  now.globals.push_back(Var("newName", 10));
  now.globals.push_back(Var("retyped", 11));
  now.Start();
  // Marker values in the globals without a match, by name or by type, that the load must leave
  // alone.
  now.SetSlot("newName", -1);
  now.SetSlot("retyped", -2);
  now.pages.GetPage(now.Slot("empty"))->SetString("was set");
  now.pages.SetSlot(now.Slot("o"), 0, 123);  // the added member

  int32_t count = -1;
  ASSERT_TRUE(Load(now, image, count));
  // Twelve globals were saved; `renamed` finds no such name and `retyped` no such type, which
  // leaves 10.
  EXPECT_EQ(count, 10);
  EXPECT_EQ(now.Slot("i"), 7);
  EXPECT_EQ(now.Slot("f"), bits);
  EXPECT_EQ(now.Slot("b"), 1);
  EXPECT_EQ(now.Slot("newName"), -1);
  EXPECT_EQ(now.Slot("retyped"), -2);
  EXPECT_EQ(now.Text(now.Slot("s")), "text");
  EXPECT_EQ(now.Text(now.Slot("empty")), "");
  const int32_t no = now.Slot("o");
  // A member that the file doesn't know keeps its value instead of being zeroed.
  EXPECT_EQ(now.SlotOf(no, 0), 123);
  EXPECT_EQ(now.SlotOf(no, 1), 9);
  EXPECT_EQ(now.Text(now.SlotOf(no, 2)), "member");
  EXPECT_EQ(now.pages.GetPage(now.SlotOf(no, 3))->GetElementCount(), 3);
  EXPECT_EQ(now.SlotOf(now.SlotOf(no, 3), 2), 33);
  EXPECT_EQ(now.SlotOf(now.SlotOf(no, 4), 0), 44);
  ASSERT_EQ(now.PageOf("names")->GetElementCount(), 2);
  EXPECT_EQ(now.Text(now.SlotOf(now.Slot("names"), 0)), "");
  EXPECT_EQ(now.Text(now.SlotOf(now.Slot("names"), 1)), "second");
}

TEST_F(GroupFileTest, UnevenArraysComeBackAsSaved)
{
  struct Case {
    std::vector<int32_t> rows;
  };
  // Longest row last, longest first, an empty row, and equal rows.
  for (const Case& c : {Case{{3, 5}}, Case{{5, 3}}, Case{{0, 4, 1}}, Case{{2, 2}}}) {
    Program p;
    p.globals = {Var("grid", 14)};
    p.Start();
    p.SetRows(p.Slot("grid"), c.rows);
    std::vector<uint8_t> image = Save(p);
    // Shrinks the array first, so that the row lengths can come only from the image.
    p.SetRows(p.Slot("grid"), {1});
    int32_t count = 0;
    ASSERT_TRUE(Load(p, image, count)) << c.rows[0];
    ASSERT_EQ(p.Rows(p.Slot("grid")), c.rows);
    // SetRows fills cell j of row i with 100 * i + j, so cell 4 of row 1 in {3, 5} must come back
    // as 104.
    for (size_t i = 0; i < c.rows.size(); ++i)
      for (int32_t j = 0; j < c.rows[i]; ++j)
        EXPECT_EQ(p.SlotOf(p.SlotOf(p.Slot("grid"), int32_t(i)), j), 100 * int32_t(i) + j);
  }
}

TEST_F(GroupFileTest, UnevenMiddleLevelsUseTheShapeSection)
{
  Program p;
  p.globals = {Var("cube", 14)};
  p.Start();
  const int32_t cube = p.Slot("cube");
  // Sizes run from the innermost level outwards: this makes two outer entries and leaves the inner
  // levels to be allocated below, each with its own size.
  int32_t top[3] = {0, 0, 2};
  p.pages.GetPage(cube)->AllocArray(3, top, false);
  const int32_t middles[2] = {1, 3};
  int32_t value = 0;
  for (int32_t i = 0; i < 2; ++i) {
    const int32_t mid = p.SlotOf(cube, i);
    int32_t sizes[2] = {0, middles[i]};
    p.pages.GetPage(mid)->AllocArray(2, sizes, false);
    for (int32_t j = 0; j < middles[i]; ++j) {
      // Leaf j has j + 1 cells, numbered on across the cube: the first middle gets 1, the second
      // gets 2, then 3 and 4, then 5, 6 and 7.
      int32_t n = j + 1;
      p.pages.GetPage(p.SlotOf(mid, j))->AllocArray(1, &n, false);
      for (int32_t k = 0; k < n; ++k) p.pages.SetSlot(p.SlotOf(mid, j), k, ++value);
    }
  }
  std::vector<uint8_t> image = Save(p);
  gf::GroupImage parsed;
  ASSERT_EQ(gf::ReadImage(image.data(), image.size(), kKey, parsed), gf::ParseResult::kOk);
  // The shape lists the real counts, 2 outer entries and then 1 and 3 rows; the sizes hold the
  // largest count of each level, innermost first.
  EXPECT_EQ(parsed.arrays[0].shape, (std::vector<int32_t>{2, 1, 3}));
  EXPECT_EQ(parsed.arrays[0].sizes, (std::vector<int32_t>{3, 3, 2}));

  p.pages.GetPage(cube)->FreeArray();
  int32_t count = 0;
  ASSERT_TRUE(Load(p, image, count));
  EXPECT_EQ(p.Rows(p.SlotOf(cube, 0)), (std::vector<int32_t>{1}));
  EXPECT_EQ(p.Rows(p.SlotOf(cube, 1)), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(p.SlotOf(p.SlotOf(p.SlotOf(cube, 1), 2), 2), 7);

  // The stored sizes alone (3 rows in each middle level) ask for more leaves than were
  // saved: without the section the load fails instead of inventing data.
  std::vector<uint8_t> plain = testsupport::fakes::WithoutShapes(image, kKey);
  // Two middles of 3 rows would need 6 leaves, and 1 + 3 = 4 were saved.
  EXPECT_FALSE(Load(p, plain, count));
}

TEST_F(GroupFileTest, LogTextIsWrittenOnceAndFollowsTheData)
{
  Program p;
  p.globals = {Var("i", 10)};
  p.Start();
  std::vector<uint8_t> image = Save(p);
  std::string text;
  // An image without a log is a success with empty text, not a failure.
  EXPECT_TRUE(CGlobalLoader::ReadLogFromImage(kKey, image.data(), image.size(), "f.sav", text));
  EXPECT_EQ(text, "");

  ASSERT_TRUE(CGlobalSaver::WriteLogToImage(kKey, image, "cleared", "f.sav"));
  EXPECT_TRUE(CGlobalLoader::ReadLogFromImage(kKey, image.data(), image.size(), "f.sav", text));
  EXPECT_EQ(text, "cleared");
  const std::vector<uint8_t> withLog = image;
  EXPECT_FALSE(CGlobalSaver::WriteLogToImage(kKey, image, "again", "f.sav"));
  EXPECT_EQ(image, withLog);
  // The image already has a log, yet the message is the one for empty text, so that check has to
  // come first.
  EXPECT_FALSE(CGlobalSaver::WriteLogToImage(kKey, image, "", "f.sav"));
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         testsupport::fakes::Sjis("セーブファイル【 f.sav 】には既にログが書き込まれています"),
                         testsupport::fakes::Sjis("セーブファイル【 f.sav 】に書き込むログか空です")}));
  int32_t count = 0;
  EXPECT_TRUE(Load(p, image, count));  // the log does not disturb the data
  EXPECT_EQ(count, 1);

  // Version 7: loads, has no log and takes none.
  std::vector<uint8_t> v7 = testsupport::fakes::AsVersion7(Save(p), kKey);
  text = "x";
  EXPECT_TRUE(CGlobalLoader::ReadLogFromImage(kKey, v7.data(), v7.size(), "f.sav", text));
  EXPECT_EQ(text, "");
  p.SetSlot("i", 99);
  EXPECT_TRUE(Load(p, v7, count));
  EXPECT_EQ(p.Slot("i"), 0);
  sink.shown.clear();
  EXPECT_FALSE(CGlobalSaver::WriteLogToImage(kKey, v7, "t", "f.sav"));
  EXPECT_EQ(Shown(), std::vector<std::string>{
                         testsupport::fakes::Sjis("このセーブデータのバージョン【 7 】はログ書き込み未対応です")});
}

TEST_F(GroupFileTest, WrongKeyAndVersionAreReported)
{
  Program p;
  p.globals = {Var("i", 10)};
  p.Start();
  std::vector<uint8_t> image = Save(p);
  CGlobalLoader loader(compress);
  int32_t count = -1;
  EXPECT_FALSE(loader.LoadFromMemory("OTHER", image.data(), image.size(), "f.sav", count, p.View(), p.pages));
  EXPECT_EQ(count, 0);
  std::vector<uint8_t> v9 = image;
  // The version is header field 1, at 3 + 1 + 4 = 8.
  testsupport::fakes::PutInt(v9, kKey.size() + 1 + 4, 9);
  EXPECT_FALSE(Load(p, v9, count));
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         testsupport::fakes::Sjis("セーブファイル【 f.sav 】の読み込みに失敗しました\nキーが違います"),
                         testsupport::fakes::Sjis("このセーブデータのバージョン【 9 】は未対応です")}));
}

TEST_F(GroupFileTest, DamagedFilesFailBeforeAnyGlobalChanges)
{
  Program p;
  DeclareRich(p);
  p.Start();
  p.SetSlot("i", 1);
  p.SetRows(p.Slot("grid"), {2, 3});
  std::vector<uint8_t> image = Save(p);
  // Changed after saving: if a damaged image were applied even in part, `i` could go back to 1.
  p.SetSlot("i", 2);

  int32_t count = -1;
  // Tries every proper prefix, from zero bytes to one byte short, so cuts fall inside the key and
  // the header as well as the data.
  for (size_t n = 0; n < image.size(); ++n) {
    std::vector<uint8_t> cut(image.begin(), image.begin() + std::ptrdiff_t(n));
    EXPECT_FALSE(Load(p, cut, count)) << n;
    EXPECT_EQ(count, 0);
  }
  EXPECT_EQ(p.Slot("i"), 2);

  testsupport::fakes::ImageView v(image, kKey);
  const size_t fieldAt = kKey.size() + 1;
  // Counts no file can hold, negative counts, and an array record whose leaf count is huge.
  const std::vector<std::pair<size_t, int32_t>> damage = {
      {fieldAt + 4 * 5, -1},          {fieldAt + 4 * 7, 0x10000000}, {fieldAt + 4 * 9, -5},
      {fieldAt + 4 * 11, 0x7FFFFFFF}, {fieldAt + 4 * 13, -1},        {size_t(v.Field(4)) + 4, 0x40000000},
  };
  for (const auto& [at, value] : damage) {
    std::vector<uint8_t> bad = image;
    testsupport::fakes::PutInt(bad, at, value);
    EXPECT_FALSE(Load(p, bad, count)) << at;
    EXPECT_EQ(p.Slot("i"), 2) << at;
  }
  // Damage is signalled by the return value alone, even when the cut falls within the key, whereas
  // a wrong key or version shows a message.
  EXPECT_TRUE(Shown().empty());
}

TEST_F(GroupFileTest, SavesAndLoadsThroughCompressedFiles)
{
  const auto dir = std::filesystem::temp_directory_path() /
                   ("groups_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "group.sav").string();
  Program p;
  p.globals = {Var("i", 10)};
  p.Start();
  p.SetSlot("i", 77);
  CGlobalSaver saver(compress);
  int32_t count = -1;
  ASSERT_TRUE(saver.Save(kKey, path, count, p.View(), p.pages));
  EXPECT_EQ(count, 1);
  ASSERT_TRUE(saver.WriteLog(kKey, path, "log"));
  p.SetSlot("i", 0);
  CGlobalLoader loader(compress);
  ASSERT_TRUE(loader.Load(kKey, path, count, p.View(), p.pages));
  EXPECT_EQ(p.Slot("i"), 77);
  std::string text;
  ASSERT_TRUE(loader.ReadLog(kKey, path, text));
  EXPECT_EQ(text, "log");
  // Loading a missing file fails without a message, while reading its log shows one.
  EXPECT_FALSE(loader.Load(kKey, (dir / "missing.sav").string(), count, p.View(), p.pages));
  EXPECT_TRUE(sink.shown.empty());
  EXPECT_FALSE(loader.ReadLog(kKey, (dir / "missing.sav").string(), text));
  EXPECT_EQ(sink.shown.size(), 1u);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST_F(GroupFileTest, AFailedWriteKeepsThePreviousGroupFile)
{
  const auto dir = std::filesystem::temp_directory_path() /
                   ("groups_fail_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "group.sav").string();
  Program p;
  p.globals = {Var("i", 10)};
  p.Start();
  p.SetSlot("i", 77);
  CGlobalSaver saver(compress);
  int32_t count = -1;
  ASSERT_TRUE(saver.Save(kKey, path, count, p.View(), p.pages));
  auto bytes = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string saved = bytes();
  p.SetSlot("i", 5);
  {
    // Save and WriteLog each have one write fail while this object lives; the scope ends before
    // the load.
    FailingWrites failing;
    EXPECT_FALSE(saver.Save(kKey, path, count, p.View(), p.pages));
    EXPECT_FALSE(saver.WriteLog(kKey, path, "log"));
    EXPECT_EQ(failing.Failures(), 2);
  }
  EXPECT_EQ(bytes(), saved);
  EXPECT_EQ(Shown(), std::vector<std::string>{common::SJIS("セーブファイル【 ") + path +
                                              common::SJIS(" 】の上書きに失敗しました")});
  CGlobalLoader loader(compress);
  ASSERT_TRUE(loader.Load(kKey, path, count, p.View(), p.pages));
  EXPECT_EQ(p.Slot("i"), 77);
  std::filesystem::remove_all(dir);
}

TEST_F(GroupFileTest, ASaveFailsOnBrokenPagesWithACountOfZero)
{
  Program p;
  DeclareRich(p);
  p.Start();
  const int32_t o = p.Slot("o");
  const int32_t inner = p.SlotOf(o, 3);
  CGlobalSaver saver(compress);
  std::vector<uint8_t> image;
  int32_t count = -1;
  // A struct that holds itself, and a string global naming no page.
  p.pages.SetSlot(o, 3, o);
  EXPECT_FALSE(saver.SaveToMemory(kKey, image, count, p.View(), p.pages));
  EXPECT_EQ(count, 0);
  p.pages.SetSlot(o, 3, inner);
  const int32_t s = p.Slot("s");
  p.SetSlot("s", 999999);
  count = -1;
  EXPECT_FALSE(saver.SaveToMemory(kKey, image, count, p.View(), p.pages));
  EXPECT_EQ(count, 0);
  p.SetSlot("s", s);
  // With both slots repaired the same saver object succeeds, so a failed save leaves nothing
  // behind that blocks the next one.
  EXPECT_TRUE(saver.SaveToMemory(kKey, image, count, p.View(), p.pages));
}

}  // namespace
