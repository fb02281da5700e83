#include "platform/system/file_dialog.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/system/portal_file_dialog.h"
#include "platform/window/sdl_init.h"

extern char** environ;

namespace platform::system {
namespace {

FileDialogRunner& Override()
{
  static FileDialogRunner runner;
  return runner;
}

// The dialog program's full path from PATH; "" when none is executable.
std::string FindProgram(const char* name)
{
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty() || folder[0] != '/') continue;  // never the current folder
    std::string candidate = folder + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

bool HasDisplay()
{
  if (window::IsHeadless()) return false;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// Runs the program, collecting its standard output; false when it could not start.
bool RunCollecting(const std::string& program, const std::vector<std::string>& arguments, std::string& out,
                   int& exitCode)
{
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    return false;
  }
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (out.size() < 65536) out.append(buffer, size_t(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

}  // namespace

std::vector<std::string> FileDialogArguments(const FileDialogRequest& request)
{
  std::vector<std::string> args{"--file-selection"};
  if (request.save) {
    args.emplace_back("--save");
    args.emplace_back("--confirm-overwrite");
  }
  if (!request.title.empty()) args.push_back("--title=" + request.title);
  std::string start = request.initialFolder;
  if (!start.empty() && start.back() != '/') start += '/';
  if (!request.fileName.empty() && request.fileName[0] == '/') start.clear();
  start += request.fileName;
  if (!start.empty()) args.push_back("--filename=" + start);
  for (const auto& [name, pattern] : request.filters) {
    std::string masks = pattern;
    for (char& c : masks) {
      if (c == ';') c = ' ';
    }
    std::string filter = "--file-filter=";
    filter += name;
    filter += " | ";
    filter += masks;
    args.push_back(std::move(filter));
  }
  return args;
}

FileDialogResult RunFileDialog(const FileDialogRequest& request, std::string& chosen)
{
  if (Override()) return Override()(request, chosen);
  if (window::IsHeadless()) return FileDialogResult::Unavailable;
  // The desktop's portal first: it shows the desktop's own dialog, sandboxed or not.
  if (const FileDialogResult r = RunPortalFileDialog(request, SessionBusAddress(), chosen);
      r != FileDialogResult::Unavailable)
    return r;
  if (!HasDisplay()) return FileDialogResult::Unavailable;
  std::string program = FindProgram("zenity");
  if (program.empty()) return FileDialogResult::Unavailable;
  std::string out;
  int exitCode = -1;
  if (!RunCollecting(program, FileDialogArguments(request), out, exitCode)) return FileDialogResult::Unavailable;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  if (exitCode != 0 || out.empty()) return FileDialogResult::Cancelled;
  chosen = out;
  return FileDialogResult::Chosen;
}

void SetFileDialogForTesting(FileDialogRunner runner) { Override() = std::move(runner); }

}  // namespace platform::system
