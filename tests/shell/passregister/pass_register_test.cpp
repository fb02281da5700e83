// PassRegister: sets saved on every change, the "PSR" file read back, damaged files, and
// names that would leave the save folder.
#include <gtest/gtest.h>

#include "shell/passregister/pass_register.h"
#include "tests/shell/support/shell_test_support.h"
#include "testsupport/writers/store_files.h"

namespace {

using passregister::CManager;
using passregister::CPassRegister;
using shell_test::NoticeRecorder;
using shell_test::TempFolder;
using testsupport::writers::Bytes;
using testsupport::writers::PsrBlock;
using testsupport::writers::PsrFile;

// Drives the register through real files in a temporary save folder and compares them byte for
// byte with images built by the test writers. A register asks its folder source for the folder,
// reads its file on first use and rewrites the whole file when a call changes a set. The tests
// therefore remove, replace or damage the file between calls to see when it is read or written. A
// recorder collects message boxes throughout, and the last tests cover the manager, which keeps
// one register per number, and a save that fails.
std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

class PassRegister : public ::testing::Test {
protected:
  passregister::FolderSource Folder() const
  {
    // The function captures the fixture and is called later, so a register made with it must not
    // outlive the fixture.
    return [this] { return m_dir.System("save") + "\\"; };
  }
  std::filesystem::path FilePath(const std::string& name) const { return m_dir.Path() / "save" / name; }
  bool FileExists(const std::string& name) const { return std::filesystem::exists(FilePath(name)); }

  TempFolder m_dir;
  NoticeRecorder m_notices;
};

TEST_F(PassRegister, ChangesAreSavedOnlyWhenASetChanges)
{
  CPassRegister reg(Folder());
  reg.SetFileName("p.psr");
  ASSERT_TRUE(reg.AddInt(7));
  ASSERT_TRUE(reg.AddString("b"));
  ASSERT_TRUE(reg.AddString("a"));
  // The strings were added as "b", "a" but are stored in sorted order, so the same sets give the
  // same bytes whatever the order of the calls.
  EXPECT_EQ(m_dir.Read("save/p.psr"), Str(PsrFile(PsrBlock({7}, {"a", "b"}))));

  // An unchanged set writes nothing: a file removed behind its back stays removed.
  std::filesystem::remove(FilePath("p.psr"));
  EXPECT_TRUE(reg.AddInt(7));
  // Removing a value that is not there succeeds: true means the set is as the caller asked, not
  // that something changed.
  EXPECT_TRUE(reg.RemoveInt(8));
  EXPECT_TRUE(reg.RemoveString("zz"));
  EXPECT_FALSE(FileExists("p.psr"));

  ASSERT_TRUE(reg.RemoveString("a"));
  EXPECT_EQ(m_dir.Read("save/p.psr"), Str(PsrFile(PsrBlock({7}, {"b"}))));
  ASSERT_TRUE(reg.Clear());
  // Clearing filled sets writes a file with two empty sets; it does not delete the file.
  EXPECT_EQ(m_dir.Read("save/p.psr"), Str(PsrFile(PsrBlock({}, {}))));
  std::filesystem::remove(FilePath("p.psr"));
  EXPECT_TRUE(reg.Clear());
  EXPECT_FALSE(FileExists("p.psr")) << "clearing empty sets writes nothing";
  EXPECT_TRUE(m_notices.Texts().empty());
}

TEST_F(PassRegister, FileIsReadOnFirstUseAndKeptWhenTheNameChanges)
{
  m_dir.Write("save/p.psr", Str(PsrFile(PsrBlock({}, {"x", "y"}))));
  CPassRegister reg(Folder());
  reg.SetFileName("p.psr");
  EXPECT_TRUE(reg.ContainsString("y"));
  EXPECT_FALSE(reg.ContainsInt(0));
  // Renaming only changes where the next save goes. The sets read from p.psr stay in memory, and
  // AddInt(3) then writes them to q.psr together with the new value.
  reg.SetFileName("q.psr");
  EXPECT_TRUE(reg.ContainsString("x")) << "a new name does not reload";
  ASSERT_TRUE(reg.AddInt(3));
  EXPECT_EQ(m_dir.Read("save/q.psr"), Str(PsrFile(PsrBlock({3}, {"x", "y"}))));
}

TEST_F(PassRegister, NoFileMeansEmptyLoadedSets)
{
  CPassRegister reg(Folder());
  reg.SetFileName("none.psr");
  EXPECT_FALSE(reg.ContainsInt(1));
  // A missing file counts as loaded, so later calls work on empty sets, and a mere lookup does not
  // create the file.
  EXPECT_TRUE(reg.IsLoaded());
  EXPECT_FALSE(FileExists("none.psr"));
}

TEST_F(PassRegister, UnusableHandlesAnswerFalse)
{
  CPassRegister unnamed(Folder());
  EXPECT_FALSE(unnamed.AddInt(1));
  EXPECT_FALSE(unnamed.ContainsString("a"));
  // Each of the two calls gives its own message; the missing name is not reported just once.
  EXPECT_EQ(m_notices.Texts(), std::vector<std::string>(2, "ファイル名が登録されていない状態で機能が呼び出されました"));

  // Names that would leave the save folder are refused, not written elsewhere.
  for (const char* name : {"..\\out.psr", "/tmp/out.psr", "a\\..\\..\\out.psr"}) {
    CPassRegister reg(Folder());
    reg.SetFileName(name);
    EXPECT_FALSE(reg.AddInt(1)) << name;
  }
  // One level above "save" is where the first and third names would have ended up.
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "out.psr"));

  CPassRegister noFolder([] { return std::string(); });
  noFolder.SetFileName("p.psr");
  EXPECT_FALSE(noFolder.AddInt(1));
}

TEST_F(PassRegister, DamagedFilesFailEachUseUntilMended)
{
  // The cases are variations of this one good file, so each differs from it only in the damage it
  // names.
  const Bytes block = PsrBlock({1, 2}, {"s"});
  const Bytes whole = PsrFile(block);
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"signature",
       [&] {
         Bytes b = whole;
         b[0] = 'X';
         return b;
       }()},
      {"version", PsrFile(block, 1)},
      {"short header", Bytes(whole.begin(), whole.begin() + 10)},
      {"cut stream", Bytes(whole.begin(), whole.end() - 1)},
      {"block size lies", PsrFile(block, 0, int32_t(block.size()) + 1)},
      {"huge block size", PsrFile(block, 0, 0x7FFFFFFF)},
      {"block cut short", PsrFile(Bytes(block.begin(), block.end() - 1))},
  };
  for (const auto& c : cases) {
    passregister::PassSets sets;
    EXPECT_FALSE(passregister::ReadPsrImage(c.file, sets)) << c.what;
    m_dir.Write("save/bad.psr", Str(c.file));
    // The same register is used before and after the file is mended, which shows that a failed
    // load is not remembered.
    CPassRegister reg(Folder());
    reg.SetFileName("bad.psr");
    // The load fails first, so nothing is added and nothing is saved. Saving here would replace
    // the damaged file with a set holding only 9 and lose whatever could still be recovered.
    EXPECT_FALSE(reg.AddInt(9)) << c.what;
    EXPECT_EQ(m_dir.Read("save/bad.psr"), Str(c.file)) << c.what << ": left as it was";
    m_dir.Write("save/bad.psr", Str(whole));
    EXPECT_TRUE(reg.ContainsInt(2)) << c.what << ": retried on the next call";
  }
  EXPECT_TRUE(m_notices.Texts().empty()) << "a damaged file gives no message";
}

TEST_F(PassRegister, BlockCountsOfZeroOrBelowReadNothing)
{
  for (int32_t intCount : {0, -5}) {
    Bytes block = PsrBlock({}, {"b", "a"});
    // Overwrites the integer count in the block's first four bytes, lowest byte first; -5 becomes
    // FB FF FF FF. The count must read as "no integers" and leave the strings after it in place.
    for (int i = 0; i < 4; ++i) block[size_t(i)] = uint8_t((uint32_t(intCount) >> (8 * i)) & 0xFF);
    passregister::PassSets sets;
    ASSERT_TRUE(passregister::ReadPsrImage(PsrFile(block), sets)) << intCount;
    EXPECT_TRUE(sets.ints.empty());
    EXPECT_EQ(sets.strings, (std::set<std::string>{"a", "b"}));
  }
  passregister::PassSets sets;
  EXPECT_TRUE(passregister::ReadPsrImage(PsrFile(Bytes{}, 0, 0, 0), sets)) << "sizes of 0";
  EXPECT_FALSE(passregister::ReadPsrImage(Bytes{}, sets)) << "no header";
  Bytes huge = PsrBlock({1}, {});
  // The count was 1, so setting its top byte makes it 0x7F000001, over two thousand million
  // integers. The reader has to refuse this against the bytes actually present.
  huge[3] = 0x7F;  // an integer count far beyond the block
  EXPECT_FALSE(passregister::ReadPsrImage(PsrFile(huge), sets));
}

TEST_F(PassRegister, SharedFileNameKeepsSeparateSetsAndWarns)
{
  CManager manager(Folder());
  manager.SetFileName(1, "shared.psr");
  // Only the second SetFileName is captured, because the warning comes when a name is already
  // taken by another number.
  testing::internal::CaptureStderr();
  manager.SetFileName(2, "shared.psr");
  const std::string debug = testing::internal::GetCapturedStderr();
  EXPECT_NE(debug.find("shared.psr"), std::string::npos) << debug;

  // Both read the file before either writes it.
  EXPECT_FALSE(manager.Get(1).ContainsInt(1));
  EXPECT_FALSE(manager.Get(2).ContainsInt(1));
  ASSERT_TRUE(manager.Get(1).AddInt(1));
  // Register 2 saves only its own sets, so its file replaces the one register 1 wrote and the 1 is
  // gone from disk, though register 1 still has it in memory. The last writer wins.
  ASSERT_TRUE(manager.Get(2).AddInt(2));
  EXPECT_FALSE(manager.Get(1).ContainsInt(2));
  EXPECT_EQ(m_dir.Read("save/shared.psr"), Str(PsrFile(PsrBlock({2}, {}))));
  // Get gives the same object each time, so references to it share one state.
  EXPECT_EQ(&manager.Get(1), &manager.Get(1));
}

TEST_F(PassRegister, FailedSaveIsReportedAndKeptInMemory)
{
  // With a plain file named "save", no file can be created below it. Reading still counts as "no
  // file", so the call gets as far as the save.
  m_dir.Write("save", "a plain file where the save folder should be");
  CPassRegister reg(Folder());
  reg.SetFileName("p.psr");
  EXPECT_FALSE(reg.AddInt(4));
  // False from AddInt can mean that only the save failed: the value is in the set all the same.
  EXPECT_TRUE(reg.ContainsInt(4));
  // Only the save gives a message; the lookup after it neither retries nor reports.
  ASSERT_EQ(m_notices.Texts().size(), 1u);
  EXPECT_NE(m_notices.Texts()[0].find("の保存に失敗しました"), std::string::npos);
}

}  // namespace
