/*
 * Finds zenity, checks for a display and runs the program as a child whose output is collected
 * through a pipe. A second pipe tells a failed start from a program that ran and returned an error
 * code. RunDialogProgram blocks until the output closes and the child has ended.
 */
#include "platform/system/dialog_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/window/sdl_init.h"

extern char** environ;

namespace platform::system {

std::string FindDialogProgram()
{
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty() || folder[0] != '/') continue;  // never the current folder
    std::string candidate = folder + "/zenity";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

bool HasDesktopDisplay()
{
  if (window::IsHeadless()) return false;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

bool RunDialogProgram(const std::string& program, const std::vector<std::string>& arguments, std::string& out,
                      int& exitCode)
{
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers refer to the strings in args, which must not change until the child has been
  // started.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int output[2], failure[2];
  if (::pipe2(output, O_CLOEXEC) != 0) return false;
  if (::pipe2(failure, O_CLOEXEC) != 0) {
    ::close(output[0]);
    ::close(output[1]);
    return false;
  }
  // Forked rather than spawned, so that the program ends with this process: a dialog left
  // on screen after the game has gone would answer nobody. Only system calls run in the
  // child before exec; a failed exec sends its errno through the second pipe.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before the death signal was set up, in which case it would never
    // arrive; a changed parent id reveals that.
    if (::getppid() != parent) ::_exit(127);
    ::dup2(output[1], STDOUT_FILENO);
    ::execve(program.c_str(), argv.data(), environ);
    const int error = errno;
    [[maybe_unused]] const ssize_t sent = ::write(failure[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(output[1]);
  ::close(failure[1]);
  // A successful exec closes the child's end of this pipe, so the read gets 0 bytes; a failed one
  // delivers the errno. The parent's own write ends are closed first, or neither pipe would reach
  // its end.
  int execError = 0;
  ssize_t got;
  while ((got = ::read(failure[0], &execError, sizeof execError)) < 0 && errno == EINTR) {}
  ::close(failure[0]);
  if (pid < 0 || got > 0) {
    ::close(output[0]);
    if (pid > 0) {
      // The child that failed to exec is still waited for, so no zombie remains.
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
    }
    return false;
  }
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(output[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Past the limit the output is read and discarded, because a full pipe would block the program
    // and this wait with it.
    if (out.size() < 65536) out.append(buffer, size_t(n));
  }
  ::close(output[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

}  // namespace platform::system
