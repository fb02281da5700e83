#include "graphics/graph/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace graph {
namespace {

// EDX of leaf 1 tested for one bit; false when the processor has no leaf 1.
bool Leaf1EdxBit(int bit)
{
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid_max(0, nullptr) == 0) return false;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  return (edx >> bit) & 1u;
#else
  (void)bit;
  return false;
#endif
}

}  // namespace

bool IsMMXSupported() { return Leaf1EdxBit(23); }

bool IsSSESupported() { return Leaf1EdxBit(25); }

bool IsSSE2Supported() { return Leaf1EdxBit(26); }

}  // namespace graph
