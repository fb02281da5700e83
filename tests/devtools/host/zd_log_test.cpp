/*
 * Tests CZdLog: the conversion of line ends, the byte image of all logs, and saving to files. Each
 * object gets a function that supplies the save folder, and Release ends it, writing the logs that
 * have a save name. Log 0 exists from the start; Create adds others and returns their index.
 */
#include "devtools/host/zd_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/filesystem/file_functions.h"

namespace {

using korv40::CZdLog;

// The process id keeps parallel runs apart, and removing the folder first clears what an earlier
// run may have left.
std::string TempFolder(const char* name)
{
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("zd_log_test_" + std::to_string(getpid()) + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

TEST(ZdLogTest, LineEndsAreStoredAsCrLf)
{
  struct Case {
    const char* in;
    const char* stored;
  };
  // A lone "\n" gains a "\r", and an existing "\r\n" stays as it is. Two "\r" in a row are stored
  // as one, so four become two, while a single one is kept.
  const Case cases[] = {
      {"a\nb\n", "a\r\nb\r\n"}, {"a\r\nb", "a\r\nb"}, {"\r\r", "\r"},     {"\r\r\r\r", "\r\r"},
      {"\r\n\n", "\r\n\r\n"},   {"x", "x"},           {"\n\r", "\r\n\r"},
  };
  for (const Case& c : cases) {
    CZdLog* log = new CZdLog([] { return std::string(); });
    log->Output(c.in);
    EXPECT_EQ(log->Text(0), c.stored) << c.in;
    log->Release();
  }
}

TEST(ZdLogTest, ImageAndIndices)
{
  CZdLog* log = new CZdLog([] { return std::string(); });
  log->Output("ab");
  // The image is a four-byte count, low byte first, then the name and the text of each log, both
  // ended by a zero byte.
  const std::vector<uint8_t> one = {1, 0, 0, 0, 'E', 'z', 'r', 'i', 'n', 0, 'a', 'b', 0};
  EXPECT_EQ(log->WriteImage(), one);
  EXPECT_EQ(log->Create("x"), 1);
  log->SetSaveFileName(1, "never.txt");  // not part of the image
  log->Append(1, "q\n");
  // Logs 5 and -1 do not exist, so these calls change nothing, as the second image shows.
  log->Append(5, "ignored");
  log->Clear(-1);
  EXPECT_FALSE(log->SetSaveFileName(2, "a"));
  const std::vector<uint8_t> two = {2, 0, 0, 0, 'E', 'z', 'r', 'i', 'n', 0, 'a', 'b', 0, 'x', 0, 'q', '\r', '\n', 0};
  EXPECT_EQ(log->WriteImage(), two);
  log->Clear(0);
  EXPECT_EQ(log->Text(0), "");
  log->ClearSaveFileName(1);
  log->Release();
}

TEST(ZdLogTest, SavedAtShutdownIntoTheLogFolder)
{
  const std::string user = TempFolder("user") + "/";
  // Only the user folder exists so far; LOG has to be created by the saving.
  const std::string folder = filesystem::FromNative(user) + "LOG";  // the user folder followed directly by LOG
  CZdLog* log = new CZdLog([folder] { return folder; });
  EXPECT_EQ(log->GetLogSaveFolderName(), folder);
  log->Output("line\n");
  // Covers two opposite cases: a log without text but with a save name gives an empty file, and
  // one with text but no name left gives none.
  const int empty = log->Create("empty");
  const int dropped = log->Create("dropped");
  log->Append(dropped, "text");
  EXPECT_TRUE(log->SetSaveFileName(0, "main.txt"));
  EXPECT_TRUE(log->SetSaveFileName(empty, "empty.txt"));
  EXPECT_TRUE(log->SetSaveFileName(dropped, "dropped.txt"));
  EXPECT_TRUE(log->ClearSaveFileName(dropped));
  // The files are written here, so they can be read only afterwards.
  log->Release();

  std::string text;
  ASSERT_TRUE(filesystem::ReadWholeFile(user + "LOG/main.txt", text));
  EXPECT_EQ(text, "line\r\n");
  ASSERT_TRUE(filesystem::ReadWholeFile(user + "LOG/empty.txt", text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(std::filesystem::exists(user + "LOG/dropped.txt"));
  std::filesystem::remove_all(user);
}

TEST(ZdLogTest, NamesThatLeaveTheFolderAreRefused)
{
  const std::string user = TempFolder("names") + "/";
  const std::string folder = filesystem::FromNative(user) + "LOG";
  CZdLog* log = new CZdLog([folder] { return folder; });
  log->Output("x");
  // "x..y" has no separator and is still refused: two dots in a row are enough.
  for (const char* name : {"../up.txt", "..", "a/b.txt", "a\\b.txt", "", "/abs.txt", "x..y"}) {
    EXPECT_FALSE(log->SaveToFile(0, name)) << name;
  }
  EXPECT_TRUE(log->SaveToFile(0, "ok.txt"));
  // A double-byte character whose trail byte is a backslash is no separator.
  EXPECT_TRUE(log->SaveToFile(0, "\x95\x5C.txt"));
  EXPECT_FALSE(std::filesystem::exists(user + "up.txt"));
  log->Release();

  // Without a known folder even the name accepted above cannot be saved.
  CZdLog* unknown = new CZdLog([] { return std::string(); });
  EXPECT_FALSE(unknown->SaveToFile(0, "ok.txt"));
  unknown->Release();
  std::filesystem::remove_all(user);
}

}  // namespace
