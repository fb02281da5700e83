#include "platform/system/open_with.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

extern char** environ;

namespace platform::system {
namespace {

DesktopOpener& DesktopOpenerOverride()
{
  static DesktopOpener opener;
  return opener;
}

}  // namespace

void SetDesktopOpenerForTesting(DesktopOpener opener) { DesktopOpenerOverride() = std::move(opener); }

bool OpenWithDesktop(const std::string& utf8Target)
{
  if (DesktopOpenerOverride()) return DesktopOpenerOverride()(utf8Target);
  std::string program = "xdg-open";
  std::string target = utf8Target;
  std::vector<char*> argv = {program.data(), target.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) return false;
  // The opener ends quickly; a detached waiter reaps it so no zombie is left.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace platform::system
