#pragma once
// Four floats side by side, for the quad and matrix work that runs four corners or four
// rows at once: each lane works out what the same float operations give on its own.
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "foundation/math3d/math3d.h"

namespace parts::core {

using Lanes = float __attribute__((vector_size(16)));

// Lane J of v in every lane.
template <int J, typename V>
V Spread(V v)
{
  return __builtin_shufflevector(v, v, J, J, J, J);
}

// A point's x, y and z in lanes 0 to 2 (lane 3 is 0), and back.
inline Lanes LanesOf(const math3d::S3D& p) { return Lanes{p.x, p.y, p.z, 0.0f}; }
inline math3d::S3D PointOf(const Lanes& v) { return {v[0], v[1], v[2]}; }

// Lane i of v compared with lane i of w, as bit i: equal, and unordered (either is not a
// number).
inline unsigned EqualLanes(const Lanes& v, const Lanes& w)
{
#if defined(__SSE2__)
  return static_cast<unsigned>(_mm_movemask_ps(_mm_cmpeq_ps(v, w)));
#else
  unsigned bits = 0;
  for (int i = 0; i < 4; ++i) bits |= v[i] == w[i] ? 1u << i : 0u;
  return bits;
#endif
}
inline unsigned UnorderedLanes(const Lanes& v, const Lanes& w)
{
#if defined(__SSE2__)
  return static_cast<unsigned>(_mm_movemask_ps(_mm_cmpunord_ps(v, w)));
#else
  unsigned bits = 0;
  for (int i = 0; i < 4; ++i) bits |= v[i] != v[i] || w[i] != w[i] ? 1u << i : 0u;
  return bits;
#endif
}

}  // namespace parts::core
