// The built executable started as a process in a temporary game folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/app/brenvik_process.h"

namespace {

using namespace processtest;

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

TEST(BrenvikProcess, ALockThatCannotBeMadeIsNotCalledASecondInstance)
{
  TempFolder game;
  std::string boot = UniqueBootName(game);
  WriteIni(game, "GameName = \"ゲーム\"\nBootName = \"" + boot + "\"\n");
  // A folder where the lock file should be: the lock can be neither created nor opened.
  const std::filesystem::path runtime = game.Path() / "runtime";
  const std::filesystem::path lock = runtime / std::filesystem::path(platform::InstanceLock::LockPath(boot)).filename();
  std::filesystem::create_directories(lock);
  Outcome o = RunBrenvik(game, "", "", "XDG_RUNTIME_DIR='" + runtime.string() + "'");
  EXPECT_EQ(o.exitCode, 0);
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
    WriteGame(game, "function main int()\n" + c.main + "PUSH 0\nRETURN\nend\n");
    Outcome o = RunBrenvik(game, "", c.answers);
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.err, c.err);
  }
}

}  // namespace
