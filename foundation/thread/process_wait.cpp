#include "foundation/thread/process_wait.h"

#include "platform/system/clock.h"
#include "platform/system/process.h"

namespace thread {

bool WaitProcessExit(uint32_t processId, const std::function<void()>& pump)
{
  for (;;) {
    switch (platform::system::QueryProcess(processId)) {
    case platform::system::ProcessState::Ended: return true;
    case platform::system::ProcessState::Unknown: return false;
    case platform::system::ProcessState::Running: break;
    }
    if (pump) pump();
    // A short sleep keeps the wait from spinning a core; the answer is the same.
    platform::system::SleepMilliseconds(1);
  }
}

}  // namespace thread
