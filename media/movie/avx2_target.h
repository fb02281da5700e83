#pragma once
// MOVIE_AVX2 marks a routine compiled for AVX2, defined where the compiler can target it
// (x86 with SSE2); callers check the processor first.
#if defined(__SSE2__) && defined(__GNUC__)
#include <immintrin.h>
#define MOVIE_AVX2 __attribute__((target("avx2")))
#endif
