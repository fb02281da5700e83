// The built executable started as a process in a temporary game folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "foundation/common/sjis.h"
#include "platform/system/instance_lock.h"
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
Outcome RunBrenvik(const TempFolder& game, const std::string& arguments = "")
{
  std::filesystem::path errFile = game.Path() / "stderr.txt";
  std::string command = "cd '" + game.Path().string() + "' && env XDG_DATA_HOME='" +
                        (game.Path() / "xdg").string() + "' BRENVIK_ANSWERS= '" BRENVIK_BINARY "' " +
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

TEST(BrenvikProcess, StartsHeadlessUpToTheMachineAndShutsDownCleanly)
{
  TempFolder game;
  WriteIni(game, "GameName = \"Test\"\nBootName = \"" + UniqueBootName(game) + "\"\n");
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.err, "[message box] Test | VMの初期化に失敗しました\n");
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
  EXPECT_EQ(o.err, "[message box] Test | VMの初期化に失敗しました\n");
}

}  // namespace
