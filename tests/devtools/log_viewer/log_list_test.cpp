/*
 * Checks how CLogList cuts added text into lines, keeps the length of the longest one and writes
 * the lines out. The first test is a table: a row's texts go into a fresh list one after another,
 * then lines and length are compared. The saving test holds FileBytes and the file read back from
 * disk against the same expected bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devtools/log_viewer/log_list.h"
#include "platform/fs/path.h"

using log_viewer::CLogList;

namespace {

struct LineCase {
  const char* name;
  std::vector<std::string> texts;  // added one after another
  std::vector<std::string> lines;
  // Counted in bytes, not characters: 0x82 0x0A followed by "z" is two characters but gives 3.
  int longest;
};

TEST(LogList, BuildsLinesFromAddedText)
{
  // Even a new list has one empty line, and a line feed opens another, so "x\n" expects "x" and
  // "".
  const LineCase cases[] = {
      {"new list", {}, {""}, 0},
      {"texts continue the last line", {"abc", "def"}, {"abcdef"}, 6},
      {"a line feed ends the line", {"x\n"}, {"x", ""}, 1},
      {"text after a line feed starts the next", {"a\nb"}, {"a", "b"}, 1},
      {"two line feeds alone", {"ab", "\n\n"}, {"ab", "", ""}, 2},
      {"a carriage return is kept", {"a\r\nb"}, {"a\r", "b"}, 2},
      {"longest over lines", {"abcd\nxy\nabcdefg"}, {"abcd", "xy", "abcdefg"}, 7},
      // 0x82 0x0A is one character: its second byte does not end the line.
      {"trail byte 0x0A",
       {std::string("\x82\x0A"
                    "z")},
       {std::string("\x82\x0A"
                    "z")},
       3},
      {"double-byte then line feed", {std::string("\x88\x9F\n")}, {std::string("\x88\x9F"), ""}, 2},
      {"lone lead byte at the end is kept", {std::string("a\x82")}, {std::string("a\x82")}, 2},
  };
  for (const LineCase& c : cases) {
    CLogList log;
    for (const std::string& t : c.texts) log.AddText(t);
    EXPECT_EQ(log.Lines(), c.lines) << c.name;
    EXPECT_EQ(log.Longest(), c.longest) << c.name;
  }
}

TEST(LogList, ClearLeavesOneEmptyLine)
{
  CLogList log;
  for (int i = 0; i < 1000; ++i) log.AddText("line of the log\n");
  // The longest length is 15 at this point, so the 0 expected below shows that Clear resets it
  // along with the lines.
  log.Clear();
  EXPECT_EQ(log.Lines(), std::vector<std::string>{""});
  EXPECT_EQ(log.Longest(), 0);
}

TEST(LogList, SavesEveryLineWithCrLf)
{
  struct SaveCase {
    const char* text;
    // CR LF follows each line, the last one too, and a carriage return in the text stays in front
    // of it.
    std::string bytes;
  } cases[] = {
      {"a\n", "a\r\n\r\n"},  // two lines, "a" and ""
      {"", "\r\n"},
      {"x\r\ny", "x\r\r\ny\r\n"},
      {"\x83\x65\x83\x58\x83\x67", "\x83\x65\x83\x58\x83\x67\r\n"},
  };
  const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "log_list_save";
  std::filesystem::remove_all(root);
  for (const SaveCase& c : cases) {
    CLogList log;
    log.AddText(c.text);
    const std::vector<uint8_t> expected(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(log.FileBytes(), expected) << c.text;
    // Missing folders are made.
    const std::filesystem::path file = root / "made" / "log.txt";
    // The cases save over one file, so old content must go: the second writes 2 bytes where the
    // first left 5.
    ASSERT_TRUE(log.SaveToFile(platform::fs::FromNative(file.string())));
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.bytes) << c.text;
  }
  // A folder where the file should be: the save fails.
  CLogList log;
  EXPECT_FALSE(log.SaveToFile(platform::fs::FromNative((root / "made").string())));
  std::filesystem::remove_all(root);
}

}  // namespace
