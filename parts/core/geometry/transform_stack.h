#pragma once
// The shared transform of a chain of parts: its steps (outermost part first), the composed
// matrix, the projection and the perspective centre. Draw states share one stack and
// clone it before changing it (SDrawState::MakeTransformUnique); the count is a plain
// int because parts live on one thread. Every change gives the stack a new serial, unique
// in the process, and copies take the serial with the content: two stacks of one serial
// hold the same transform, so a part can tell that what it derived from a stack still holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "foundation/common/ref_forms.h"
#include "foundation/math3d/math3d.h"
#include "parts/core/geometry/part_blocks.h"
#include "parts/core/geometry/projection.h"

namespace parts::core {

namespace serial_detail {
// Each thread takes serials from a block of its own, so a change costs no atomic step.
inline thread_local uint64_t t_next = 0;
inline thread_local uint64_t t_end = 0;
// Takes the thread's next block.
void TakeSerialBlock();
}  // namespace serial_detail

// A serial unique in the process, never 0 (what stacks and draw states name their content by).
inline uint64_t NextChangeSerial()
{
  if (serial_detail::t_next == serial_detail::t_end) serial_detail::TakeSerialBlock();
  return serial_detail::t_next++;
}

// One part's (or one pushed translation's) contribution; pixels and degrees.
struct STransformStep {
  float flipX = 1.0f;
  float flipY = 1.0f;
  float originX = 0.0f;  // the negated origin
  float originY = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  float magnificationX = 1.0f;
  float magnificationY = 1.0f;
  float rotationX = 0.0f;
  float rotationY = 0.0f;
  float rotationZ = 0.0f;
};

// Which components a reset keeps or an inherit copies.
struct STransformParts {
  bool position = true;
  bool origin = true;
  bool rotation = true;
  bool magnification = true;
  bool horizontalFlip = true;
  bool verticalFlip = true;
};

// The steps of one stack. A chain of parts is seldom deep: the first few steps live in the
// stack itself, so that copying a parent's steps each frame touches no other memory. Those
// places are filled only when a step goes there: a new stack writes none of them.
class CTransformSteps {
public:
  CTransformSteps() = default;
  CTransformSteps(const CTransformSteps& other) { *this = other; }
  CTransformSteps& operator=(const CTransformSteps& other)
  {
    if (this == &other) return *this;
    if (other.m_size <= kInline) {
      m_inline = other.m_inline;  // every place: a fixed copy is cheaper than a counted one
    } else {
      m_more.assign(other.m_more.begin(), other.m_more.end());
    }
    m_size = other.m_size;
    return *this;
  }

  size_t Size() const { return m_size; }
  const STransformStep* Data() const { return m_size <= kInline ? m_inline.steps : m_more.data(); }
  STransformStep* Data() { return m_size <= kInline ? m_inline.steps : m_more.data(); }
  STransformStep& operator[](size_t i) { return Data()[i]; }
  const STransformStep* begin() const { return Data(); }
  const STransformStep* end() const { return Data() + m_size; }
  STransformStep* begin() { return Data(); }
  STransformStep* end() { return Data() + m_size; }

  void PushBack(const STransformStep& step)
  {
    if (m_size < kInline) {
      m_inline.steps[m_size] = step;
    } else {
      if (m_size == kInline) m_more.assign(m_inline.steps, m_inline.steps + kInline);
      m_more.push_back(step);
    }
    ++m_size;
  }
  // The other's steps and then `step`.
  void AssignPlus(const CTransformSteps& other, const STransformStep& step)
  {
    if (other.m_size < kInline) {
      m_inline = other.m_inline;  // every place, as in the assignment
      m_inline.steps[other.m_size] = step;
    } else {
      m_more.assign(other.begin(), other.end());
      m_more.push_back(step);
    }
    m_size = other.m_size + 1;
  }
  void Clear() { m_size = 0; }
  // Puts n neutral steps before the first.
  void PadFront(size_t n)
  {
    std::vector<STransformStep> all(n);
    all.insert(all.end(), begin(), end());
    if (all.size() <= kInline) {
      std::copy(all.begin(), all.end(), m_inline.steps);
    } else {
      m_more = std::move(all);
    }
    m_size = n + m_size;
  }

private:
  static constexpr size_t kInline = 4;
  // Places left unwritten until used; copied whole as bytes.
  union SInline {
    SInline() {}
    STransformStep steps[kInline];
  };
  static_assert(std::is_trivially_copyable_v<STransformStep>);

  size_t m_size = 0;
  SInline m_inline;
  std::vector<STransformStep> m_more;  // every step once there are more than kInline
};

class STransformStack final : public common::CPlainRefCount<IInterface> {
public:
  // A part's first stack lives beside the part (see CPartBlocks::TakeBeside).
  static void* operator new(size_t size) { return CPartBlocks::TakeAlone(size); }
  static void* operator new(size_t size, CPartBlocks::SBeside at) { return CPartBlocks::TakeBeside(at.block, size); }
  static void operator delete(void* block) { CPartBlocks::Give(block); }
  static void operator delete(void* block, CPartBlocks::SBeside) { CPartBlocks::Give(block); }

  // The projection of the base game size at 30 degrees, centred on the game screen.
  STransformStack(int32_t baseWidth, int32_t baseHeight);
  // A copy starts with count 1; an assignment keeps the count.
  STransformStack(const STransformStack& other);
  STransformStack& operator=(const STransformStack& other);

  void PushTransform(float x, float y, float magnificationX, float magnificationY, float rotationX, float rotationY,
                     float rotationZ, int32_t originX, int32_t originY, bool horizontalFlip, bool verticalFlip);
  void PushTranslate(float x, float y);
  // The step PushTransform pushes for these values.
  static STransformStep MakeStep(float x, float y, float magnificationX, float magnificationY, float rotationX,
                                 float rotationY, float rotationZ, int32_t originX, int32_t originY,
                                 bool horizontalFlip, bool verticalFlip)
  {
    STransformStep step;
    step.flipX = horizontalFlip ? -1.0f : 1.0f;
    step.flipY = verticalFlip ? -1.0f : 1.0f;
    if (originX != 0 || originY != 0) {  // an unmoved origin stays +0, never -0
      step.originX = -static_cast<float>(originX);
      step.originY = -static_cast<float>(originY);
    }
    step.x = x;
    step.y = y;
    step.magnificationX = magnificationX;
    step.magnificationY = magnificationY;
    step.rotationX = rotationX;
    step.rotationY = rotationY;
    step.rotationZ = rotationZ;
    return step;
  }
  // Becomes `parent` with a step of MakeStep pushed as PushTransform pushes it: what an
  // assignment and the push give, without first copying what the push replaces.
  void AssignPushed(const STransformStack& parent, const STransformStep& step);
  // AssignPushed with a turned, flipped or moved step's product worked out on the entries
  // it fills (see affine_steps.h): the same bits.
  void AssignPushedAffine(const STransformStack& parent, const STransformStep& step);
  // Pushes every step of the other stack through this stack's projection.
  void Append(const STransformStack& other);
  // Components not kept go back to their neutral value in every step.
  void ResetComponents(const STransformParts& keep);
  // Without another stack: no steps, identity. Otherwise the selected components of the
  // other's steps, index by index, this stack padded at the front to the other's length.
  void InheritComponents(const STransformStack* other, const STransformParts& copy);
  // Rebuilds the composed matrix from identity over every step.
  void Compose();

  math3d::SMatrix StepToMatrix(const STransformStep& step) const;
  // out = StepToMatrix(step) x b, bit for bit; out may be b.
  void MultiplyStep(math3d::SMatrix& out, const STransformStep& step, const math3d::SMatrix& b) const;

  const CProjection& GetProjection() const { return m_projection->Get(); }
  void SetProjection(const CProjection& projection)
  {
    if (projection.GetId() != GetProjection().GetId()) m_projection = CSharedProjection::Of(projection);
    Touch();
  }
  float GetCenterX() const { return m_centerX; }
  float GetCenterY() const { return m_centerY; }
  void SetCenter(float x, float y)
  {
    m_centerX = x;
    m_centerY = y;
    Touch();
  }
  const math3d::SMatrix& GetComposed() const { return m_composed; }
  std::span<const STransformStep> GetSteps() const { return {m_steps.Data(), m_steps.Size()}; }
  bool GetHorizontalParity() const { return m_horizontalParity; }
  bool GetVerticalParity() const { return m_verticalParity; }
  // Changes with every change of the transform (see above); never 0.
  uint64_t GetSerial() const { return m_serial; }

private:
  void Push(const STransformStep& step);
  void Touch() { m_serial = NextChangeSerial(); }

  // What every compose step reads and writes comes first, so that a copy touches few
  // cache lines; the projection is shared (see CSharedProjection).
  bool m_verticalParity = false;
  bool m_horizontalParity = false;
  uint64_t m_serial = 0;
  math3d::SMatrix m_composed;
  CTransformSteps m_steps;
  float m_centerX = 0.0f;
  float m_centerY = 0.0f;
  common::CRef<CSharedProjection> m_projection;
};

}  // namespace parts::core
