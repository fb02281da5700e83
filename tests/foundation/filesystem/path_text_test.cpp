/*
 * Tests path handling on plain strings, first the free functions and then the path class built for
 * the same rules. The recurring danger is code page 932, where the second byte of a character can
 * equal a backslash: code that searches bytewise would split a name in the middle. Most groups
 * therefore include a name ending in such a character next to the ordinary cases. The last test
 * covers the start folder and the paths derived from it.
 */
#include "foundation/common/path_text.h"

#include <gtest/gtest.h>

#include "foundation/filesystem/file_path.h"

namespace {

// "表" in code page 932: 0x95 0x5C, a trail byte equal to "\".
const std::string kHyou = "\x95\x5c";

// Only a dot after the last separator starts an extension, and only the last dot counts: "a.b\c"
// has none, and "y.tar.gz" loses just ".gz".
TEST(PathText, ExtensionFolderAndElements)
{
  using namespace common;
  EXPECT_EQ(GetFileExtension("Data\\Sound.OGG"), "ogg");
  EXPECT_EQ(GetFileExtension("a.b\\c"), "");
  EXPECT_EQ(GetFileExtension("name."), "");
  EXPECT_EQ(GetFileExtension("a\\" + kHyou + ".TXT"), "txt");
  EXPECT_EQ(RemoveFileExtension("a.b\\c"), "a.b\\c");
  EXPECT_EQ(RemoveFileExtension("x\\y.tar.gz"), "x\\y.tar");
  EXPECT_EQ(ChangeFileExtension("x\\y.bmp", ".png"), "x\\y.png");
  // GetFolderPart keeps the closing separator, GetParentFolder drops it.
  EXPECT_EQ(GetFolderPart("a\\b\\c.txt"), "a\\b\\");
  EXPECT_EQ(GetParentFolder("a\\b\\c.txt"), "a\\b");
  EXPECT_EQ(GetParentFolder("c.txt"), "");
  // The name ends in the byte 0x5C, but that is half of a character, so there is no folder part.
  EXPECT_EQ(GetParentFolder("d" + kHyou), "");
  EXPECT_EQ(GetFileNamePart("a\\b\\c.txt"), "c.txt");
  EXPECT_EQ(GetFileNamePart("d" + kHyou), "d" + kHyou);
  // Without a separator there is no first element, and skipping it leaves the whole text.
  EXPECT_EQ(GetFirstPathElement("abc"), "");
  EXPECT_EQ(SkipFirstPathElement("abc"), "abc");
  // The bytes start 95 5C 5C: the first 5C belongs to the character, the second one is the
  // separator.
  EXPECT_EQ(GetFirstPathElement(kHyou + "\\x\\y"), kHyou);
  EXPECT_EQ(SkipFirstPathElement("a\\x\\y"), "x\\y");
  EXPECT_EQ(ToLowerAscii("AbC\x83\x41Z"), "abc\x83\x41z");  // 0x41 after a lead byte stays
}

TEST(PathText, SeparatorsStepOverTrailBytes)
{
  using namespace common;
  EXPECT_EQ(AddPathSeparator("d" + kHyou), "d" + kHyou + "\\");
  // An empty text becomes a lone separator here, while CFilePath::AddSeparator leaves an empty
  // path empty.
  EXPECT_EQ(AddPathSeparator(""), "\\");
  EXPECT_EQ(AddPathSeparator("a\\"), "a\\");
  EXPECT_EQ(RemoveLastSeparator("d" + kHyou), "d" + kHyou);
  // Just one separator is removed, even if several stand at the end.
  EXPECT_EQ(RemoveLastSeparator("a\\\\"), "a\\");
  EXPECT_EQ(RemoveLastSeparator(""), "");
}

// Separators and colons turn into "_", so the result is a single name. Exactly "." and ".." refer
// to folders even without a separator and are replaced dot by dot; "..." is an ordinary name and
// stays.
TEST(PathText, AsOneNameNeverReachesAnotherFolder)
{
  const std::pair<std::string, std::string> cases[] = {
      {"Game", "Game"},  {"..\\..\\x", ".._.._x"},
      {"../x", ".._x"},  {"C:\\Windows", "C__Windows"},
      {"\\abs", "_abs"}, {"..", "__"},
      {".", "_"},        {"...", "..."},
      {"", ""},          {"d" + kHyou + "\\e", "d" + kHyou + "_e"},  // the trail byte of the lead pair stays
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(common::AsOneName(in), out) << in;
}

TEST(FilePath, SeparatorRules)
{
  using filesystem::CFilePath;
  // Three bytes, 'd' 95 5C, without any separator. The one added next therefore lands at index 3.
  CFilePath p("d" + kHyou);
  EXPECT_EQ(p.FindLastSeparator(), -1);
  p.RemoveTrailingSeparator();
  EXPECT_EQ(p.Get(), "d" + kHyou);
  p.AddSeparator();
  EXPECT_EQ(p.Get(), "d" + kHyou + "\\");
  EXPECT_EQ(p.FindLastSeparator(), 3);

  struct Case {
    const char* in;
    const char* out;
  } trims[] = {{"C:\\", "C:\\"}, {"C:\\Game\\", "C:\\Game"}, {"a\\\\", "a\\"}, {"", ""}, {"\\", "\\"}};
  for (const Case& c : trims) {
    CFilePath t(c.in);
    t.RemoveTrailingSeparator();
    EXPECT_EQ(t.Get(), c.out) << c.in;
  }
  CFilePath empty;
  empty.AddSeparator();
  EXPECT_EQ(empty.Get(), "");
  CFilePath bare("file.txt");
  EXPECT_EQ(bare.GetDirectory(), "");
  EXPECT_EQ(bare.GetFileName(), "file.txt");
  CFilePath rooted("C:\\a.txt");
  // The split drops the separator even after a drive, unlike the trimming above.
  EXPECT_EQ(rooted.GetDirectory(), "C:");
  EXPECT_EQ(rooted.GetFileName(), "a.txt");
}

TEST(FilePath, FixedFolders)
{
  using filesystem::CFilePath;
  // The start folder is static and shared by every CFilePath. The closing separator given here
  // does not appear in the paths read back.
  CFilePath::InitStartDirectory("\\games\\g1\\");
  CFilePath p;
  p.SetStartDirectory();
  EXPECT_EQ(p.Get(), "\\games\\g1");
  p.SetDebugFirstDirectory();
  EXPECT_EQ(p.Get(), "\\games\\g1\\DebugData\\01_First");
  p.SetDebugLastDirectory();
  EXPECT_EQ(p.Get(), "\\games\\g1\\DebugData\\02_Last");
  p.SetExePath();
  // The path is that of the running program, so this depends on the test executable having this
  // text in its name.
  EXPECT_NE(p.GetFileName().find("foundation_filesystem_tests"), std::string::npos);
  EXPECT_EQ(p.Get()[0], '\\');
}

}  // namespace
