/*
 * Checks the translation between the system's paths, with backslashes and code page 932, and the
 * native ones on disk. Split, ToNative and JoinInside are tested on strings, the name mapping by
 * round trips. The tests that need real files use TempFolder and put sys in front of their paths,
 * so lookup, opening and wildcard search run against names whose case and encoding differ from
 * those asked for.
 */
#include "platform/fs/path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "platform/fs/file.h"
#include "platform/fs/name_mapping.h"
#include "tests/platform/fs/fs_temp_folder.h"

namespace {

// "表" is 0x95 0x5C in code page 932: its trail byte must not split the name.
const std::string kHyou = "\x95\x5c";

TEST(FsSplit, SeparatorsDotsAndLeadBytes)
{
  struct Case {
    std::string in;
    bool absolute;
    std::vector<std::string> names;
    // Counts the ".." steps that find no name to take away: "..\a" gives 1, while in "a\.\b\..\c"
    // the step removes "b" and the count stays 0.
    int escapes;
  } cases[] = {
      {"a\\b/c", false, {"a", "b", "c"}, 0},
      {"\\a\\\\b\\", true, {"a", "b"}, 0},
      {"C:\\x\\y", true, {"x", "y"}, 0},
      {"a\\.\\b\\..\\c", false, {"a", "c"}, 0},
      {"..\\a", false, {"a"}, 1},
      {"d\\" + kHyou + "\\e", false, {"d", kHyou, "e"}, 0},
      {kHyou + kHyou, false, {kHyou + kHyou}, 0},
  };
  for (const Case& c : cases) {
    platform::fs::SplitPath sp = platform::fs::Split(c.in);
    EXPECT_EQ(sp.absolute, c.absolute) << c.in;
    EXPECT_EQ(sp.names, c.names) << c.in;
    EXPECT_EQ(sp.escapes, c.escapes) << c.in;
  }
}

TEST_F(TempFolder, WindowsStylePathsFindFilesIgnoringCaseAndCodePage)
{
  // On disk the name is UTF-8 and in mixed case; the path asked for differs in both.
  Touch("Data/表示/Sound.OGG", "ogg");
  // Data written for a case-blind system, in code page 932 with "\".
  std::string wanted = sys + "\\data\\" + kHyou + "\x8e\xa6\\SOUND.ogg";
  std::string native = platform::fs::ToNative(wanted);
  EXPECT_EQ(native, (root / "Data/表示/Sound.OGG").string());
  platform::fs::File f;
  ASSERT_TRUE(f.Open(wanted, platform::fs::File::Mode::Read));
  EXPECT_EQ(f.Size(), 3);
  // A missing name keeps its spelling below the last existing folder.
  EXPECT_EQ(platform::fs::ToNative(sys + "\\DATA\\New\\x.bin"), (root / "Data/New/x.bin").string());
}

TEST(FsToNative, RelativePathsKeepTheirClimb)
{
  EXPECT_EQ(platform::fs::ToNative("..\\..\\NoSuchBrenvikName"), "../../NoSuchBrenvikName");
  // An absolute path can't climb above the root, so its ".." is dropped; the relative one above
  // keeps both. An empty path means the current folder.
  EXPECT_EQ(platform::fs::ToNative("\\..\\NoSuchBrenvikName"), "/NoSuchBrenvikName");
  EXPECT_EQ(platform::fs::ToNative(""), ".");
}

TEST_F(TempFolder, OnlyPlainFilesAreOpenedAndNothingWaits)
{
  stdfs::create_directories(root / "sub");
  // Nobody ever writes to this FIFO: opening it must be refused, not wait for a writer.
  ASSERT_EQ(mkfifo((root / "code.wex").c_str(), 0600), 0);
  for (const char* name : {"\\sub", "\\missing", "\\code.wex"}) {
    platform::fs::File f;
    EXPECT_FALSE(f.Open(sys + name, platform::fs::File::Mode::Read)) << name;
  }
  platform::fs::File w;
  // Opening for writing must refuse the FIFO as well.
  EXPECT_FALSE(w.Open(sys + "\\code.wex", platform::fs::File::Mode::Write));
  // An ordinary file in the same folder does open, so the refusals above come from the kind of
  // entry.
  Touch("plain.bin", "abc");
  platform::fs::File r;
  ASSERT_TRUE(r.Open(sys + "\\plain.bin", platform::fs::File::Mode::Read));
  char buf[3];
  EXPECT_TRUE(r.Read(buf, 3));
}

TEST_F(TempFolder, FindMatchesWildcardsAndMarksHiddenEntries)
{
  Touch("b.TXT");
  Touch("a.txt");
  Touch(".hidden.txt");
  Touch("c.dat");
  stdfs::create_directories(root / "Folder.txt");
  std::vector<platform::fs::Entry> found;
  ASSERT_TRUE(platform::fs::Find(sys + "\\*.txt", found));
  std::vector<std::string> names;
  for (auto& e : found) names.push_back(e.name);
  // Case is ignored for the match, but the results are in byte order: "." before capitals,
  // capitals before small letters.
  EXPECT_EQ(names, (std::vector<std::string>{".hidden.txt", "Folder.txt", "a.txt", "b.TXT"}));
  EXPECT_TRUE(found[0].hidden);
  EXPECT_TRUE(found[1].folder);
  EXPECT_FALSE(found[2].hidden || found[2].folder || found[2].system);
  EXPECT_TRUE(platform::fs::Find(sys + "\\*.*", found));
  EXPECT_EQ(found.size(), 5u);
  EXPECT_FALSE(platform::fs::Find(sys + "\\*.png", found));
  // A search without a match also clears what the list held before.
  EXPECT_TRUE(found.empty());
  ASSERT_TRUE(platform::fs::Find(sys + "\\C.DAT", found));
  EXPECT_EQ(found[0].name, "c.dat");  // the spelling on disk
}

TEST(FsJoinInside, NamesFromDataStayInsideTheFolder)
{
  std::vector<std::string> reports;
  // The sink is shared by the whole process and refers to a local vector here, so it has to be
  // reset before the test returns.
  platform::fs::SetReportSink([&](const std::string& m) { reports.push_back(m); });
  struct Case {
    const char* name;
    const char* result;  // null: refused
  } cases[] = {
      {"save\\a.sav", "\\base\\save\\a.sav"},
      {"x\\..\\b.sav", "\\base\\b.sav"},
      {".\\c", "\\base\\c"},
      {"..\\evil", nullptr},
      {"a\\..\\..\\evil", nullptr},
      {"\\etc\\passwd", nullptr},
      {"/etc/passwd", nullptr},
      {"C:\\evil", nullptr},
      {"C:evil", nullptr},
  };
  for (const Case& c : cases) {
    // A refused name must leave the output as it was, which this text makes visible.
    std::string out = "untouched";
    bool ok = platform::fs::JoinInside("\\base", c.name, out);
    EXPECT_EQ(ok, c.result != nullptr) << c.name;
    EXPECT_EQ(out, c.result ? c.result : "untouched") << c.name;
  }
  // One report for each of the six refused names, in order. "x\..\b.sav" is not among them,
  // because its climb ends inside the folder.
  EXPECT_EQ(reports.size(), 6u);
  EXPECT_NE(reports[0].find("..\\evil"), std::string::npos);
  std::string out;
  // A separator at the end of the folder is not doubled.
  EXPECT_TRUE(platform::fs::JoinInside("\\base\\", "n", out));
  EXPECT_EQ(out, "\\base\\n");
  EXPECT_TRUE(platform::fs::JoinInside("d" + kHyou, "n", out));  // trail 0x5C is no separator
  EXPECT_EQ(out, "d" + kHyou + "\\n");
  platform::fs::SetReportSink(nullptr);
}

// Disk names with no code page 932 form: each survives the trip into the system and back,
// and the system form is one name the system's own scans keep whole.
TEST(FsNameMapping, EveryDiskNameRoundTrips)
{
  // The list includes bytes that aren't valid UTF-8 and a backslash, which is an ordinary
  // character in a native name.
  const std::string names[] = {
      "plain.txt",    "日本語フォルダ", "한국어 게임", "emoji😀save",   "back\\slash",       "표" + std::string("示"),
      "\xff\xfe\x80", "～wave〜dash",   "¥yen",        "\xed\xa0\x80", "mixed表示\\한\xc0",
  };
  for (const std::string& name : names) {
    const std::string system = platform::fs::NameToSystem(name);
    EXPECT_EQ(platform::fs::NameToNative(system), name) << name;
    platform::fs::SplitPath sp = platform::fs::Split(system);
    // If a backslash from the disk name came through as a separator, Split would return two names
    // here.
    ASSERT_EQ(sp.names.size(), 1u) << name;
    EXPECT_EQ(sp.names[0], system) << name;
  }
  // Text that has a code page 932 form keeps it.
  EXPECT_EQ(platform::fs::NameToSystem("表示"), kHyou + "\x8e\xa6");
}

TEST(FsNameMapping, PairsTheMappingNeverWritesDecodeToNothingHarmful)
{
  // Escape pairs for "/", NUL and "." would let stored data reach another folder.
  for (const std::string& forged :
       {std::string("\xeb\x6f"), std::string("\xeb\x40", 2), std::string("\xeb\x6e\xeb\x6e")}) {
    const std::string native = platform::fs::NameToNative(forged);
    // The length of 3 keeps the NUL in the set searched for; without it the string would end after
    // the dot.
    EXPECT_EQ(native.find_first_of(std::string("/.\0", 3)), std::string::npos) << native;
  }
}

TEST_F(TempFolder, FilesWithNamesOutsideTheCodePageAreReachable)
{
  Touch("한국/😀 \\x.sav", "kept");
  std::vector<platform::fs::Entry> found;
  ASSERT_TRUE(platform::fs::Find(sys + "\\*", found));
  ASSERT_EQ(found.size(), 1u);
  // Names returned by Find are put into the next path unchanged, as a caller would do.
  const std::string game = sys + "\\" + found[0].name;
  ASSERT_TRUE(platform::fs::Find(game + "\\*.sav", found));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(platform::fs::ToNative(game + "\\" + found[0].name), (root / "한국/😀 \\x.sav").string());
  platform::fs::File f;
  ASSERT_TRUE(f.Open(game + "\\" + found[0].name, platform::fs::File::Mode::Read));
  EXPECT_EQ(f.Size(), 4);
  // The same holds for a whole native path: into the system form and back without loss.
  EXPECT_EQ(platform::fs::ToNative(platform::fs::FromNative(root.string() + "/한국")), root.string() + "/한국");
}

}  // namespace
