#pragma once
// Starting the built executable as a process in a temporary game folder, with a private
// per-user data folder, and reading what it said and how it ended.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "platform/system/instance_lock.h"
#include "tests/shell/support/shell_test_support.h"
#include "testsupport/wex/listing.h"

namespace app_test {

using shell_test::TempFolder;

struct Outcome {
  int exitCode = -1;  // 128 + the signal number when a signal ended it
  std::string err;
};

// The shell command that starts the executable in the game folder. extraEnvironment holds
// further words for env: its options and NAME='value' words.
inline std::string Launch(const TempFolder& game, const std::filesystem::path& start, const std::string& arguments,
                          const std::string& answers, const std::string& extraEnvironment,
                          const std::string& prefix = "", const std::string& binary = BRENVIK_BINARY)
{
  const std::filesystem::path errFile = game.Path() / "stderr.txt";
  return "cd '" + start.string() + "' && " + prefix + "env " + extraEnvironment + " XDG_DATA_HOME='" +
         (game.Path() / "xdg").string() + "' BRENVIK_ANSWERS='" + answers + "' '" + binary + "' " + arguments + " 2>'" +
         errFile.string() + "' >/dev/null";
}

// Runs the executable from the start folder to its end; a run that hangs is killed after a
// minute (exit code 137).
inline Outcome RunBrenvikIn(const TempFolder& game, const std::filesystem::path& start,
                            const std::string& arguments = "", const std::string& answers = "",
                            const std::string& extraEnvironment = "")
{
  const std::string command = Launch(game, start, arguments, answers, extraEnvironment, "timeout -s KILL 60 ");
  const int status = std::system(command.c_str());
  Outcome o;
  o.exitCode = (status >> 8) & 0xFF;
  o.err = game.Read("stderr.txt");
  return o;
}

inline Outcome RunBrenvik(const TempFolder& game, const std::string& arguments = "", const std::string& answers = "",
                          const std::string& extraEnvironment = "")
{
  return RunBrenvikIn(game, game.Path(), arguments, answers, extraEnvironment);
}

// Starts the executable, waits until standard error holds `ready` (and then `settleSeconds`
// more), sends the signals (names for kill -s) a moment apart and waits for the end.
// SIGINT is restored to its default first, since a background job of a non-interactive
// shell starts with it ignored. A run still going a minute after the signals is killed.
// extraEnvironment holds further NAME='value' words for env.
inline Outcome SignalBrenvik(const TempFolder& game, const std::string& ready, const std::vector<std::string>& signals,
                             const std::string& binary = BRENVIK_BINARY, const std::string& extraEnvironment = "",
                             double settleSeconds = 0)
{
  const std::filesystem::path errFile = game.Path() / "stderr.txt";
  const std::filesystem::path codeFile = game.Path() / "exit.txt";
  // A run before this one left its stderr behind: the wait below must not find the ready
  // text in it before this run's start has emptied the file.
  std::filesystem::remove(errFile);
  std::filesystem::remove(codeFile);
  std::string command =
      std::string("(") + Launch(game, game.Path(), "", "", "--default-signal=INT " + extraEnvironment, "exec ", binary) +
      ") & pid=$!\n";
  command += "i=0; until grep -qF '" + ready + "' '" + errFile.string() +
             "' 2>/dev/null || [ $i -ge 1200 ]; do i=$((i+1)); sleep 0.05; done\n";
  if (settleSeconds > 0) command += "sleep " + std::to_string(settleSeconds) + "\n";
  for (const std::string& s : signals) command += "kill -s " + s + " $pid; sleep 0.2\n";
  // The watchdog polls so that nothing of it outlives the run holding the test's output.
  command +=
      "( i=0; while kill -0 $pid 2>/dev/null; do [ $i -ge 1200 ] && kill -s KILL $pid; "
      "i=$((i+1)); sleep 0.05; done ) >/dev/null 2>&1 &\n";
  command += "wait $pid; echo $? > '" + codeFile.string() + "'\n";
  std::system(command.c_str());
  Outcome o;
  o.exitCode = std::atoi(game.Read("exit.txt").c_str());
  o.err = game.Read("stderr.txt");
  return o;
}

// A boot name of its own for each game folder; its lock file goes with the test.
inline std::string UniqueBootName(const TempFolder& game)
{
  std::string name = "BrenvikProcess" + game.Path().filename().string().substr(14);
  static std::vector<std::string> made;
  static struct Cleaner {
    ~Cleaner()
    {
      for (const auto& n : made) std::filesystem::remove(platform::system::InstanceLock::LockPath(n));
    }
  } cleaner;
  made.push_back(name);
  return name;
}

inline void WriteIni(const TempFolder& game, const std::string& utf8)
{
  game.Write("BrenvikStart.ini", common::ToSjis(utf8));
}

// A start-up file naming the game "Test" and a program image with the listing.
inline void WriteGame(const TempFolder& game, const std::string& listing)
{
  WriteIni(game, "GameName = \"Test\"\nBootName = \"" + UniqueBootName(game) + "\"\n");
  testsupport::wex::Bytes image = testsupport::wex::AssembleImage(listing);
  game.Write("code.wex", std::string(image.begin(), image.end()));
}

}  // namespace app_test
