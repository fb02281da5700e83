#pragma once
// CPU seconds the calling thread has run so far: times one side's work alone, whatever other
// threads of the process (or of the machine's other load) do meanwhile.
#include <time.h>

namespace bench {

inline double ThreadCpuSeconds()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace bench
