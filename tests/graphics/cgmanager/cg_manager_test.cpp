// The CG manager over a game folder written by the test: where pictures are found, the
// cache, the debug folders, start-up and the pictures' facts.
#include <algorithm>

#include "foundation/common/sjis.h"
#include "tests/graphics/cgmanager/cg_fixture.h"
#include "testsupport/writers/picture_files.h"

namespace graphics_test {
namespace {

using testsupport::archive::SEntryLayout;
using testsupport::writers::GradientPicture;
using testsupport::writers::WritePng;
using testsupport::writers::WriteQnt;

// A picture recognised by its width.
std::vector<uint8_t> Qnt(int width) { return WriteQnt(GradientPicture(width, 16)); }
std::vector<uint8_t> Png(int width) { return WritePng(GradientPicture(width, 16)); }

// Adds nothing to the fixture, but its suite name becomes part of the game folder's name.
class CGManagerTest : public CGFolder {};

TEST_F(CGManagerTest, PicturesAreLookedForInTheFirstFolderTheArchiveAndTheLastFolder)
{
  // The width tells where a picture came from: 17 the first folder, 18 the archive, 19 the last
  // folder. "on_all" exists in all three and gives 17, so the first folder wins. "off_folders"
  // lies in both folders but gives 0, because they are not searched outside debug mode.
  struct Case {
    const char* name;
    bool debug;
    bool first, archive, last;
    int width;  // 0: not found
  } cases[] = {
      {"off_all", false, true, true, true, 18},  {"off_folders", false, true, false, true, 0},
      {"on_all", true, true, true, true, 17},    {"on_archive_last", true, false, true, true, 18},
      {"on_last", true, false, false, true, 19}, {"on_none", true, false, false, false, 0},
  };
  std::vector<SEntryLayout> entries;
  for (const Case& c : cases) {
    if (c.first) WriteFile(std::string("DebugData/01_First/CG/") + c.name + ".png", Png(17));
    if (c.archive) entries.push_back({c.name, Qnt(18)});
    if (c.last) WriteFile(std::string("DebugData/02_Last/CG/") + c.name + ".png", Png(19));
  }
  // The folders and the archive are complete before the first start-up, so the cases differ only
  // in their name and the debug mode.
  WriteArchive(entries);
  for (const Case& c : cases) {
    // Set before Init, which starts the same manager again for each case.
    m_main.debugMode = c.debug;
    ASSERT_TRUE(Init());
    auto picture = Load(c.name);
    EXPECT_EQ(picture ? picture->GetWidth() : 0, c.width) << c.name;
    // The existence check must agree with what loading found, including the folders that debug
    // mode switches on or off.
    EXPECT_EQ(Manager().IsExistCG(c.name), c.width != 0) << c.name;
  }
}

TEST_F(CGManagerTest, TheCacheIsCaseSensitiveWhereTheArchiveIsNot)
{
  WriteArchive({{"BG01", Qnt(20)}});
  ASSERT_TRUE(Init());
  auto first = Load("BG01");
  ASSERT_TRUE(first);
  auto again = Load("BG01");
  EXPECT_EQ(again.Get(), first.Get());  // decoded once
  // The archive finds its entry "BG01" under this spelling too, but the cache has no picture of
  // that exact name, so a second surface is made and kept beside the first.
  auto lower = Load("bg01");
  ASSERT_TRUE(lower);
  EXPECT_NE(lower.Get(), first.Get());  // decoded a second time
  EXPECT_EQ(Manager().Cache()->Count(), 2u);
  // An extension in the asked name does not matter either: the entry is plain "BG01".
  EXPECT_TRUE(Manager().IsExistCG("bg01.qnt"));
}

TEST_F(CGManagerTest, GetCGInfoAnswersFromThePictureAndLeavesOutputsAloneWhenMissing)
{
  // Without alpha the two plane flags must differ, so an answer that mixed them up would show. The
  // depth is still 32.
  testsupport::writers::QntOptions colourOnly;
  colourOnly.alpha = false;
  WriteArchive({{"ev", WriteQnt(GradientPicture(40, 24), colourOnly)}});
  ASSERT_TRUE(Init());
  cgmanager::CGInfo info;
  ASSERT_TRUE(Manager().GetCGInfo("ev", info));
  EXPECT_EQ(info.width, 40);
  EXPECT_EQ(info.height, 24);
  EXPECT_EQ(info.bitsPerPixel, 32);
  EXPECT_TRUE(info.hasColor);
  EXPECT_FALSE(info.hasAlpha);
  // Asking for the facts loads the picture and leaves it in the cache.
  EXPECT_TRUE(Manager().Cache()->Contains("ev"));

  // Values no picture would give, and flags set to true, so that a reset to zero or false on
  // failure would be noticed.
  cgmanager::CGInfo untouched{-1, -2, -3, true, true};
  EXPECT_FALSE(Manager().GetCGInfo("nothing", untouched));
  EXPECT_EQ(untouched.width, -1);
  EXPECT_EQ(untouched.bitsPerPixel, -3);
  EXPECT_TRUE(untouched.hasColor && untouched.hasAlpha);
}

TEST_F(CGManagerTest, DebugKeysAreBareFileNamesFilesBeforeSubFoldersFirstPathWins)
{
  // Three of these files compete for nearly the same name. "pic.qnt" and "a_sub/pic.png" both have
  // the key "pic"; the file directly in the folder is entered before the one in the sub folder, so
  // 17 wins over 22. "Pic.png" differs in case and is a key of its own.
  WriteFile("DebugData/01_First/CG/pic.qnt", Qnt(17));
  WriteFile("DebugData/01_First/CG/Pic.png", Png(21));
  WriteFile("DebugData/01_First/CG/a_sub/pic.png", Png(22));
  WriteFile("DebugData/01_First/CG/a_sub/deeper/deep.png", Png(23));
  WriteFile("DebugData/01_First/CG/.hidden.png", Png(24));
  m_main.debugMode = true;
  ASSERT_TRUE(Init());
  // No archive is written, so a width of 0 means that the debug folders have no such key.
  // "pic.bmp" finds the .qnt file because the extension is dropped, "deep" is found two folders
  // down without its path, and "PIC" fails because case counts here. Files starting with a dot and
  // folder names are not keys.
  struct Case {
    const char* name;
    int width;
  } cases[] = {{"pic", 17}, {"Pic", 21}, {"pic.bmp", 17}, {"deep", 23}, {"PIC", 0}, {".hidden", 0}, {"a_sub", 0}};
  for (const Case& c : cases) {
    auto picture = Load(c.name);
    EXPECT_EQ(picture ? picture->GetWidth() : 0, c.width) << c.name;
  }
  const std::string duplicate =
      std::string(common::SJIS("デバッグＣＧフォルダ内で重複が発生しています【")) + "pic" + common::SJIS("】") + "\n";
  // Only "a_sub/pic.png" meets a key already taken, so the report must appear exactly once.
  EXPECT_EQ(std::count(m_reports.texts.begin(), m_reports.texts.end(), duplicate), 1);
}

TEST_F(CGManagerTest, AnUnreadableArchiveIsShownOnceAndAMissingOneIsNoError)
{
  // The folder has no gameCG.opk yet: start-up succeeds and shows nothing.
  ASSERT_TRUE(Init());
  EXPECT_TRUE(m_shown.empty());

  WriteFile("gameCG.opk", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'});
  // A file that is no archive does not stop start-up either, but the user is told its full path.
  ASSERT_TRUE(Init());
  const std::string expected = std::string(common::SJIS("CGOPKファイル【 ")) + (m_folder / "gameCG.opk").string() +
                               common::SJIS(" 】の読み込みに失敗しました");
  // Comparing the whole list also proves that there was one message and no more.
  EXPECT_EQ(m_shown, std::vector<std::string>{expected});
  EXPECT_FALSE(Load("anything"));
}

TEST_F(CGManagerTest, StartUpFailsWithoutAServiceAndThenLoadsNothing)
{
  // The entry is there in every case, so a failed load below comes from the failed start-up and
  // not from a missing picture.
  WriteArchive({{"bg", Qnt(16)}});
  struct Case {
    const char* name;
    // Takes one service away, from the main system or from the services passed to Init.
    void (*remove)(testsupport::fakes::EngineMainSystem&, TestCGServices&);
  } cases[] = {
      {"no ini", [](testsupport::fakes::EngineMainSystem& m, TestCGServices&) { m.withIni = false; }},
      {"no archive factory",
       [](testsupport::fakes::EngineMainSystem& m, TestCGServices&) { m.Answer(guids::IOPKFactory, nullptr); }},
      {"no decoder", [](testsupport::fakes::EngineMainSystem&, TestCGServices& s) { s.decoder.Reset(); }},
      {"no surface factory", [](testsupport::fakes::EngineMainSystem&, TestCGServices& s) { s.factory.Reset(); }},
  };
  EXPECT_FALSE(Manager().Init(nullptr, m_cg.Get(), {}));
  for (const Case& c : cases) {
    // Puts back whatever the case before removed, so that exactly one service is missing each
    // time. The successful start in between matters: the failed one after it must not leave the
    // earlier archive or pictures usable.
    m_main.withIni = true;
    m_main.Answer(guids::IOPKFactory, m_archives.Get());
    m_cg = TestCGServices();
    ASSERT_TRUE(Init());  // an earlier start-up is cleared by the next
    c.remove(m_main, m_cg);
    EXPECT_FALSE(Init()) << c.name;
    EXPECT_FALSE(Load("bg")) << c.name;
  }
}

TEST_F(CGManagerTest, FilesLoadedByPathAreDecodedButNotCached)
{
  WriteFile("loose.png", Png(30));
  ASSERT_TRUE(Init());
  // Takes a full path with its extension, and the result is owned by the caller, as with LoadCG.
  auto picture = common::CRef<ISurface>::Adopt(Manager().LoadCGFromFile(m_folder.string() + "/loose.png"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetWidth(), 30);
  EXPECT_EQ(Manager().Cache()->Count(), 0u);
  EXPECT_FALSE(Manager().LoadCGFromFile(m_folder.string() + "/missing.png"));
}

// Counts the pictures it decodes, through a decoder of its own.
struct CountingDecoder final : common::CKeptRefCount<IDecodeCG> {
  ICGSurface* Decode(const void* bytes, int size) override
  {
    // Counted before the call is passed on, so failed attempts count as well.
    ++decoded;
    return real->Decode(bytes, size);
  }
  int Detect(const void* bytes, int size) override { return real->Detect(bytes, size); }
  // Must stay declared before `real`: members are initialised in this order, and `real` borrows
  // its pointer from here without holding a reference.
  TestCGServices own;
  IDecodeCG2* real = own.decoder.Get();
  int decoded = 0;
};

TEST_F(CGManagerTest, ManagersSideBySideDecodeThroughTheirOwnDecoderAndKeepTheirOwnCache)
{
  WriteArchive({{"bg", Qnt(16)}, {"ev", Qnt(24)}});
  // Declared before the managers, and therefore destroyed after them.
  CountingDecoder firstDecoder, secondDecoder;
  const TestCGServices process;
  const auto first = common::CRef<cgmanager::CCGManager>::Adopt(new cgmanager::CCGManager());
  const auto second = common::CRef<cgmanager::CCGManager>::Adopt(new cgmanager::CCGManager());
  // The managers share the main system and the surface factory; only the decoders differ, so each
  // count belongs to one manager.
  ASSERT_TRUE(first->Init(&m_main, {&firstDecoder, process.factory.Get()}, {}));
  ASSERT_TRUE(second->Init(&m_main, {&secondDecoder, process.factory.Get()}, {}));
  // The counts add up over the steps, so their order matters. A step that decodes raises one count
  // by 1; the third leaves both at 1 because the first manager already has "bg".
  struct Step {
    cgmanager::CCGManager* manager;
    const char* name;
    int firstDecoded, secondDecoded;  // after the step
  } steps[] = {
      {first.Get(), "bg", 1, 0},  {second.Get(), "bg", 1, 1},  // not in the second's cache yet
      {first.Get(), "bg", 1, 1},                               // from the first's cache
      {second.Get(), "ev", 1, 2}, {first.Get(), "ev", 2, 2},
  };
  for (const Step& step : steps) {
    const auto picture = common::CRef<ISurface>::Adopt(step.manager->LoadCG(step.name));
    EXPECT_TRUE(picture) << step.name;
    EXPECT_EQ(firstDecoder.decoded, step.firstDecoded) << step.name;
    EXPECT_EQ(secondDecoder.decoded, step.secondDecoded) << step.name;
  }
  // Clearing one leaves the other started.
  first->Clear();
  // "bg" was in this manager's cache, so Clear must drop the cached pictures as well as the
  // archive.
  EXPECT_FALSE(common::CRef<ISurface>::Adopt(first->LoadCG("bg")));
  EXPECT_TRUE(common::CRef<ISurface>::Adopt(second->LoadCG("bg")));
  second->Clear();
}

}  // namespace
}  // namespace graphics_test
