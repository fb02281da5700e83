#include "platform/system/process.h"

#include <signal.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace platform::system {
namespace {

// A zombie still answers signals but has ended: read its state from /proc.
bool IsZombie(uint32_t processId)
{
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%u/stat", processId);
  FILE* file = std::fopen(path, "r");
  if (!file) return false;
  char line[512] = {};
  const size_t n = std::fread(line, 1, sizeof line - 1, file);
  std::fclose(file);
  line[n] = 0;
  // "pid (name) S ...": the name may hold spaces and parentheses, so look after the last ')'.
  const char* close = std::strrchr(line, ')');
  return close && close[1] == ' ' && close[2] == 'Z';
}

}  // namespace

ProcessState QueryProcess(uint32_t processId)
{
  if (processId == 0 || processId > static_cast<uint32_t>(INT_MAX)) return ProcessState::Ended;
  if (kill(static_cast<pid_t>(processId), 0) == 0) {
    return IsZombie(processId) ? ProcessState::Ended : ProcessState::Running;
  }
  if (errno == ESRCH) return ProcessState::Ended;
  if (errno == EPERM) return ProcessState::Running;
  return ProcessState::Unknown;
}

uint32_t CurrentProcessId() { return static_cast<uint32_t>(getpid()); }

}  // namespace platform::system
