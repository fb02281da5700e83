/*
 * Halves a picture by averaging 2 x 2 blocks of four-byte pixels, one destination row per call,
 * each channel rounded down. A plain loop defines the result; on x86 the vector versions compute
 * the same bytes for 4, 8 or 16 pixels per step and pass the rest of the row to a narrower kernel.
 * A table pairs each kernel with a test of the processor, and ChosenBoxFilterRow keeps the first
 * that passes. The vector loads and stores are unaligned, so rows may start at any address.
 */
#include "graphics/glrenderer/box_filter_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BRENVIK_X86_KERNELS 1
#endif

namespace glrenderer {
namespace {

void PlainRow(const uint8_t* top, const uint8_t* bottom, uint8_t* out, int count)
{
  for (int x = 0; x < count; ++x) {
    const uint8_t* a = top + 8 * x;
    const uint8_t* b = bottom + 8 * x;
    uint8_t* o = out + 4 * x;
    // The sum is an int of at most 4 * 255 = 1020, so nothing is lost before the shift; 1, 2, 2, 2
    // gives 7 >> 2 = 1.
    for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>((a[c] + a[c + 4] + b[c] + b[c + 4]) >> 2);
  }
}

bool Always() { return true; }

#if BRENVIK_X86_KERNELS
// The vector kernels work in byte lanes on the even and odd source pixels side by side.
// With a' and b' the rounded-down averages of the horizontal pairs, the truncated sum / 4
// is their rounded-up average when both pairs had odd sums and their rounded-down average
// otherwise, so no 16-bit widening is needed. The same steps serve every width.
#define BRENVIK_BOX_AVERAGE(V, avg, sub, and_, andnot, xor_, ones, te, to, be, bo, result) \
  do {                                                                                     \
    const V oddTop = and_(xor_(te, to), ones);                                             \
    const V oddBottom = and_(xor_(be, bo), ones);                                          \
    const V a = sub(avg(te, to), oddTop);                                                  \
    const V b = sub(avg(be, bo), oddBottom);                                               \
    const V down = andnot(and_(oddTop, oddBottom), and_(xor_(a, b), ones));                \
    result = sub(avg(a, b), down);                                                         \
  } while (0)

#if defined(__SSE2__)
// The kernel is compiled only when the whole build may use SSE2, so there is nothing to ask at run
// time.
bool HasSse2() { return true; }

void Sse2Row(const uint8_t* top, const uint8_t* bottom, uint8_t* out, int count)
{
  const __m128i ones = _mm_set1_epi8(1);
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    const uint8_t* t = top + 8 * x;
    const uint8_t* b = bottom + 8 * x;
    // Loaded as floats only for the two-source shuffle of 32-bit lanes; no arithmetic is done on
    // them, so the bytes stay as they are.
    const __m128 t0 = _mm_loadu_ps(reinterpret_cast<const float*>(t));
    const __m128 t1 = _mm_loadu_ps(reinterpret_cast<const float*>(t + 16));
    const __m128 b0 = _mm_loadu_ps(reinterpret_cast<const float*>(b));
    const __m128 b1 = _mm_loadu_ps(reinterpret_cast<const float*>(b + 16));
    // Takes source pixels 0, 2, 4, 6 of the upper row; the next line takes 1, 3, 5, 7, so equal
    // lanes hold horizontal neighbours.
    const __m128i te = _mm_castps_si128(_mm_shuffle_ps(t0, t1, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i to = _mm_castps_si128(_mm_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128i be = _mm_castps_si128(_mm_shuffle_ps(b0, b1, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i bo = _mm_castps_si128(_mm_shuffle_ps(b0, b1, _MM_SHUFFLE(3, 1, 3, 1)));
    __m128i r;
    // For 1, 2 over 2, 2 the pair averages are 1 and 2; their rounded-up average 2 loses 1, as
    // only one pair is odd, and 7 / 4 gives 1. For 1, 2 over 2, 3 both pairs are odd, nothing is
    // taken off and 8 / 4 gives 2.
    BRENVIK_BOX_AVERAGE(__m128i, _mm_avg_epu8, _mm_sub_epi8, _mm_and_si128, _mm_andnot_si128, _mm_xor_si128, ones, te,
                        to, be, bo, r);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), r);
  }
  // The last 0 to 3 pixels; another vector step would read and write past the ends of the rows.
  PlainRow(top + 8 * x, bottom + 8 * x, out + 4 * x, count - x);
}
#endif

bool HasAvx2() { return __builtin_cpu_supports("avx2"); }

// The target attribute lets this compile in a build without AVX2, so it may run only on a
// processor that has it.
__attribute__((target("avx2"))) void Avx2Row(const uint8_t* top, const uint8_t* bottom, uint8_t* out, int count)
{
  const __m256i ones = _mm256_set1_epi8(1);
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    const uint8_t* t = top + 8 * x;
    const uint8_t* b = bottom + 8 * x;
    const __m256 t0 = _mm256_loadu_ps(reinterpret_cast<const float*>(t));
    const __m256 t1 = _mm256_loadu_ps(reinterpret_cast<const float*>(t + 32));
    const __m256 b0 = _mm256_loadu_ps(reinterpret_cast<const float*>(b));
    const __m256 b1 = _mm256_loadu_ps(reinterpret_cast<const float*>(b + 32));
    // The shuffles stay within 128-bit halves, leaving the pixels in the order 0 1 4 5 2 3 6 7;
    // one permute of the result puts them back.
    const __m256i te = _mm256_castps_si256(_mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m256i to = _mm256_castps_si256(_mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m256i be = _mm256_castps_si256(_mm256_shuffle_ps(b0, b1, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m256i bo = _mm256_castps_si256(_mm256_shuffle_ps(b0, b1, _MM_SHUFFLE(3, 1, 3, 1)));
    __m256i r;
    BRENVIK_BOX_AVERAGE(__m256i, _mm256_avg_epu8, _mm256_sub_epi8, _mm256_and_si256, _mm256_andnot_si256,
                        _mm256_xor_si256, ones, te, to, be, bo, r);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), _mm256_permute4x64_epi64(r, _MM_SHUFFLE(3, 1, 2, 0)));
  }
  PlainRow(top + 8 * x, bottom + 8 * x, out + 4 * x, count - x);
}

// GCC 12 warns about the undefined pass-through operand inside _mm512_andnot_si512.
__attribute__((target("avx512f"))) inline __m512i AndNot512(__m512i a, __m512i b) { return ~a & b; }

// Byte averages and subtractions on 512 bits belong to AVX-512BW, the permutes to AVX-512F, so
// both are needed.
bool HasAvx512() { return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"); }

__attribute__((target("avx512f,avx512bw"))) void Avx512Row(const uint8_t* top, const uint8_t* bottom, uint8_t* out,
                                                           int count)
{
  const __m512i ones = _mm512_set1_epi8(1);
  // Indices 0 to 15 pick from the first source and 16 to 31 from the second, across the whole
  // register, so the result is already in order.
  const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i odd = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
  int x = 0;
  for (; x + 16 <= count; x += 16) {
    const uint8_t* t = top + 8 * x;
    const uint8_t* b = bottom + 8 * x;
    const __m512i t0 = _mm512_loadu_si512(t);
    const __m512i t1 = _mm512_loadu_si512(t + 64);
    const __m512i b0 = _mm512_loadu_si512(b);
    const __m512i b1 = _mm512_loadu_si512(b + 64);
    const __m512i te = _mm512_permutex2var_epi32(t0, even, t1);
    const __m512i to = _mm512_permutex2var_epi32(t0, odd, t1);
    const __m512i be = _mm512_permutex2var_epi32(b0, even, b1);
    const __m512i bo = _mm512_permutex2var_epi32(b0, odd, b1);
    __m512i r;
    BRENVIK_BOX_AVERAGE(__m512i, _mm512_avg_epu8, _mm512_sub_epi8, _mm512_and_si512, AndNot512, _mm512_xor_si512, ones,
                        te, to, be, bo, r);
    _mm512_storeu_si512(out + 4 * x, r);
  }
  // Processors with AVX-512 also have AVX2, so up to 15 pixels go there: a count of 29 splits into
  // 16, 8 and 5 plain.
  Avx2Row(top + 8 * x, bottom + 8 * x, out + 4 * x, count - x);
}
#endif

}  // namespace

const BoxFilterKernel kBoxFilterKernels[] = {
#if BRENVIK_X86_KERNELS
    {"avx512", HasAvx512, Avx512Row},
    {"avx2", HasAvx2, Avx2Row},
#if defined(__SSE2__)
    {"sse2", HasSse2, Sse2Row},
#endif
#endif
    {"plain", Always, PlainRow},
};
const int kBoxFilterKernelCount = static_cast<int>(sizeof(kBoxFilterKernels) / sizeof(kBoxFilterKernels[0]));

BoxFilterRowFn ChosenBoxFilterRow()
{
  // A function-local static is initialised once even when threads race for the first call, so the
  // processor tests are not repeated.
  static const BoxFilterRowFn chosen = [] {
    for (const BoxFilterKernel& k : kBoxFilterKernels)
      if (k.supported()) return k.row;
    return PlainRow;
  }();
  return chosen;
}

}  // namespace glrenderer
