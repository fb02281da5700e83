#include "foundation/thread/process_wait.h"

#include "platform/system/clock.h"
#include "platform/system/process.h"

namespace thread {

bool WaitProcessExit(uint32_t processId, const std::function<void()>& pump)
{
  for (;;) {
    switch (platform::QueryProcess(processId)) {
      case platform::ProcessState::Ended: return true;
      case platform::ProcessState::Unknown: return false;
      case platform::ProcessState::Running: break;
    }
    if (pump) pump();
    // A short sleep keeps the wait from spinning a core; the answer is the same.
    platform::SleepMilliseconds(1);
  }
}

}  // namespace thread
