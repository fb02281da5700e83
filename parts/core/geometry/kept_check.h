#pragma once
// The kept-path check. A frame keeps many results from the frame before (draw states named
// by serials, part values, the quiet mark, the kept walk and draw order, a surface's drawn
// state and quad); docs/kept-paths.md maps them. A build configured with BRENVIK_CHECK_KEPT
// works out the plain result beside each kept one and stops at the first difference,
// naming the cache; every other build compiles the checks away.
#include <cstdio>
#include <cstdlib>

namespace parts::core {

#ifdef BRENVIK_CHECK_KEPT
inline constexpr bool kCheckKept = true;
#else
inline constexpr bool kCheckKept = false;
#endif

// A kept result differs from the plain one: says which cache and what differs, and aborts
// (a kept path that gives another frame than the plain one is a fault, never an input's).
[[noreturn, gnu::cold]] inline void KeptPathDiffers(const char* cache, const char* what)
{
  std::fprintf(stderr, "kept path check: %s differs from the plain result: %s\n", cache, what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace parts::core
