/*
 * Tests how the engine finds, loads and reports a scenario function, working in the temporary game
 * folder of the fixture with its captured reports, boxes and program starts. Tests that need files
 * write them before Open and load functions after it. The functions built by the two helpers hold
 * one message naming the place they were put in, so reading message 0 after a load shows which
 * source won. Other tests follow a syntax error to its dialog and on to the editor command line,
 * once with a real program start.
 */
#include "tests/scenario/advengine/engine_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "foundation/filesystem/file_functions.h"
#include "testsupport/scenario/sf_writer.h"
#include "testsupport/seeds/seed_corpus.h"

namespace advengine_test {
namespace {

using testsupport::scenario::SfFunction;
using testsupport::scenario::SfMessage;
using testsupport::scenario::WriteSfEntry;

// The archive form of a function whose only statement is this message, so the message is at index
// 0 after a load.
std::vector<uint8_t> Compiled(const std::string& message)
{
  SfFunction f;
  f.statements = {SfMessage(message)};
  return WriteSfEntry(f);
}

// The text form of the same one-message function; results can be joined to put several functions
// in one file.
std::string Text(const std::string& name, const std::string& message)
{
  return "void " + name + " { '" + message + "' }\n";
}

TEST_F(EngineFolder, DebugModeSearchesTextFirstThenTheArchiveThenTheListedFoldersThenTheLastFolder)
{
  // Opening, Second and Third each stand in two sources that are neighbours in the search order,
  // so every winner proves one step of that order; Fourth is only in the last folder. The entry
  // names also show that a function is found with or without ".sf" in the archive.
  WriteArchive({{"Opening.sf", Compiled("archive")}, {"Second", Compiled("archive")}});
  WriteFile("DebugData/01_First/SF/sub/a.txt", Text("Opening", "first"));
  WriteFile("Scenes/b.txt", Text("Third", "listed") + Text("Second", "listed"));
  WriteFile("DebugData/02_Last/SF/c.txt", Text("Fourth", "last") + Text("Third", "last"));
  // "Nowhere" is never created: a listed folder that does not exist must not stop the search
  // before "Scenes".
  SetDefinitions("Ｅ＿シナリオファイル = [\"Nowhere\", \"Scenes\"]\n");
  ASSERT_TRUE(Open(true));

  const struct {
    const char* name;
    const char* message;
  } cases[] = {{"Opening", "first"}, {"Second", "archive"}, {"Third", "listed"}, {"Fourth", "last"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Engine().LoadFunction(c.name));
    EXPECT_EQ(Engine().Function().GetMessageText(0), c.message);
  }
  EXPECT_FALSE(Engine().LoadFunction("Missing"));
  ASSERT_FALSE(m_reports.texts.empty());
  EXPECT_EQ(common::ToUtf8(m_reports.texts.back()), "【ADVEngine】「Missing」が見つかりませんでした\n");
  // "Fourth" was loaded just before, so zero lines shows that a failed search does not leave the
  // previous function in place.
  EXPECT_EQ(Engine().Function().GetLineCount(), 0);
}

TEST_F(EngineFolder, OutsideDebugModeOnlyTheArchiveCounts)
{
  WriteArchive({{"Opening", Compiled("archive")}});
  WriteFile("DebugData/01_First/SF/a.txt", Text("Opening", "first") + Text("Loose", "first"));
  ASSERT_TRUE(Open(false));
  ASSERT_TRUE(Engine().LoadFunction("opening"));  // names compare as the archive compares them
  EXPECT_EQ(Engine().Function().GetMessageText(0), "archive");
  EXPECT_EQ(Engine().Function().SourcePath(), "");
  EXPECT_FALSE(Engine().LoadFunction("Loose"));
  // Loading from a file is for debug mode: true with nothing loaded.
  EXPECT_TRUE(Engine().LoadFunctionFromFile(Path("DebugData/01_First/SF/a.txt"), "Loose"));
  EXPECT_EQ(Engine().Function().GetLineCount(), 0);
}

TEST_F(EngineFolder, AnUnreadableEntryIsReportedAndTheSearchGoesOn)
{
  // These bytes are no compiled entry, so the archive has the name but cannot deliver the
  // function; the copy in the last folder is then the only one that can load.
  WriteArchive({{"Opening", testsupport::seeds::SeedBytes("not an entry")}});
  WriteFile("DebugData/02_Last/SF/a.txt", Text("Opening", "last"));
  ASSERT_TRUE(Open(true));
  ASSERT_TRUE(Engine().LoadFunction("Opening"));
  EXPECT_EQ(Engine().Function().GetMessageText(0), "last");
  ASSERT_FALSE(m_reports.texts.empty());
  EXPECT_EQ(common::ToUtf8(m_reports.texts.front()), "【ADVEngine】「Opening」の読み込みに失敗しました。\n");
}

TEST_F(EngineFolder, ASyntaxErrorShowsTheDialogAndOpensTheEditorAtTheStatement)
{
  WriteArchive({{"Opening", Compiled("archive")}});
  WriteFile("DebugData/01_First/SF/a.txt", "void Opening {\n  'fine'\n    Foo(1)\n}\n");
  SetDefinitions("Ｅ＿EditorPath = \"myeditor\"\n");
  ASSERT_TRUE(Open(true));
  EXPECT_FALSE(Engine().LoadFunction("Opening"));  // the archive is not tried
  ASSERT_EQ(m_boxes.shown.size(), 1u);
  const std::string path = Engine().Function().SourcePath();
  EXPECT_EQ(common::ToUtf8(m_boxes.shown[0].text),
            "【ＡＤＶエンジン】\n" + common::ToUtf8(path) +
                "\n関数[Opening]の解析に失敗しました。\n----------\n"
                "関数呼び出しの末尾にセミコロンが存在しませんでした。\n----------\n"
                "ダイアログを閉じると解析失敗箇所を開きます。");
  ASSERT_EQ(m_started.size(), 1u);
  EXPECT_EQ(m_started[0], (std::vector<std::string>{"myeditor", "/l", "3", "/cl", "5", filesystem::ToNative(path)}));
  EXPECT_EQ(Engine().Function().GetLineCount(), 0);

  // The same statement can be opened again by its index; a compiled function opens nothing.
  EXPECT_FALSE(Engine().LoadFunction("Opening"));
  Engine().OpenLineInEditor(-1);
  ASSERT_EQ(m_started.size(), 3u);
  EXPECT_EQ(m_started[2][2], "1");
}

TEST_F(EngineFolder, TheEditorStartsOnlyInDebugModeAndWhenTheDefinitionsNameIt)
{
  // A bare number is no statement, so parsing fails and the box is shown even though no editor can
  // follow it.
  WriteFile("DebugData/01_First/SF/a.txt", "void Opening { 12 }\n");
  ASSERT_TRUE(Open(true));
  EXPECT_FALSE(Engine().LoadFunction("Opening"));
  EXPECT_EQ(m_boxes.shown.size(), 1u);
  EXPECT_TRUE(m_started.empty());  // no definitions: no editor, no default path

  std::vector<std::vector<std::string>> none;
  // Each of the three calls that must start nothing lacks one condition: the definitions, debug
  // mode, or a source path. The last call of the test has all three and starts the editor.
  advengine::OpenSourceInEditor(nullptr, true, "x.txt", 1, 1);
  SetDefinitions("Ｅ＿EditorPath = \"myeditor\"\n");
  advengine::OpenSourceInEditor(m_readers.Get(), false, "x.txt", 1, 1);
  advengine::OpenSourceInEditor(m_readers.Get(), true, "", 1, 1);
  EXPECT_EQ(m_started, none);
  advengine::OpenSourceInEditor(m_readers.Get(), true, "x.txt", 4, 2);
  EXPECT_EQ(m_started.size(), 1u);
}

TEST_F(EngineFolder, AnEditorNameWithASeparatorIsAPathInTheGameFolder)
{
  const std::string game = m_folder.string();
  // Backslashes are escaped twice, once for C++ and once for the definition text, so four here
  // mean one in the name, and that one ends up as a slash. Relative names with a separator are
  // resolved against the game folder, with "." and ".." folded away; an absolute path stays as it
  // is.
  const struct {
    const char* definition;  // the value of "Ｅ＿EditorPath" as definition text writes it
    std::string program;     // the program started
  } cases[] = {
      {"myeditor", "myeditor"},  // a bare name: looked up in PATH
      {"./editor.sh", game + "/editor.sh"},
      {".\\\\editor.sh", game + "/editor.sh"},
      {"tools\\\\ed", game + "/tools/ed"},
      {"../ed", m_folder.parent_path().string() + "/ed"},
      {"/opt/ed/run", "/opt/ed/run"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.definition);
    // Dropping the list makes SetDefinitions create a new one; otherwise each case would be added
    // behind the definitions of the cases before it.
    m_readers = {};
    SetDefinitions(std::string("Ｅ＿EditorPath = \"") + c.definition + "\"\n");
    m_started.clear();
    advengine::OpenSourceInEditor(m_readers.Get(), true, "x.txt", 1, 1);
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_EQ(m_started[0][0], c.program);
  }
}

// Started for real from another current folder, with a program of the same name first on
// PATH: the game folder's script runs, and the one on PATH does not.
TEST_F(EngineFolder, TheGameFoldersEditorRunsNotOneOnPath)
{
  // Removes the recording starter that SetUp installed, so the program is really run and m_started
  // stays empty.
  platform::system::SetProgramStarterForTesting(nullptr);
  // Writes a shell script that stores its arguments in the given file. It needs the execute
  // permission, or it could not be started at all.
  const auto script = [](const std::filesystem::path& file, const std::filesystem::path& out) {
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(testsupport::archive::WriteBytes(
        file.string(), testsupport::seeds::SeedBytes("#!/bin/sh\necho \"$@\" > '" + out.string() + "'\n")));
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  };
  const std::filesystem::path ran = m_folder / "ran.txt", decoy = m_folder / "decoy.txt";
  script(m_folder / "editor.sh", ran);
  script(m_folder / "onpath" / "editor.sh", decoy);
  const char* oldPath = std::getenv("PATH");
  // Copied at once, because setenv may invalidate the pointer that getenv returned.
  const std::string savedPath = oldPath ? oldPath : "";
  setenv("PATH", ((m_folder / "onpath").string() + ":" + savedPath).c_str(), 1);
  SetDefinitions("Ｅ＿EditorPath = \"./editor.sh\"\n");
  // If the current folder were the game folder, "./editor.sh" would find the same script without
  // being resolved, and the test would prove nothing.
  ASSERT_NE(std::filesystem::current_path(), m_folder);
  advengine::OpenSourceInEditor(m_readers.Get(), true, "x.txt", 7, 3);
  setenv("PATH", savedPath.c_str(), 1);
  // The editor is not waited for: poll for what it wrote (up to 20 seconds).
  std::string written;
  // The newline is the last thing echo writes, so waiting for it avoids comparing a half-written
  // line. While the file does not exist yet, the read gives an empty string and the loop goes on.
  for (int i = 0; i < 400 && written.find('\n') == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(ran);
    written.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(written, "/l 7 /cl 3 x.txt\n");
  EXPECT_FALSE(std::filesystem::exists(decoy));
}

TEST_F(EngineFolder, LoadingFromAFileInDebugMode)
{
  WriteFile("scenes/a.txt", Text("Opening", "file"));
  ASSERT_TRUE(Open(true));
  ASSERT_TRUE(Engine().LoadFunctionFromFile(Path("scenes/a.txt"), "Opening"));
  EXPECT_EQ(Engine().Function().GetMessageText(0), "file");
  EXPECT_FALSE(Engine().LoadFunctionFromFile(Path("scenes/a.txt"), "Other"));
  ASSERT_FALSE(m_reports.texts.empty());
  const std::string last = common::ToUtf8(m_reports.texts.back());
  // Only the end of the name is compared, since the part before the colon can depend on the
  // temporary folder.
  EXPECT_NE(last.find(":Other」が見つかりませんでした"), std::string::npos) << last;
}

TEST_F(EngineFolder, OpeningTheArchive)
{
  // No archive file: no failure, and nothing compiled is found.
  EXPECT_TRUE(Open(false));
  EXPECT_FALSE(Engine().LoadFunction("Opening"));
  // No main system: reported, and the engine cannot start.
  EXPECT_FALSE(Engine().OpenScenarioArchive(nullptr));
  // The failed load above may have left reports of its own, so the whole list is searched.
  EXPECT_NE(std::find(m_reports.texts.begin(), m_reports.texts.end(),
                      common::ToSjis("【ADVEngine】IMainSystemの取得に失敗しました\n")),
            m_reports.texts.end());
}

}  // namespace
}  // namespace advengine_test
