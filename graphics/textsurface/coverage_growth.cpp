#include "graphics/textsurface/coverage_growth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace textsurface {
namespace {

// out[i] = max(out[i], in[i] + add) for every byte with coverage, saturating at 255.
void AddWhereCovered(uint8_t* __restrict out, const uint8_t* __restrict in, size_t n, uint8_t add)
{
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i step = _mm_set1_epi8(char(add)), zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i grown = _mm_andnot_si128(_mm_cmpeq_epi8(c, zero), _mm_adds_epu8(c, step));
    __m128i* o = reinterpret_cast<__m128i*>(out + i);
    _mm_storeu_si128(o, _mm_max_epu8(_mm_loadu_si128(o), grown));
  }
#endif
  for (; i < n; ++i)
    if (in[i]) out[i] = std::max<uint8_t>(out[i], uint8_t(std::min(255, in[i] + add)));
}

// out[i] = max(out[i], in[i] - sub), stopping at 0.
void SubtractFrom(uint8_t* __restrict out, const uint8_t* __restrict in, size_t n, uint8_t sub)
{
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i step = _mm_set1_epi8(char(sub));
  for (; i + 16 <= n; i += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    __m128i* o = reinterpret_cast<__m128i*>(out + i);
    _mm_storeu_si128(o, _mm_max_epu8(_mm_loadu_si128(o), _mm_subs_epu8(c, step)));
  }
#endif
  for (; i < n; ++i) out[i] = std::max<uint8_t>(out[i], uint8_t(std::max(0, in[i] - sub)));
}

}  // namespace

void CCoverageGrowth::BuildSteps(float radius, int margin)
{
  if (m_stepsRadius == radius && m_stepsMargin == margin) return;
  m_steps.clear();
  // A neighbour as far as r + 1 or more cannot add anything to a coverage of at most 1.
  for (int dy = -margin; dy <= margin; ++dy)
    for (int dx = -margin; dx <= margin; ++dx) {
      const float add = 255.0f * (radius - std::sqrt(float(dx * dx + dy * dy)));
      if (add > -255.0f) m_steps.push_back({dx, dy, int(std::lround(add))});
    }
  m_stepsRadius = radius;
  m_stepsMargin = margin;
}

void CCoverageGrowth::Grow(const uint8_t* src, int srcPitch, int w, int h, float radius, int margin, uint8_t* dst,
                           int dstPitch)
{
  const int width = w + 2 * margin, height = h + 2 * margin;
  const size_t area = size_t(width) * size_t(height);
  m_in.assign(area, 0);
  // The covered rows and columns, in the area's coordinates.
  int top = height, bottom = -1, left = width, right = -1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = src + std::ptrdiff_t(y) * srcPitch;
    int first = 0, last = w - 1;
    while (first < w && !row[first]) ++first;
    if (first == w) continue;
    while (!row[last]) --last;
    std::memcpy(m_in.data() + size_t(y + margin) * size_t(width) + size_t(margin + first), row + first,
                size_t(last - first + 1));
    top = std::min(top, y + margin), bottom = y + margin;
    left = std::min(left, first + margin), right = std::max(right, last + margin);
  }
  m_out.assign(area, 0);
  if (bottom >= 0) {
    BuildSteps(std::clamp(radius, 0.0f, float(margin)), margin);
    // Each step shifts the whole covered block at once: a row's margin keeps a shift of
    // at most `margin` columns from reaching the next row.
    const std::ptrdiff_t first = std::ptrdiff_t(top) * width + left, end = std::ptrdiff_t(bottom) * width + right + 1;
    for (const Step& s : m_steps) {
      const std::ptrdiff_t shift = std::ptrdiff_t(s.dy) * width + s.dx;
      uint8_t* out = m_out.data() + first + shift;
      const uint8_t* in = m_in.data() + first;
      if (s.add >= 0)
        AddWhereCovered(out, in, size_t(end - first), uint8_t(std::min(s.add, 255)));
      else
        SubtractFrom(out, in, size_t(end - first), uint8_t(-s.add));
    }
  }
  for (int y = 0; y < height; ++y)
    std::memcpy(dst + std::ptrdiff_t(y) * dstPitch, m_out.data() + size_t(y) * size_t(width), size_t(width));
}

}  // namespace textsurface
