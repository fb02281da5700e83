#include "parts/core/geometry/affine_steps.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "parts/core/geometry/float_lanes.h"

namespace parts::core {
namespace {

// The step's 3 x 3 block by columns, lane i holding row i (lane 3 is unused).
struct SColumns {
  Lanes c0, c1, c2;
};

// The cosine and sine of a turn by minus the angle, as the 4 x 4 turns take them.
struct STurn {
  float c, s;
};
STurn TurnBy(float degrees)
{
  const float radians = -degrees * math3d::kDegreesToRadians;
  return {std::cos(radians), std::sin(radians)};
}

// A turn of two columns of the block by the angle whose cosine and sine are given: first
// x c - second x s and first x s + second x c, the third column kept. Each entry is its
// non-zero products, + 0 (see the header).
constexpr Lanes kZero = {0.0f, 0.0f, 0.0f, 0.0f};

void Turn(Lanes& first, Lanes& second, Lanes& kept, float c, float s)
{
  const float ns = -s;
  const Lanes turned = (first * c + second * ns) + kZero;
  second = (first * s + second * c) + kZero;
  first = turned;
  kept = kept + kZero;
}

Lanes Load(const float (&row)[4])
{
  Lanes v;
  std::memcpy(&v, row, sizeof v);
  return v;
}

// MultiplyTurnedStep's work, inline in the stack's push, which takes it for every moving
// part each frame.
[[gnu::always_inline]] inline bool TurnedStepProduct(math3d::SMatrix& out, const CProjection& projection,
                                                     const STransformStep& step, const math3d::SMatrix& b)
{
  // The part's matrix: scale, turns about Y, X and Z, the move.
  SColumns a{{step.magnificationX, 0.0f, 0.0f, 0.0f}, {0.0f, step.magnificationY, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
  // About Y the sine sits on the other side: the turn by minus it.
  if (step.rotationY != 0.0f) {
    const STurn t = TurnBy(step.rotationY);
    Turn(a.c0, a.c2, a.c1, t.c, -t.s);
  }
  if (step.rotationX != 0.0f) {
    const STurn t = TurnBy(step.rotationX);
    Turn(a.c1, a.c2, a.c0, t.c, t.s);
  }
  if (step.rotationZ != 0.0f) {
    const STurn t = TurnBy(step.rotationZ);
    Turn(a.c0, a.c1, a.c2, t.c, t.s);
  }
  // The step's rows: the block with a zero column, then the translation row. Built as whole
  // lane values: rows written to memory a float at a time and read back whole would wait
  // on the writes (the draw-state rows of bench/parts_core.cpp).
  Lanes row0 = {a.c0[0], a.c1[0], a.c2[0], 0.0f};
  Lanes row1 = {a.c0[1], a.c1[1], a.c2[1], 0.0f};
  const Lanes row2 = {a.c0[2], a.c1[2], a.c2[2], 0.0f};
  float eyeX = 0.0f;
  float eyeY = 0.0f;
  projection.PixelToEyeXY(step.x, step.y, eyeX, eyeY);
  Lanes row3 = {eyeX, eyeY, 0.0f, 1.0f};

  // Flip and origin: the first two rows scaled and the translation row carried through.
  const bool moved = step.originX != 0.0f || step.originY != 0.0f;
  if (moved || step.flipX != 1.0f || step.flipY != 1.0f) {
    float tx = 0.0f;
    float ty = 0.0f;
    if (moved) {
      projection.PixelOffsetToEye(step.originX, step.originY, tx, ty);
      ty = -ty;
    }
    row3 = tx * row0 + ty * row1 + row3;
    row0 = step.flipX * row0;
    row1 = step.flipY * row1;
  }

  // The rows x b; the translation row's last product is by one.
  const Lanes p0 = Load(b.m[0]), p1 = Load(b.m[1]), p2 = Load(b.m[2]), p3 = Load(b.m[3]);
  const auto times = [&](const Lanes& row) { return row[0] * p0 + row[1] * p1 + row[2] * p2 + row[3] * p3; };
  const Lanes r[4] = {times(row0), times(row1), times(row2), row3[0] * p0 + row3[1] * p1 + row3[2] * p2 + p3};
  // x - x is +0 for a finite x and NaN otherwise.
  const Lanes zeros = (r[0] - r[0]) + (r[1] - r[1]) + (r[2] - r[2]) + (r[3] - r[3]);
  if (UnorderedLanes(zeros, zeros) != 0u) return false;
  std::memcpy(out.m, r, sizeof r);
  return true;
}

}  // namespace

bool MultiplyTurnedStep(math3d::SMatrix& out, const CProjection& projection, const STransformStep& step,
                        const math3d::SMatrix& b)
{
  return TurnedStepProduct(out, projection, step, b);
}

void STransformStack::AssignPushedAffine(const STransformStack& parent, const STransformStep& step)
{
  // The parent's stack with the step pushed, made without first copying the composed
  // matrix and the steps it replaces or adds to (as AssignPushed).
  m_horizontalParity = parent.m_horizontalParity != (step.flipX < 0.0f);
  m_verticalParity = parent.m_verticalParity != (step.flipY < 0.0f);
  if (&parent != this) {
    m_centerX = parent.m_centerX;
    m_centerY = parent.m_centerY;
    if (m_projection.Get() != parent.m_projection.Get()) m_projection = parent.m_projection;
  }
  // Not finite: the full products.
  if (!TurnedStepProduct(m_composed, GetProjection(), step, parent.m_composed))
    MultiplyStep(m_composed, step, parent.m_composed);
  if (&parent != this) {
    m_steps.AssignPlus(parent.m_steps, step);
  } else {
    m_steps.PushBack(step);
  }
  Touch();
}

}  // namespace parts::core
