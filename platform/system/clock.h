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

void SleepMilliseconds(uint32_t milliseconds);

}  // namespace platform::system
