#pragma once
// Waiting for another process to end while the caller's window stays responsive.
#include <cstdint>
#include <functional>

namespace thread {

// Returns true once the process has ended; a process that cannot be found counts as
// ended at once. False when the system can no longer say whether it runs. Between
// polls (every millisecond) `pump` handles the caller's pending window messages.
bool WaitProcessExit(uint32_t processId, const std::function<void()>& pump = {});

}  // namespace thread
