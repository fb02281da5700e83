// The built executable started as a process in a temporary game folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/app/brenvik_process.h"
#include "testsupport/debuginfo/debug_file_writer.h"

namespace {

using namespace app_test;

// What the machine says when the game folder holds no program image.
std::string MissingImageLines(const TempFolder& game)
{
  const std::string path = (game.Path() / "code.wex").string();  // the real path
  return "[message box] Test | Ｗｅｘファイル【 " + path + " 】\\nの読み込みに失敗しました\n" +
         "[message box] Test | ORNファイル【 " + path + " 】の解析に失敗しました\n" +
         "[message box] Test | VMの初期化に失敗しました\n";
}

TEST(BrenvikProcess, StartsHeadlessUpToTheMachineAndShutsDownCleanlyWhenItStops)
{
  TempFolder game;
  WriteIni(game, "GameName = \"Test\"\nBootName = \"" + UniqueBootName(game) + "\"\n");
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.err, MissingImageLines(game));
  EXPECT_TRUE(std::filesystem::is_directory(game.Path() / "xdg/ZureruvUrer/Test"));
}

TEST(BrenvikProcess, AMissingStartUpFileIsReported)
{
  TempFolder game;
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 1);
  const std::string path = (game.Path() / "BrenvikStart.ini").string();
  EXPECT_EQ(o.err, "[message box]  | 【 " + path + " 】の読み込みに失敗しました\n");
}

TEST(BrenvikProcess, AnIncludeCycleStopsStartUpWithAMessage)
{
  TempFolder game;
  WriteIni(game, "GameName = \"Loop\"\nLoadDLL = { \"self.inc\" }\n");
  game.Write("self.inc", "LoadDLL = { \"self.inc\" }\n");
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("インクルード"), std::string::npos) << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
}

TEST(BrenvikProcess, ASecondInstanceIsToldAndEndsWithZero)
{
  TempFolder game;
  std::string boot = UniqueBootName(game);
  WriteIni(game, "GameName = \"ゲーム\"\nBootName = \"" + boot + "\"\n");
  platform::system::InstanceLock first;
  ASSERT_EQ(first.Acquire(common::ToSjis(boot)), platform::system::InstanceLock::Result::Acquired);
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.err, "[message box] ゲーム | 『ゲーム』は、\\n既に起動しています\n");
}

TEST(BrenvikProcess, ALockThatCannotBeMadeIsNotCalledASecondInstance)
{
  TempFolder game;
  std::string boot = UniqueBootName(game);
  WriteIni(game, "GameName = \"ゲーム\"\nBootName = \"" + boot + "\"\n");
  // A folder where the lock file should be: the lock can be neither created nor opened.
  const std::filesystem::path runtime = game.Path() / "runtime";
  const std::filesystem::path lock =
      runtime / std::filesystem::path(platform::system::InstanceLock::LockPath(boot)).filename();
  std::filesystem::create_directories(lock);
  Outcome o = RunBrenvik(game, "", "", "XDG_RUNTIME_DIR='" + runtime.string() + "'");
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.err.find("既に起動しています"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("[message box] ゲーム | 『ゲーム』の二重起動チェック用のロックを作成できませんでした\n"),
            std::string::npos)
      << o.err;
  EXPECT_NE(o.err.find("[debug] instance lock " + lock.string() + ": "), std::string::npos) << o.err;
}

TEST(BrenvikProcess, APatchLibraryTakesOverTheWholeRun)
{
  TempFolder game;
  std::filesystem::copy_file(BRENVIK_TEST_PATCH, game.Path() / "ZorozerOviPatch.so");
  Outcome o = RunBrenvik(game, "-D=dev word");
  EXPECT_EQ(o.exitCode, 42);
  EXPECT_EQ(o.err, "") << "the main system is never made";
  EXPECT_EQ(game.Read("patch-arguments.txt"), "-D=dev word|1|EzrinFramework");
}

TEST(BrenvikProcess, AProgramImageThatIsAFifoIsRefusedWithoutWaiting)
{
  TempFolder game;
  WriteIni(game, "GameName = \"Test\"\nBootName = \"" + UniqueBootName(game) + "\"\n");
  // Nobody writes to it: opening it for reading the blocking way would wait for ever.
  ASSERT_EQ(mkfifo((game.Path() / "code.wex").c_str(), 0600), 0);
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.err, MissingImageLines(game));
}

TEST(BrenvikProcess, AFolderNamedLikeThePatchIsNoPatch)
{
  TempFolder game;
  std::filesystem::create_directories(game.Path() / "ZorozerOviPatch.so");
  WriteIni(game, "GameName = \"Test\"\nBootName = \"" + UniqueBootName(game) + "\"\n");
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.err, MissingImageLines(game));
}

// Programs run by the executable's own machine: what their boxes print, and the exit code.
struct ProgramCase {
  const char* name;
  std::string main;            // body of main
  std::string answers;         // BRENVIK_ANSWERS
  std::string err;             // expected standard error
  std::string libraries = "";  // library declarations before main
};

// A library declaration whose function `index` is `function`; a call passes its position.
std::string LibraryWith(const std::string& library, int index, const std::string& function)
{
  std::string text = "library " + library + "\n";
  for (int i = 0; i < index; ++i) text += " void Unused" + std::to_string(i) + "()\n";
  return text + " " + function + "\nend\n";
}

TEST(BrenvikProcess, ProgramsRunOnTheMachineUntilTheyExit)
{
  const std::vector<ProgramCase> cases = {
      {"box then exit", "S_PUSH \"hello\"\nCALLSYS 7\nS_POP\nPUSH 0\nCALLSYS 0\n", "", "[message box] Test | hello\n"},
      {"cancel picks the other branch",
       "S_PUSH \"go?\"\nCALLSYS 18\nJUMPZ @no\nS_PUSH \"yes\"\nJUMP @show\nno:\nS_PUSH \"no\"\nshow:\nCALLSYS 7\n"
       "S_POP\nPUSH 0\nCALLSYS 0\n",
       "cancel", "[message box] Test | go?\n[message box] Test | no\n"},
      {"frames until exit",
       "PUSH 3\nloop:\nCALLSYS 20\nPUSH 1\nCALLSYS 21\nPUSH 1\nSUB\nDUP\nJUMPNZ @loop\n"
       "CALLSYS 0\n",
       "", ""},
      {"the subsystems' libraries are registered",
       "S_PUSH \"no.such\"\nS_PUSH \"registered\"\nPUSH 12345\nCALLHLL MainEXFile GetString\nCALLSYS 7\n"
       "S_POP\nPUSH 0\nCALLSYS 0\n",
       "", "[message box] Test | registered\n", LibraryWith("MainEXFile", 14, "string GetString(string, string, int)")},
      {"the input library places and reads the cursor",
       "PUSH 100\nPUSH 50\nCALLHLL OstrelInputEngine SetMousePos\nJUMPZ @elsewhere\n"
       "PUSH_LOCAL_PAGE\nPUSH x\nPUSH_LOCAL_PAGE\nPUSH y\nCALLHLL OstrelInputEngine GetMousePos\nJUMPZ @elsewhere\n"
       "PUSH_LOCAL_PAGE\nPUSH x\nREF\nPUSH 100\nEQ\nPUSH_LOCAL_PAGE\nPUSH y\nREF\nPUSH 50\nEQ\nAND\n"
       "JUMPZ @elsewhere\nS_PUSH \"at 100,50\"\nJUMP @show\nelsewhere:\nS_PUSH \"elsewhere\"\nshow:\nCALLSYS 7\n"
       "S_POP\nPUSH 0\nCALLSYS 0\n",
       "", "[message box] Test | at 100,50\n",
       "library OstrelInputEngine\n bool GetMousePos(ref int, ref int)\n bool SetMousePos(int, int)\nend\n"},
  };
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder game;
    WriteGame(game,
              c.libraries + "function main int()\n local x: int\n local y: int\n" + c.main + "PUSH 0\nRETURN\nend\n");
    Outcome o = RunBrenvik(game, "", c.answers);
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.err, c.err);
  }
}

TEST(BrenvikProcess, AGameFolderNamedOutsideTheCodePageStarts)
{
  TempFolder game;
  const std::filesystem::path start = game.Path() / "게임 😀 a\\b";
  const std::string inside = start.filename().string() + "/";
  game.Write(inside + "BrenvikStart.ini",
             common::ToSjis("GameName = \"Test\"\nBootName = \"" + UniqueBootName(game) + "\"\n"));
  testsupport::wex::Bytes image = testsupport::wex::AssembleImage(
      "function main int()\nS_PUSH \"hello\"\nCALLSYS 7\nS_POP\nPUSH 0\nCALLSYS 0\nPUSH 0\nRETURN\nend\n");
  game.Write(inside + "code.wex", std::string(image.begin(), image.end()));
  Outcome o = RunBrenvikIn(game, start);
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.err, "[message box] Test | hello\n");
}

// Saves a snapshot and shows "saved"; with "load.flag" in the save folder it loads the
// snapshot instead, which continues after the save and shows "resumed".
const char* const kSnapshotProgram =
    "global r: int\nglobal n: int\n"
    "function main int()\n"
    "S_PUSH \"load.flag\"\nCALLSYS 16\nJUMPNZ @load\n"
    "PUSH_GLOBAL_PAGE\nPUSH r\nS_PUSH \"KEY\"\nS_PUSH \"slot.sav\"\nPUSH_GLOBAL_PAGE\nPUSH n\nCALLSYS 8\n"
    "ASSIGN\nPOP\n"
    "PUSH_GLOBAL_PAGE\nPUSH r\nREF\nJUMPZ @resumed\n"
    "S_PUSH \"saved\"\nCALLSYS 7\nS_POP\nPUSH 0\nCALLSYS 0\n"
    "resumed:\nS_PUSH \"resumed\"\nCALLSYS 7\nS_POP\nPUSH 0\nCALLSYS 0\n"
    "load:\nS_PUSH \"KEY\"\nS_PUSH \"slot.sav\"\nCALLSYS 9\nPUSH 0\nCALLSYS 0\n"
    "PUSH 0\nRETURN\nend\n";

// The hidden temporary file of a save in progress that already holds bytes, if any.
std::filesystem::path PartlyWritten(const std::filesystem::path& folder)
{
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with(".slot.sav.") && e.is_regular_file(ec) && e.file_size(ec) > 0) return e.path();
  }
  return {};
}

TEST(BrenvikProcess, AKillInTheMiddleOfASnapshotSaveKeepsThePreviousSnapshot)
{
  TempFolder game;
  WriteIni(game, "GameName = \"Test\"\nBootName = \"" + UniqueBootName(game) + "\"\n");
  testsupport::wex::Bytes image = testsupport::wex::AssembleImage(kSnapshotProgram);
  game.Write("code.wex", std::string(image.begin(), image.end()));
  Outcome first = RunBrenvik(game);
  ASSERT_EQ(first.exitCode, 0);
  ASSERT_EQ(first.err, "[message box] Test | saved\n");
  std::filesystem::path slot;
  for (const auto& e : std::filesystem::recursive_directory_iterator(game.Path() / "xdg"))
    if (e.path().filename() == "slot.sav") slot = e.path();
  ASSERT_FALSE(slot.empty());
  const std::string slotInGame = slot.lexically_relative(game.Path()).string();
  const std::string previous = game.Read(slotInGame);

  // The second run stalls after the first chunk of the new snapshot and is killed there.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(game.Path().c_str()) != 0) _exit(127);
    setenv("XDG_DATA_HOME", (game.Path() / "xdg").c_str(), 1);
    setenv("BRENVIK_SLOW_WRITE", "slot.sav", 1);
    freopen("/dev/null", "w", stderr);
    execl(BRENVIK_SLOW_DISK_BINARY, BRENVIK_SLOW_DISK_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  std::filesystem::path partial;
  int status = 0;
  // Bounded by polls, not by time: the stalled save waits a minute before it goes on.
  for (int poll = 0; poll < 3000 && partial.empty(); ++poll) {
    partial = PartlyWritten(slot.parent_path());
    if (partial.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  ASSERT_FALSE(partial.empty()) << "the save never started";
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(game.Read(slotInGame), previous);

  game.Write((slot.parent_path() / "load.flag").lexically_relative(game.Path()).string(), "");
  Outcome third = RunBrenvik(game);
  EXPECT_EQ(third.exitCode, 0);
  EXPECT_EQ(third.err, "[message box] Test | resumed\n");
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
      // Debug mode looks for the tools' support library, which this game folder lacks.
      {"debug file", debugFile(functionCount), 0,
       "[message box] Test | VaRudava.dllの読み込みに失敗しました\n" + errorLine +
           "\\n\\n関数呼び出しｽﾀｯｸ\\nmain\\nPoint::Draw\n"},
      // The machine refuses a file that does not describe this program.
      {"debug file of another program", debugFile(functionCount - 1), 1,
       "[message box] Test | VMの初期化に失敗しました\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder game;
    WriteIni(game, "GameName = \"Test\"\nBootName = \"" + UniqueBootName(game) + "\"\n");
    game.Write("code.wex", std::string(image.begin(), image.end()));
    if (!c.debugFile.empty()) game.Write("code.DebugA", c.debugFile);
    // In debug mode the support library's box takes the first answer.
    Outcome o = RunBrenvik(game, "", c.debugFile.empty() ? "continue" : "ok,continue");
    EXPECT_EQ(o.exitCode, c.exitCode);
    EXPECT_EQ(o.err, c.err);
  }
}

}  // namespace

namespace {

// Debug mode loads the tools' support library from the game's own Zd folder (never from a
// search path); the library's own tools load after the program's, of which those not built
// yet keep empty rows.
TEST(BrenvikProcess, DebugModeLoadsTheSupportLibraryFromTheGameFolder)
{
  testsupport::wex::Assembler assembler;
  testsupport::wex::AssembleListing(assembler, "function main int()\nPUSH 0\nCALLSYS 0\nPUSH 0\nRETURN\nend\n");
  const testsupport::wex::Bytes image = assembler.BuildFile();
  testsupport::debuginfo::DebugInfo info;
  info.functions.resize(size_t(assembler.FunctionNumber("message::detail::GetReadMessageTextColor") + 1));
  const auto debugBytes = testsupport::debuginfo::WriteDebugFile(info);
  std::string library;
  {
    std::ifstream in(BRENVIK_SUPPORT_LIBRARY, std::ios::binary);
    library.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_FALSE(library.empty());
  struct Case {
    const char* name;
    std::string library;  // empty: none
    std::string err;
  } const cases[] = {
      {"the support library", library, ""},
      {"no library", "", "[message box] Test | VaRudava.dllの読み込みに失敗しました\n"},
      {"a file that is no library", "not a library", "[message box] Test | VaRudava.dllの読み込みに失敗しました\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder game;
    WriteIni(game, "GameName = \"Test\"\nBootName = \"" + UniqueBootName(game) + "\"\n");
    game.Write("code.wex", std::string(image.begin(), image.end()));
    game.Write("code.DebugA", std::string(debugBytes.begin(), debugBytes.end()));
    if (!c.library.empty()) game.Write("Zd/VaRudava.so", c.library);
    Outcome o = RunBrenvik(game);
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.err, c.err);
  }
}

}  // namespace
