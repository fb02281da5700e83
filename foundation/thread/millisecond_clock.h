#pragma once
// The process-wide millisecond clock and timer resolution.
#include <cstdint>

namespace thread {

// Milliseconds since an arbitrary point, as 32 bits that wrap every ~49.7 days (callers
// subtract with unsigned wrap-around). Kept as 64 bits inside, so the value never goes
// back in 64-bit terms and keeps counting after the 32-bit wrap instead of freezing.
uint32_t GetMonotonicTime();
// The same clock, all 64 bits.
uint64_t GetMonotonicTime64();

// Asks for the finest timer period the system offers, ending a period asked for
// earlier first. Linux timers already run at this resolution, so only the flag moves.
void SetMaxTimerResolution();
// Whether a period set by SetMaxTimerResolution is active.
bool IsMaxTimerResolutionSet();

// Replaces the millisecond source behind GetMonotonicTime (null restores the system
// clock). For tests that must see a source going backwards or past 32 bits.
using MillisecondSource = uint64_t (*)();
void SetMonotonicSourceForTesting(MillisecondSource source);

}  // namespace thread
