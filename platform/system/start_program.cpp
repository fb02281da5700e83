/*
 * Starts programs with posix_spawnp, passing on this process's environment, unless a test starter
 * is set, which then gets every request unchecked.
 */
#include "platform/system/start_program.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace platform::system {
namespace {

ProgramStarter& Override()
{
  // Made on first use, and empty until a starter is set.
  static ProgramStarter starter;
  return starter;
}

}  // namespace

void SetProgramStarterForTesting(ProgramStarter starter) { Override() = std::move(starter); }

bool StartProgram(const std::vector<std::string>& utf8Arguments)
{
  if (Override()) return Override()(utf8Arguments);
  if (utf8Arguments.empty() || utf8Arguments[0].empty()) return false;
  // argv needs writable strings, and these copies must outlive the spawn call.
  std::vector<std::string> copies = utf8Arguments;
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  // A detached waiter reaps the program when it ends, so no zombie is left.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace platform::system
