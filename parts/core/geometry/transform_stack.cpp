/*
 * Keeps a list of transform steps and the matrix they compose to in agreement. A push multiplies
 * one step onto the composed matrix and appends it to the list, without revisiting earlier steps.
 * Edits that may alter earlier steps end in Compose, which rebuilds the matrix from the whole
 * list. The flip parities are stored beside the steps, and Push does not update them: its callers
 * do that when a step may flip. Changes take a new serial through Touch, while copying carries the
 * old one along.
 */
#include "parts/core/geometry/transform_stack.h"

#include <atomic>
#include <cstddef>

#include "parts/core/geometry/part_geometry.h"

namespace parts::core {

namespace {

std::atomic<uint64_t> g_lastSerial{0};

constexpr uint64_t kSerialBlock = 1 << 16;

}  // namespace

void serial_detail::TakeSerialBlock()
{
  // fetch_add returns the value before the addition, so the blocks handed to different threads
  // cannot overlap, and relaxed order is enough for that. The first caller gets 1 to 65536 with
  // t_end at 65537, the next starts at 65537. The + 1 keeps 0 out of use.
  t_next = g_lastSerial.fetch_add(kSerialBlock, std::memory_order_relaxed) + 1;
  t_end = t_next + kSerialBlock;
}

STransformStack::STransformStack(int32_t baseWidth, int32_t baseHeight)
    : m_centerX(static_cast<float>(baseWidth) / 2.0f),
      m_centerY(static_cast<float>(baseHeight) / 2.0f),
      m_projection(CSharedProjection::Make(baseWidth, baseHeight, 30.0f))
{
  Touch();
}

// Members are listed by hand here and in operator=. One added to the class but missed in either
// would be lost in copies that still carry the same serial, and so claim the same content.
STransformStack::STransformStack(const STransformStack& other)
    : m_verticalParity(other.m_verticalParity),
      m_horizontalParity(other.m_horizontalParity),
      m_serial(other.m_serial),
      m_composed(other.m_composed),
      m_steps(other.m_steps),
      m_centerX(other.m_centerX),
      m_centerY(other.m_centerY),
      m_projection(other.m_projection)
{
}

STransformStack& STransformStack::operator=(const STransformStack& other)
{
  if (this == &other) return *this;
  m_verticalParity = other.m_verticalParity;
  m_horizontalParity = other.m_horizontalParity;
  m_serial = other.m_serial;
  m_composed = other.m_composed;
  m_steps = other.m_steps;
  m_centerX = other.m_centerX;
  m_centerY = other.m_centerY;
  if (m_projection.Get() != other.m_projection.Get()) m_projection = other.m_projection;
  return *this;
}

namespace {

// An unturned step without flip or origin: a scale and a move.
bool IsScaleMove(const STransformStep& step)
{
  return step.originX == 0.0f && step.originY == 0.0f && step.flipX == 1.0f && step.flipY == 1.0f &&
         step.rotationX == 0.0f && step.rotationY == 0.0f && step.rotationZ == 0.0f;
}

}  // namespace

math3d::SMatrix STransformStack::StepToMatrix(const STransformStep& step) const
{
  // Only the two scales and the x and y translation are written, so the rest of the matrix has to
  // come from a new SMatrix being the identity.
  if (IsScaleMove(step)) {
    // The common unturned step: the scale and the move MakePartMatrix gives, built in place.
    math3d::SMatrix out;
    out.m[0][0] = step.magnificationX;
    out.m[1][1] = step.magnificationY;
    GetProjection().PixelToEyeXY(step.x, step.y, out.m[3][0], out.m[3][1]);
    return out;
  }
  const bool moved = step.originX != 0.0f || step.originY != 0.0f;
  const bool plain = !moved && step.flipX == 1.0f && step.flipY == 1.0f;
  const math3d::SMatrix part = MakePartMatrix(GetProjection(), step.x, step.y, step.magnificationX, step.magnificationY,
                                              step.rotationX, step.rotationY, step.rotationZ);
  // Only a turn is left to account for here, and MakePartMatrix has already put it in.
  if (plain) return part;
  // Flip and origin make a scale plus a translation: the rows of `part` scaled and the
  // translation row carried through, the sums a full product gives.
  float tx = 0.0f;
  float ty = 0.0f;
  if (moved) {
    GetProjection().PixelOffsetToEye(step.originX, step.originY, tx, ty);
    ty = -ty;
  }
  math3d::SMatrix out = part;
  // This is the product L x part, where L has flipX and flipY on its diagonal and tx, ty in its
  // last row. Points are row vectors, so the flip acts before the origin shift and does not mirror
  // it: with flipX -1 and tx 2, x = 5 becomes -5 + 2 = -3 before `part` applies. Row 2 stays as
  // copied.
  for (int j = 0; j < 4; ++j) {
    out.m[0][j] = step.flipX * part.m[0][j];
    out.m[1][j] = step.flipY * part.m[1][j];
    out.m[3][j] = tx * part.m[0][j] + ty * part.m[1][j] + part.m[3][j];
  }
  return out;
}

void STransformStack::MultiplyStep(math3d::SMatrix& out, const STransformStep& step, const math3d::SMatrix& b) const
{
  if (IsScaleMove(step)) {
    float tx = 0.0f;
    float ty = 0.0f;
    GetProjection().PixelToEyeXY(step.x, step.y, tx, ty);
    MultiplyScaleMove(out, step.magnificationX, step.magnificationY, tx, ty, b);
  } else {
    math3d::MatrixMultiply(out, StepToMatrix(step), b);
  }
}

void STransformStack::Push(const STransformStep& step)
{
  // The new step goes on the left, so it acts on a point first and the older steps follow. With a
  // move by 10 pushed first and a scale by 2 second, x = 3 becomes 6 and then 16.
  MultiplyStep(m_composed, step, m_composed);
  m_steps.PushBack(step);
  Touch();
}

void STransformStack::PushTransform(float x, float y, float magnificationX, float magnificationY, float rotationX,
                                    float rotationY, float rotationZ, int32_t originX, int32_t originY,
                                    bool horizontalFlip, bool verticalFlip)
{
  // A second flip on the same axis cancels the first, so the flag is toggled, not set.
  if (horizontalFlip) m_horizontalParity = !m_horizontalParity;
  if (verticalFlip) m_verticalParity = !m_verticalParity;
  Push(MakeStep(x, y, magnificationX, magnificationY, rotationX, rotationY, rotationZ, originX, originY, horizontalFlip,
                verticalFlip));
}

void STransformStack::AssignPushed(const STransformStack& parent, const STransformStep& step)
{
  // AssignPlus cannot take its own list as the source: past four steps it would assign a vector
  // from its own range, which the standard library does not allow. A stack that is its own parent
  // therefore takes the ordinary push.
  if (&parent == this) {
    if (step.flipX < 0.0f) m_horizontalParity = !m_horizontalParity;
    if (step.flipY < 0.0f) m_verticalParity = !m_verticalParity;
    Push(step);
    return;
  }
  // On two bools != is exclusive or: a flipped parent with a flipping step gives false.
  m_horizontalParity = parent.m_horizontalParity != (step.flipX < 0.0f);
  m_verticalParity = parent.m_verticalParity != (step.flipY < 0.0f);
  m_centerX = parent.m_centerX;
  m_centerY = parent.m_centerY;
  if (m_projection.Get() != parent.m_projection.Get()) m_projection = parent.m_projection;
  parent.MultiplyStep(m_composed, step, parent.m_composed);
  m_steps.AssignPlus(parent.m_steps, step);
  Touch();
}

void STransformStack::PushTranslate(float x, float y)
{
  STransformStep step;
  step.x = x;
  step.y = y;
  Push(step);
}

void STransformStack::Append(const STransformStack& other)
{
  // The other's parity already sums up its flips, so one toggle covers all its steps. Appending a
  // flipped stack to itself gives false, since each flip then occurs twice.
  if (other.m_horizontalParity) m_horizontalParity = !m_horizontalParity;
  if (other.m_verticalParity) m_verticalParity = !m_verticalParity;
  // Gives a new serial even when the other stack has no steps and the loop pushes nothing.
  Touch();
  const CTransformSteps steps = other.m_steps;  // `other` may be this stack
  for (const auto& step : steps) Push(step);
}

void STransformStack::ResetComponents(const STransformParts& keep)
{
  for (auto& step : m_steps) {
    if (!keep.position) step.x = step.y = 0.0f;
    if (!keep.origin) step.originX = step.originY = 0.0f;
    if (!keep.rotation) step.rotationX = step.rotationY = step.rotationZ = 0.0f;
    if (!keep.magnification) step.magnificationX = step.magnificationY = 1.0f;
    if (!keep.horizontalFlip) step.flipX = 1.0f;
    if (!keep.verticalFlip) step.flipY = 1.0f;
  }
  if (!keep.horizontalFlip) m_horizontalParity = false;
  if (!keep.verticalFlip) m_verticalParity = false;
  // The edits may reach any step, and a single factor cannot be replaced inside the composed
  // matrix, so it is rebuilt.
  Compose();
}

void STransformStack::InheritComponents(const STransformStack* other, const STransformParts& copy)
{
  if (!other) {
    m_steps.Clear();
    m_composed.SetIdentity();
    Touch();
    return;
  }
  if (copy.horizontalFlip) m_horizontalParity = other->m_horizontalParity;
  if (copy.verticalFlip) m_verticalParity = other->m_verticalParity;
  // Padding at the front lines up the innermost steps: with one step here and three in the other,
  // two neutral steps go first and the own step moves to index 2. It also keeps m_steps[i] in
  // range below. If this stack is the longer one, its steps past the other's length stay
  // untouched.
  if (m_steps.Size() < other->m_steps.Size()) m_steps.PadFront(other->m_steps.Size() - m_steps.Size());
  for (size_t i = 0; i < other->m_steps.Size(); ++i) {
    const STransformStep& from = other->m_steps.Data()[i];
    STransformStep& to = m_steps[i];
    if (copy.position) {
      to.x = from.x;
      to.y = from.y;
    }
    if (copy.origin) {
      to.originX = from.originX;
      to.originY = from.originY;
    }
    if (copy.rotation) {
      to.rotationX = from.rotationX;
      to.rotationY = from.rotationY;
      to.rotationZ = from.rotationZ;
    }
    if (copy.magnification) {
      to.magnificationX = from.magnificationX;
      to.magnificationY = from.magnificationY;
    }
    if (copy.horizontalFlip) to.flipX = from.flipX;
    if (copy.verticalFlip) to.flipY = from.flipY;
  }
  Compose();
}

void STransformStack::Compose()
{
  m_composed.SetIdentity();
  // Runs in the order of the pushes, outermost step first, because each product puts its step on
  // the left.
  for (const auto& step : m_steps) MultiplyStep(m_composed, step, m_composed);
  Touch();
}

}  // namespace parts::core
