// The main definitions and the "MainEXFile" library: ids, defaults and the debug folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "datafiles/definitions/error_log.h"
#include "datafiles/definitions/reader.h"
#include "datafiles/definitions/services.h"
#include "datafiles/library/main_ex_library.h"
#include "datafiles/mainex/main_ex_file.h"
#include "foundation/common/sjis.h"
#include "foundation/common/string_wrapper.h"
#include "foundation/filesystem/file_path.h"
#include "testsupport/definitions/definition_writer.h"

using namespace testsupport::definitions;

namespace {

// Each test runs in a folder of its own, named after the test and set as the start directory, so
// the main file and the debug folders are looked for there. Message box texts are collected in
// `shown`, which lets a test check both what was reported and that nothing was.
class MainEXFileLibrary : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The handler holds `this`, so TearDown has to take it out again before the fixture is
    // destroyed.
    exfile::SetMessageBoxHandler([this](const std::string& text) { shown.push_back(text); });
    folder = std::filesystem::temp_directory_path() /
             (std::string("defs_mainex_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder name is the same on every run, so files left by a run that was cut short would
    // otherwise be read as this test's data.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Tests name the main file without a folder, as in "game.wex"; it is found because the start
    // directory is the folder Write fills.
    filesystem::CFilePath::InitStartDirectory(folder.string());
    ASSERT_TRUE(MainEXFile_Init());
  }
  void TearDown() override
  {
    MainEXFile_Term();
    exfile::SetMessageBoxHandler(nullptr);
    std::filesystem::remove_all(folder);
  }
  void Write(const std::string& name, const std::vector<Record>& records)
  {
    const auto bytes = BuildDefinitionFile(records);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<std::string> shown;
  std::filesystem::path folder;
};

// One record of each kind the tests read. In "tree", "in" has no value and counts as a node, while
// "v" has one and counts as a definition.
std::vector<Record> Sample()
{
  Column key{3, "key", true};
  Column value{1, "value"};
  return {{"x", Int(7)},
          {"f", Float(1.5f)},
          {"s", Str("text")},
          {"arr", Array({Int(1), Float(2.5f), Str("three")})},
          {"tab", Table({key, value}, {{Str("a"), Int(10)}, {Str("b"), Int(20)}})},
          {"tree",
           Tree(Node{"tree", std::nullopt, {Node{"in", std::nullopt, {Node{"leaf", Int(4)}}}, Node{"v", Int(2)}}})}};
}

}  // namespace

TEST_F(MainEXFileLibrary, WithoutMainFileEveryReadGivesItsDefault)
{
  // A main file that does not exist is not a failure: the load succeeds, no box is shown and reads
  // fall back to their defaults.
  ASSERT_TRUE(MainEXFile_LoadMain({"code.wex", false}));
  EXPECT_EQ(mainex::GetInt("x", 5, 0), 5);
  EXPECT_FALSE(mainex::Exists("x", 0));
  EXPECT_EQ(MainEXFile_GetString("name", "dflt", 0), "dflt");
  EXPECT_TRUE(shown.empty());
}

TEST_F(MainEXFileLibrary, ReadsTheMainFileByCodeName)
{
  // The file is written as "game.ex" but loaded as "game.wex": the library swaps the extension of
  // the code file's name.
  Write("game.ex", Sample());
  ASSERT_TRUE(MainEXFile_LoadMain({"game.wex", false}));
  EXPECT_EQ(mainex::GetInt("x", 0, 0), 7);
  // A float read as an int loses its fraction, 1.5 giving 1, and the int 7 reads as 7.0f. Numbers
  // are not turned into text, so GetString on "x" gives the default.
  EXPECT_EQ(mainex::GetInt("f", 0, 0), 1);
  EXPECT_EQ(mainex::GetFloat("x", 0, 0), 7.0f);
  EXPECT_EQ(mainex::GetString("s", "", 0), "text");
  EXPECT_EQ(mainex::GetString("x", "d", 0), "d");
  EXPECT_EQ(mainex::GetType("tree.in", 0), 7);
  EXPECT_EQ(mainex::GetArraySize("arr", 0), 3);
  EXPECT_EQ(mainex::GetArraySize("tab", 0), 2);  // a table answers its column count
  EXPECT_EQ(mainex::GetArraySize("x", 0), 0);
  EXPECT_EQ(mainex::GetArrayType("arr", 1, 0), 2);
  EXPECT_EQ(mainex::GetArrayString("arr", 2, "", 0), "three");
  // "arr" has indices 0 to 2, so index 9 answers the default.
  EXPECT_EQ(mainex::GetArrayInt("arr", 9, -1, 0), -1);
  EXPECT_EQ(mainex::GetTableRowCount("tab", 0), 2);
  // Row 1 is the one keyed "b", and its column 1 holds 20.
  EXPECT_EQ(mainex::GetTableInt("tab", 1, 1, 0, 0), 20);
  EXPECT_EQ(mainex::GetTableString("tab", 0, 0, "", 0), "a");
  EXPECT_EQ(mainex::FindTableRowByString("tab", "b", 0), 1);
  EXPECT_EQ(mainex::FindTableColumn("tab", "value", 0), 1);
  EXPECT_TRUE(mainex::ExistsInTable("tab", 1, 1, 0));
  EXPECT_FALSE(mainex::ExistsInArray("arr", 3, 0));
  EXPECT_EQ(mainex::GetNodeCount("tree", 0), 1);
  EXPECT_EQ(mainex::GetDefineCount("tree", 0), 1);
  EXPECT_EQ(mainex::GetNodeCount("", 0), 0);  // the top level cannot be listed
  common::CStringWrapper name;
  EXPECT_TRUE(mainex::GetNodeName("tree", 0, &name, 0));
  EXPECT_EQ(name.Str(), "in");
  // "v" is the only definition directly under "tree", so index 1 is already past the end.
  EXPECT_FALSE(mainex::GetDefineName("tree", 1, &name, 0));
}

TEST_F(MainEXFileLibrary, OpenedIdsAreNeverHandedOutAgain)
{
  Write("extra.ex", {{"y", Int(9)}});
  const std::string path = (folder / "extra.ex").string();
  // Opening the same path twice gives two separate ids. Id 0 reads the main file, so opened files
  // get ids from 2 up.
  const int first = mainex::OpenFile(path);
  const int second = mainex::OpenFile(path);
  EXPECT_GE(first, 2);
  EXPECT_GE(second, 2);
  EXPECT_NE(first, second);
  EXPECT_EQ(mainex::GetInt("y", 0, first), 9);
  mainex::CloseFile(first);
  // A closed id still may be asked and answers defaults. As it is not given out again, a caller
  // holding an old id cannot end up reading another file.
  EXPECT_EQ(mainex::GetInt("y", 0, first), 0);
  const int third = mainex::OpenFile(path);
  EXPECT_NE(third, first);
  // Unlike the main file, a missing file opened by path is a failure, reported as -1.
  EXPECT_EQ(mainex::OpenFile((folder / "missing.ex").string()), -1);
  EXPECT_EQ(mainex::FindTableRowByInt("t", 1, first), -1);
}

TEST_F(MainEXFileLibrary, ReloadRereadsTheMainFile)
{
  // The load succeeds without a file and still remembers the name, which is how Reload finds the
  // file written afterwards.
  ASSERT_TRUE(MainEXFile_LoadMain({"game.wex", false}));
  EXPECT_FALSE(mainex::Exists("x", 0));
  Write("game.ex", Sample());
  EXPECT_TRUE(mainex::Reload());
  EXPECT_EQ(mainex::GetInt("x", 0, 0), 7);
}

TEST_F(MainEXFileLibrary, BrokenMainFileFailsTheLoad)
{
  // Two records of one name are refused even when their values are equal, and the failure shows
  // one box.
  Write("game.ex", {{"x", Int(1)}, {"x", Int(1)}});
  EXPECT_FALSE(MainEXFile_LoadMain({"game.wex", false}));
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(MainEXFileLibrary, DebugFoldersOverrideAndFillTheMainFile)
{
  // "x" is defined in all three sources with a different value in each, so the value read tells
  // which source won.
  Write("game.ex", {{"x", Int(1)}, {"only_main", Int(5)}});
  std::filesystem::create_directories(folder / "DebugData" / "01_First" / "EX" / "sub");
  std::filesystem::create_directories(folder / "DebugData" / "02_Last" / "EX");
  // Covers a file in a subfolder and an extension in capitals. Each temporary stream closes at the
  // end of its statement, so the text is on disk before the load.
  std::ofstream(folder / "DebugData" / "01_First" / "EX" / "sub" / "a.TXT") << "x = 2\n";
  std::ofstream(folder / "DebugData" / "01_First" / "EX" / "notes.md") << "not definitions\n";
  std::ofstream(folder / "DebugData" / "02_Last" / "EX" / "b.txtex") << "x = 3\ny = 4\n";
  ASSERT_TRUE(MainEXFile_LoadMain({"game.wex", true}));
  // "01_First" is asked before "02_Last", and both before the main file: x is 2, not 3 or 1. "y"
  // is only in the second folder and "only_main" only in the main file, so they come from there.
  EXPECT_EQ(mainex::GetInt("x", 0, 0), 2);
  EXPECT_EQ(mainex::GetInt("y", 0, 0), 4);
  EXPECT_EQ(mainex::GetInt("only_main", 0, 0), 5);
  EXPECT_EQ(mainex::GetDefineCount("", 0), 0);
  // The main file has 2, "a.TXT" 1 and "b.txtex" 2, with "x" counted three times.
  EXPECT_EQ(MainEXFile_GetMainList()->GetDefineCount(), 5);  // repeats are counted

  // A text file added in front overrides everything; Reload reads it again.
  std::ofstream(folder / "late.txt") << "x = 9\n";
  EXPECT_TRUE(mainex::AddTextFile((folder / "late.txt").string()));
  EXPECT_EQ(mainex::GetInt("x", 0, 0), 9);
  std::ofstream(folder / "late.txt") << "x = 10\n";
  EXPECT_TRUE(mainex::Reload());
  EXPECT_EQ(mainex::GetInt("x", 0, 0), 10);
  EXPECT_TRUE(shown.empty());
}

TEST_F(MainEXFileLibrary, BrokenTextFailsWithItsFileName)
{
  const std::string path = (folder / "bad.txt").string();
  std::ofstream(path) << "x = = \n";
  EXPECT_FALSE(mainex::AddTextFile(path));
  ASSERT_EQ(shown.size(), 1u);
  const std::string expected =
      exfile::FormatWithString(common::SJIS("外部定義ファイル【%s】の解析に失敗しました。\n"), path);
  // The message is searched for instead of compared whole, since the box may hold other lines of
  // the log around it.
  EXPECT_NE(shown[0].find(expected), std::string::npos);

  // Text in memory is told apart from binary by its first bytes.
  const std::string text = "alpha = 1\nbeta = \"two\"\n";
  IEXReader* reader = exfile::CreateEXReaderFromMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->GetInt("alpha", 0), 1);
  // The creator hands its reference to the caller, who has to release it.
  reader->Release();
}
