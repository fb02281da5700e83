/*
 * Checks the binary record that keeps a window's place, and its loading and saving by folder. File
 * builds such records by hand; the first test feeds them to ReadPositionFile, the second takes one
 * as the expected output of PositionFileBytes. The round trip then runs through a folder that does
 * not exist at first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devtools/log_viewer/position_file.h"
#include "foundation/fileimage/maker.h"
#include "platform/fs/path.h"

using namespace log_viewer;

namespace {

// A position file: signature bytes, version, then the values given.
std::vector<uint8_t> File(const char (&signature)[5], int version, std::vector<int> values)
{
  fileimage::CFileImageMaker out;
  // "DFL\0" is four characters plus the literal's own terminator, hence the array of five; just
  // the first four belong to the record.
  out.WriteBytes(signature, 4);
  out.WriteInt(version);
  for (int v : values) out.WriteInt(v);
  return out.GetBytes();
}

TEST(PositionFile, OnlyTheWholeRecordOfVersionZeroIsUsed)
{
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool used;
  } cases[] = {
      {"good", File("DFL\0", 0, {10, -20, 300, 200}), true},
      {"trailing bytes ignored", File("DFL\0", 0, {10, -20, 300, 200, 7}), true},
      {"version 1", File("DFL\0", 1, {10, -20, 300, 200}), false},
      {"other signature", File("DFX\0", 0, {10, -20, 300, 200}), false},
      {"no zero after the signature", File("DFLX", 0, {10, -20, 300, 200}), false},
      {"height missing", File("DFL\0", 0, {10, -20, 300}), false},
      {"empty", {}, false},
  };
  for (const Case& c : cases) {
    SWindowPlace place;
    EXPECT_EQ(ReadPositionFile(c.bytes, place), c.used) << c.name;
    // A refused record must leave the place at its default. With the height missing, the three
    // values that are present may not show up either.
    EXPECT_EQ(place, c.used ? (SWindowPlace{10, -20, 300, 200}) : SWindowPlace{}) << c.name;
  }
}

TEST(PositionFile, WritesTheRecordAndReadsItBackFromTheFolder)
{
  const SWindowPlace place{-5, 40, 700, 500};
  EXPECT_EQ(PositionFileBytes(place), File("DFL\0", 0, {-5, 40, 700, 500}));

  const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "log_position";
  std::filesystem::remove_all(root);
  const std::string folder = platform::fs::FromNative((root / "sub").string());
  // A backslash is added only when the folder does not end in one.
  EXPECT_EQ(PositionFilePath(folder), folder + "\\LogViewerWindowPos.sav");
  EXPECT_EQ(PositionFilePath(folder + "\\"), folder + "\\LogViewerWindowPos.sav");
  EXPECT_EQ(PositionFilePath(""), "");

  SWindowPlace read;
  // Nothing has been saved yet, so loading fails; the save after it has to make the folder.
  EXPECT_FALSE(LoadPosition(folder, read));
  ASSERT_TRUE(SavePosition(folder, place));
  EXPECT_TRUE(std::filesystem::exists(root / "sub" / "LogViewerWindowPos.sav"));
  ASSERT_TRUE(LoadPosition(folder, read));
  EXPECT_EQ(read, place);
  // An empty folder yields an empty path, so neither direction has a file to work on.
  EXPECT_FALSE(SavePosition("", place));
  EXPECT_FALSE(LoadPosition("", read));
  std::filesystem::remove_all(root);
}

}  // namespace
