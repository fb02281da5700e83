#pragma once
// Monotonic time and sleeping, standing in for the multimedia timer.
#include <cstdint>

namespace platform::system {

// Microseconds since an arbitrary fixed point; never decreases.
uint64_t MonotonicMicroseconds();

// Nanoseconds since the same point: the high-resolution counter, 1e9 counts a second.
uint64_t MonotonicNanoseconds();

// Milliseconds since an arbitrary fixed point, 64 bits so it never wraps in practice.
uint64_t MonotonicMilliseconds();

// Ends early while a termination request waits to be taken (termination_signals.h): a
// program asleep goes on to the pump that closes it.
void SleepMilliseconds(uint32_t milliseconds);

// While a hook is set, SleepMilliseconds calls it instead of sleeping: for fuzzing and
// tests, where a program may ask for hours.
using SleepHook = void (*)(uint32_t milliseconds);
SleepHook SetSleepHook(SleepHook hook);  // returns the hook it replaces

class ScopedSleepHook {
public:
  explicit ScopedSleepHook(SleepHook hook) : m_before(SetSleepHook(hook)) {}
  ~ScopedSleepHook() { SetSleepHook(m_before); }
  ScopedSleepHook(const ScopedSleepHook&) = delete;
  ScopedSleepHook& operator=(const ScopedSleepHook&) = delete;

private:
  SleepHook m_before;
};

}  // namespace platform::system
