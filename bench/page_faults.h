#pragma once
// Page faults taken by this process so far, for benchmarks that report how many pages a
// step touches for the first time: on a trimmed heap that count, not the instructions,
// decides the time.
#include <sys/resource.h>

inline long MinorPageFaults()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}
