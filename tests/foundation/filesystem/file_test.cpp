/*
 * Exercises file access through backslash paths with names in code page 932, on top of a real
 * folder on disk. The fixture supplies that folder in two forms: `sys` goes into the functions
 * under test, while Touch and Slurp work on the native files directly, so that each side checks
 * the other. Covered are the open file with its exact read limits, the functions that handle a
 * whole file at once, the conversion and display of names, the confinement of names to a folder,
 * and the user folders taken from the environment.
 */
#include "foundation/filesystem/file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "foundation/filesystem/file_functions.h"
#include "foundation/filesystem/file_path.h"
#include "temp_folder.h"

namespace {

using filesystem::CFile;

// Adds nothing to the fixture; it only gives these tests their suite name, which is also part of
// the temporary folder's name.
class FileTest : public TempFolder {};

TEST_F(FileTest, ReadLimitsAreExact)
{
  Touch("f.bin", "abcdefgh");
  CFile f;
  // The file on disk is "f.bin", so opening it this way also checks that case is ignored.
  ASSERT_TRUE(f.OpenRead(sys + "\\F.BIN"));
  EXPECT_EQ(f.GetSize(), 8u);
  char buf[16] = {};
  ASSERT_TRUE(f.Read(buf, 3));
  EXPECT_FALSE(f.Read(buf, 6));  // one more than remains: nothing read
  EXPECT_EQ(f.GetPosition(), 3u);
  ASSERT_TRUE(f.Read(buf, 5));
  EXPECT_EQ(std::string(buf, 5), "defgh");
  EXPECT_FALSE(f.Read(buf, 1));
  // Offset 8 equals the size and is refused; the last offset accepted is 7, that of the final
  // byte.
  EXPECT_FALSE(f.Seek(8));
  ASSERT_TRUE(f.Seek(7));
  ASSERT_TRUE(f.Read(buf, 1));
  EXPECT_EQ(buf[0], 'h');
  EXPECT_TRUE(f.Close());
  // Closing a closed file succeeds. Reading zero bytes or seeking to 0 does not, since both need
  // an open file.
  EXPECT_TRUE(f.Close());
  EXPECT_FALSE(f.Read(buf, 0));
  EXPECT_FALSE(f.Seek(0));
}

TEST_F(FileTest, StringsAndIntegers)
{
  // The literal is split after \x12 because a hex escape would otherwise swallow the 'a' and 'b'
  // that follow. The length 21 is given because the text holds 0 bytes: 4 for the integer, 9 up to
  // 'h', 8 for the rest.
  Touch("s.bin", std::string("\x78\x56\x34\x12"
                             "ab\0cdefgh"
                             "xyz\0tail",
                             21));
  CFile f;
  ASSERT_TRUE(f.OpenRead(sys + "\\s.bin"));
  int32_t v = 0;
  ASSERT_TRUE(f.ReadInt(v));
  EXPECT_EQ(v, 0x12345678);
  std::string s;
  // Uses bytes 4 to 11 and keeps the text before the 0 byte. The 'h' at 12 is left over, hence the
  // seek to 13, where "xyz" begins.
  ASSERT_TRUE(f.ReadFixedString(s, 8));
  EXPECT_EQ(s, "ab");
  EXPECT_EQ(f.GetPosition(), 12u);
  ASSERT_TRUE(f.Seek(13));
  ASSERT_TRUE(f.ReadString(s));
  EXPECT_EQ(s, "xyz");
  s = "kept";
  EXPECT_FALSE(f.ReadString(s));  // "tail" has no terminator
  EXPECT_EQ(s, "kept");
  // Not even one byte can be read now: the failed ReadString has run through "tail" to the end of
  // the file.
  EXPECT_FALSE(f.ReadFixedString(s, 1));
  EXPECT_EQ(s, "kept");
}

TEST_F(FileTest, WritingMakesFoldersAndRoundTrips)
{
  std::string path = sys + "\\one\\two\\out.bin";
  CFile f;
  ASSERT_TRUE(f.OpenWrite(path));
  // A file open for writing reports this value in place of a size.
  EXPECT_EQ(f.GetSize(), 0xFFFFFFFFu);
  EXPECT_TRUE(f.WriteInt(-2));
  // The second argument asks for a terminator. The sizes are 4 for the integer, 3 for "hi" with
  // its 0 byte, then 0 and 1 for the two empty strings, which makes 8.
  EXPECT_TRUE(f.WriteString("hi", true));
  EXPECT_TRUE(f.WriteString("", false));
  EXPECT_TRUE(f.WriteString("", true));
  EXPECT_EQ(f.GetPosition(), 8u);
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(Slurp("one/two/out.bin"), std::string("\xfe\xff\xff\xffhi\0\0", 8));
  EXPECT_EQ(filesystem::GetFileSizeByName(path), 8u);
  // A missing file gives 0, so a size of 0 does not prove that the file exists.
  EXPECT_EQ(filesystem::GetFileSizeByName(path + "x"), 0u);
}

TEST_F(FileTest, WholeFileFunctions)
{
  std::vector<uint8_t> data = {1, 2, 3, 0, 5};
  std::string path = sys + "\\a\\b\\w.dat";
  ASSERT_TRUE(filesystem::WriteWholeFile(path, data));  // two missing levels
  std::vector<uint8_t> back;
  ASSERT_TRUE(filesystem::ReadWholeFile(path, back));
  EXPECT_EQ(back, data);

  common::CRef<IMemory> mem = common::CRef<IMemory>::Adopt(filesystem::LoadFileToMemory(path));
  ASSERT_TRUE(mem);
  ASSERT_EQ(mem->GetSize(), 5);
  EXPECT_EQ(static_cast<uint8_t*>(mem->GetData())[4], 5);

  // Null data with a negative size writes an empty file, and the five bytes from before are gone.
  ASSERT_TRUE(filesystem::WriteWholeFile(path, nullptr, -1));
  EXPECT_EQ(Slurp("a/b/w.dat"), "");
  ASSERT_TRUE(filesystem::ReadWholeFile(path, back));
  EXPECT_TRUE(back.empty());
  mem = common::CRef<IMemory>::Adopt(filesystem::LoadFileToMemory(path));
  // An empty file gives a memory object of size 0. Null is the answer for failure, as the missing
  // file and the folder below show.
  ASSERT_TRUE(mem);
  EXPECT_EQ(mem->GetSize(), 0);

  EXPECT_FALSE(filesystem::ReadWholeFile(sys + "\\missing", back));
  EXPECT_EQ(filesystem::LoadFileToMemory(sys + "\\missing"), nullptr);
  EXPECT_EQ(filesystem::LoadFileToMemory(sys + "\\a"), nullptr);  // a folder
}

TEST_F(FileTest, CodePage932NamesReachUtf8Files)
{
  // "セーブ.dat" written by the system in code page 932 appears as UTF-8 on disk.
  std::string name = "\x83\x5a\x81\x5b\x83\x75.dat";
  // Slurp looks for the UTF-8 name on disk, while FindFiles must hand back the original code page
  // 932 bytes, so the conversion is checked in both directions.
  ASSERT_TRUE(filesystem::WriteWholeFile(sys + "\\" + name, "abc", 3));
  EXPECT_EQ(Slurp("セーブ.dat"), "abc");
  std::vector<std::string> names;
  filesystem::FindFiles(sys, names);
  EXPECT_EQ(names, std::vector<std::string>{name});
}

// Messages show the real path: "/" between names, the names as they are on disk, the
// leading "/" of an absolute path kept; code page 932 like the message around it.
TEST_F(FileTest, ShownPathsAreTheRealPaths)
{
  Touch("SaveData/Volume.sav");
  const std::string native = root.string();
  const std::string sjisSave = "\x83\x5a\x81\x5b\x83\x75";  // セーブ
  // Parts that exist take their spelling from disk. Parts that do not, such as "new", keep the
  // spelling they were given; only the separators change.
  const std::pair<std::string, std::string> cases[] = {
      {sys + "\\SaveData\\Volume.sav", native + "/SaveData/Volume.sav"},
      {sys + "\\savedata\\VOLUME.SAV", native + "/SaveData/Volume.sav"},  // the spelling on disk
      {sys + "/SaveData/new\\table.dat", native + "/SaveData/new/table.dat"},
      {sys + "\\" + sjisSave + "\\a.dat", native + "/" + filesystem::FromNative("セーブ") + "/a.dat"},
      {"Data\\Start.ini", "Data/Start.ini"},  // relative to the game folder as started
  };
  for (const auto& [path, shown] : cases) EXPECT_EQ(filesystem::ShownPath(path), shown) << path;
  EXPECT_EQ(filesystem::ShownPath(sys + "\\SaveData\\Volume.sav").front(), '/');
}

TEST_F(FileTest, NamesFromDataCannotLeaveTheirFolder)
{
  Touch("outside.txt", "secret");
  Touch("save/in.txt", "ok");
  std::vector<std::string> reports;
  // The sink refers to the local `reports`, so it is taken out again before that vector goes away.
  platform::fs::SetReportSink([&](const std::string& m) { reports.push_back(m); });
  std::string path = "untouched";
  // The name climbs out of "save" to a file that does exist, so the refusal is about the place and
  // not about a missing file. The output path stays as it was, and one report names the file.
  EXPECT_FALSE(filesystem::MakePathInside(sys + "\\save", "..\\outside.txt", path));
  EXPECT_EQ(path, "untouched");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("outside.txt"), std::string::npos);
  // An ordinary name is accepted in any case: "In.TXT" leads to the file "in.txt".
  ASSERT_TRUE(filesystem::MakePathInside(sys + "\\save", "In.TXT", path));
  std::vector<uint8_t> back;
  ASSERT_TRUE(filesystem::ReadWholeFile(path, back));
  EXPECT_EQ(std::string(back.begin(), back.end()), "ok");
  platform::fs::SetReportSink(nullptr);
}

TEST_F(FileTest, UserFoldersFollowXdg)
{
  std::string data = (root / "xdg-data").string();
  std::string config = (root / "xdg-config").string();
  // Points the two variables into the temporary folder, so the test does not touch the user's real
  // folders.
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  filesystem::CFilePath p;
  p.SetMyDocumentsDirectory();
  EXPECT_EQ(p.Get(), sys + "\\xdg-data");
  // Nothing in the test creates this folder beforehand, so setting the path must have made it.
  EXPECT_TRUE(std::filesystem::is_directory(data));
  p.SetAppDataDirectory();
  EXPECT_EQ(p.Get(), sys + "\\xdg-config");
  // The environment belongs to the whole process, and later tests must not see paths into a folder
  // that is about to be deleted.
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
