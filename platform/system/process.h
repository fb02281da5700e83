#pragma once
// Whether another process still runs.
#include <cstdint>

namespace platform::system {

enum class ProcessState {
  Ended,    // no such process (or it has exited and waits to be reaped)
  Running,  // it exists, whether or not we may signal it
  Unknown,  // the system could not say
};

// Ids that cannot name one process (0, or beyond the signed range, which would
// address process groups) count as ended.
ProcessState QueryProcess(uint32_t processId);

// The id of this process.
uint32_t CurrentProcessId();

}  // namespace platform::system
