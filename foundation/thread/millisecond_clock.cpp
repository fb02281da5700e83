#include "foundation/thread/millisecond_clock.h"

#include <atomic>
#include <mutex>

#include "platform/system/clock.h"

namespace thread {
namespace {

std::atomic<MillisecondSource> g_source{nullptr};
std::atomic<bool> g_periodSet{false};

// Constant-initialised, so it exists before any code runs.
std::mutex g_clockLock;
uint64_t g_last = 0;

}  // namespace

uint64_t GetMonotonicTime64()
{
  const MillisecondSource source = g_source.load();
  const uint64_t now = source ? source() : platform::system::MonotonicMilliseconds();  // read before the lock
  std::lock_guard lock(g_clockLock);
  if (now >= g_last) g_last = now;
  return g_last;
}

uint32_t GetMonotonicTime() { return static_cast<uint32_t>(GetMonotonicTime64()); }

void SetMaxTimerResolution()
{
  g_periodSet = false;  // end the earlier period
  g_periodSet = true;
}

bool IsMaxTimerResolutionSet() { return g_periodSet; }

void SetMonotonicSourceForTesting(MillisecondSource source)
{
  g_source = source;
  if (!source) {
    // Back on the system clock: forget a test's far-future value.
    std::lock_guard lock(g_clockLock);
    g_last = 0;
  }
}

}  // namespace thread
