// The built executable started as a process in a temporary game folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "foundation/common/sjis.h"
#include "platform/system/instance_lock.h"
#include "testsupport/debuginfo/debug_file_writer.h"
#include "testsupport/program/listing.h"
#include "tests/shell/support/shell_test_support.h"

namespace {

using shelltest::TempFolder;

struct Outcome {
  int exitCode = -1;
  std::string err;
};

std::string ReadFile(const std::filesystem::path& p)
{
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the executable with the game folder as current folder and a private data folder.
Outcome RunBrenvik(const TempFolder& game, const std::string& arguments = "", const std::string& answers = "")
{
  std::filesystem::path errFile = game.Path() / "stderr.txt";
  std::string command = "cd '" + game.Path().string() + "' && env XDG_DATA_HOME='" +
                        (game.Path() / "xdg").string() + "' BRENVIK_ANSWERS='" + answers + "' '" BRENVIK_BINARY "' " +
                        arguments + " 2>'" + errFile.string() + "' >/dev/null";
  int status = std::system(command.c_str());
  Outcome o;
  o.exitCode = (status >> 8) & 0xFF;
  o.err = ReadFile(errFile);
  return o;
}

// A boot name of its own for each game folder; its lock file goes with the test.
std::string UniqueBootName(const TempFolder& game)
{
  std::string name = "BrenvikProcess" + game.Path().filename().string().substr(14);
  static std::vector<std::string> made;
  static struct Cleaner {
    ~Cleaner()
    {
      for (const auto& n : made) std::filesystem::remove(platform::InstanceLock::LockPath(n));
    }
  } cleaner;
  made.push_back(name);
  return name;
}

void WriteIni(const TempFolder& game, const std::string& utf8)
{
  game.Write("BrenvikStart.ini", common::ToSjis(utf8));
}

// What the machine says when the game folder holds no program image.
std::string MissingImageLines(const TempFolder& game)
{
  std::string path = common::ToUtf8(game.System("code.wex"));
  return "[message box] Test | Ｗｅｘファイル【 " + path + " 】\\nの読み込みに失敗しました\n" +
         "[message box] Test | ORNファイル【 " + path + " 】の解析に失敗しました\n" +
         "[message box] Test | VMの初期化に失敗しました\n";
}

TEST(BrenvikProcess, StartsHeadlessUpToTheMachineAndShutsDownCleanly)
{
  TempFolder game;
  WriteIni(game, "GameName = \"Test\"\nBootName = \"" + UniqueBootName(game) + "\"\n");
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.err, MissingImageLines(game));
  EXPECT_TRUE(std::filesystem::is_directory(game.Path() / "xdg/ZureruvUrer/Test"));
}

TEST(BrenvikProcess, AMissingStartUpFileIsReported)
{
  TempFolder game;
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 0);
  std::string path = common::ToUtf8(game.System("BrenvikStart.ini"));
  EXPECT_EQ(o.err, "[message box]  | 【 " + path + " 】の読み込みに失敗しました\n");
}

TEST(BrenvikProcess, AnIncludeCycleStopsStartUpWithAMessage)
{
  TempFolder game;
  WriteIni(game, "GameName = \"Loop\"\nLoadDLL = { \"self.inc\" }\n");
  game.Write("self.inc", "LoadDLL = { \"self.inc\" }\n");
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_NE(o.err.find("インクルード"), std::string::npos) << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
}

TEST(BrenvikProcess, ASecondInstanceIsToldAndEndsWithZero)
{
  TempFolder game;
  std::string boot = UniqueBootName(game);
  WriteIni(game, "GameName = \"ゲーム\"\nBootName = \"" + boot + "\"\n");
  platform::InstanceLock first;
  ASSERT_EQ(first.Acquire(common::ToSjis(boot)), platform::InstanceLock::Result::Acquired);
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.err, "[message box] ゲーム | 『ゲーム』は、\\n既に起動しています\n");
}

TEST(BrenvikProcess, APatchLibraryTakesOverTheWholeRun)
{
  TempFolder game;
  std::filesystem::copy_file(BRENVIK_TEST_PATCH, game.Path() / "ZorozerOviPatch.so");
  Outcome o = RunBrenvik(game, "-D=dev word");
  EXPECT_EQ(o.exitCode, 42);
  EXPECT_EQ(o.err, "") << "the main system is never made";
  EXPECT_EQ(ReadFile(game.Path() / "patch-arguments.txt"), "-D=dev word|1|EzrinFramework");
}

TEST(BrenvikProcess, AFolderNamedLikeThePatchIsNoPatch)
{
  TempFolder game;
  std::filesystem::create_directories(game.Path() / "ZorozerOviPatch.so");
  WriteIni(game, "GameName = \"Test\"\nBootName = \"" + UniqueBootName(game) + "\"\n");
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.err, MissingImageLines(game));
}

// Programs run by the executable's own machine: what their boxes print, and the exit code.
struct ProgramCase {
  const char* name;
  std::string main;     // body of main
  std::string answers;  // BRENVIK_ANSWERS
  std::string err;      // expected standard error
};

TEST(BrenvikProcess, ProgramsRunOnTheMachineUntilTheyExit)
{
  const std::vector<ProgramCase> cases = {
      {"box then exit", "S_PUSH \"hello\"\nCALLSYS 7\nS_POP\nPUSH 0\nCALLSYS 0\n", "",
       "[message box] Test | hello\n"},
      {"cancel picks the other branch",
       "S_PUSH \"go?\"\nCALLSYS 18\nJUMPZ @no\nS_PUSH \"yes\"\nJUMP @show\nno:\nS_PUSH \"no\"\nshow:\nCALLSYS 7\n"
       "S_POP\nPUSH 0\nCALLSYS 0\n",
       "cancel", "[message box] Test | go?\n[message box] Test | no\n"},
      {"frames until exit", "PUSH 3\nloop:\nCALLSYS 20\nPUSH 1\nCALLSYS 21\nPUSH 1\nSUB\nDUP\nJUMPNZ @loop\n"
       "CALLSYS 0\n", "", ""},
  };
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder game;
    WriteIni(game, "GameName = \"Test\"\nBootName = \"" + UniqueBootName(game) + "\"\n");
    testsupport::wex::Bytes image =
        testsupport::wex::AssembleImage("function main int()\n" + c.main + "PUSH 0\nRETURN\nend\n");
    game.Write("code.wex", std::string(image.begin(), image.end()));
    Outcome o = RunBrenvik(game, "", c.answers);
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.err, c.err);
  }
}

// A script error in a nested call, continued so that the program ends itself; with a
// debug-information file beside the image the error line lists the call stack by function
// display names.
TEST(BrenvikProcess, TheErrorLineShowsTheCallStackInDebugMode)
{
  testsupport::wex::Assembler assembler;
  testsupport::wex::AssembleListing(assembler,
                                    "function main int()\nCALLFUNC Point@Draw\nPUSH 0\nCALLSYS 0\nPUSH 0\nRETURN\nend\n"
                                    "function Point@Draw void()\nS_PUSH \"boom\"\nCALLSYS 15\nS_POP\nRETURN\nend\n");
  const testsupport::wex::Bytes image = assembler.BuildFile();
  const int functionCount = assembler.FunctionNumber("message::detail::GetReadMessageTextColor") + 1;
  ASSERT_GT(functionCount, 2);
  auto debugFile = [](int functions) {
    testsupport::debuginfo::DebugInfo info;
    info.functions.resize(size_t(functions));
    const auto bytes = testsupport::debuginfo::WriteDebugFile(info);
    return std::string(bytes.begin(), bytes.end());
  };
  const std::string errorLine = "[message box] Korv43VMｴﾗｰ | boom";
  struct Case {
    const char* name;
    std::string debugFile;  // empty: none
    int exitCode;
    std::string err;
  } const cases[] = {
      {"no debug file", "", 0, errorLine + "\\n\\n関数呼び出しｽﾀｯｸ\n"},
      {"debug file", debugFile(functionCount), 0,
       errorLine + "\\n\\n関数呼び出しｽﾀｯｸ\\nmain\\nPoint::Draw\n"},
      // The machine refuses a file that does not describe this program.
      {"debug file of another program", debugFile(functionCount - 1), 0,
       "[message box] Test | VMの初期化に失敗しました\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder game;
    WriteIni(game, "GameName = \"Test\"\nBootName = \"" + UniqueBootName(game) + "\"\n");
    game.Write("code.wex", std::string(image.begin(), image.end()));
    if (!c.debugFile.empty()) game.Write("code.DebugA", c.debugFile);
    Outcome o = RunBrenvik(game, "", "continue");
    EXPECT_EQ(o.exitCode, c.exitCode);
    EXPECT_EQ(o.err, c.err);
  }
}

}  // namespace
