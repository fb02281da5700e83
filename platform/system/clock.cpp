/*
 * Reads the system's monotonic clock in three units and sleeps either through a replaceable hook
 * or through a wait that termination requests can cut short.
 */
#include "platform/system/clock.h"

#include <atomic>
#include <ctime>

#include "platform/system/termination_signals.h"

namespace platform::system {

uint64_t MonotonicMicroseconds()
{
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Fractions of a microsecond are cut off: 2 s and 1500 ns give 2000001.
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

uint64_t MonotonicNanoseconds()
{
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

uint64_t MonotonicMilliseconds() { return MonotonicMicroseconds() / 1000u; }

namespace {
std::atomic<SleepHook> g_sleepHook{nullptr};
}

// Swaps in one atomic step, so the caller gets exactly the hook it displaced and can restore it.
SleepHook SetSleepHook(SleepHook hook) { return g_sleepHook.exchange(hook); }

void SleepMilliseconds(uint32_t milliseconds)
{
  if (SleepHook hook = g_sleepHook.load(std::memory_order_acquire)) {
    hook(milliseconds);
    return;
  }
  SleepUnlessTerminationRequested(milliseconds);
}

}  // namespace platform::system
