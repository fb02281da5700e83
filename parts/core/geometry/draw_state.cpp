/*
 * Works out how one part is drawn from its parent's state and its own values: colours, alpha,
 * visibility, area, clipper and a counted stack of transform steps. States share a stack until one
 * has to change it, and then that one gets its own copy. A composition copies the parent's values
 * first and puts the part's on top, since the channels multiply and add onto what is already
 * there. Serials on the stack and on the state let an update skip the matrix work, or report no
 * change, when its inputs are the same as last time. A hit test then projects a rectangle through
 * the finished stack.
 */
#include "parts/core/geometry/draw_state.h"

#include <bit>
#include <cstring>
#include <span>
#include <utility>

#include "foundation/math/float_to_int.h"
#include "parts/core/geometry/part_geometry.h"

namespace parts::core {

// Scales one channel by another where 255 stands for one, dropping the fraction: 128 by 128 is
// 16384 x 0.003921569 = 64.25, so 64. Nothing is clamped to 255, so 510 by 255 stays 510.
int32_t MultiplyChannel(int32_t inherited, int32_t supplied)
{
  if (inherited == 255 && supplied == 255) return 255;  // the common case, as computed below
  // The product is formed in 64 bits because two large 32-bit channels would overflow an int
  // before the conversion to float.
  const float product = static_cast<float>(static_cast<int64_t>(inherited) * supplied);
  return math::TruncateSaturating(product * 0.003921569f);
}

namespace {

// Sums stop at the ends of int32_t, not at 255: 200 + 100 gives 300, and the excess is carried on
// to the states below.
int32_t AddChannel(int32_t a, int32_t b)
{
  const int64_t sum = int64_t{a} + b;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(sum);
}

}  // namespace

namespace {

// The stack a part's state starts from: the one last made on this thread for the size.
// The reference kept here makes it shared for every state that holds it, so that none
// changes it in place.
STransformStack* FreshStack(int32_t baseWidth, int32_t baseHeight)
{
  thread_local common::CRef<STransformStack> t_fresh;
  if (!t_fresh || t_fresh->GetProjection().GetWidth() != baseWidth ||
      t_fresh->GetProjection().GetHeight() != baseHeight)
    t_fresh = common::CRef<STransformStack>::Adopt(new STransformStack(baseWidth, baseHeight));
  // This second reference belongs to the caller, who must release it. It also keeps the count at
  // two or more while the stack is cached here, which is what makes MakeTransformUnique clone it.
  t_fresh->AddRef();
  return t_fresh.Get();
}

}  // namespace

// With a block the state starts on the thread's shared stack and allocates none until its first
// change; without one it owns a new stack from the start.
SDrawState::SDrawState(int32_t baseWidth, int32_t baseHeight, CPartBlocks::SBeside beside)
    : m_transform(beside.block ? FreshStack(baseWidth, baseHeight) : new STransformStack(baseWidth, baseHeight)),
      m_home(beside.block)
{
}

// The copy comes back with one reference, already the caller's, so it is stored without another
// AddRef. It is placed in the home block when the state has one.
STransformStack* SDrawState::NewStack(const STransformStack& from) const
{
  return m_home ? new (CPartBlocks::SBeside{m_home}) STransformStack(from) : new STransformStack(from);
}

// Copying shares the stack instead of cloning it. The home block and the serials remembered from
// the last composition are not taken from the other state.
SDrawState::SDrawState(const SDrawState& other) : m_transform(other.m_transform)
{
  m_transform->AddRef();
  CopyValues(other);
  SetClipper(other.m_clipperPart, other.m_clipperDrawable);
}

// The references change hands without being counted. The source is left with no stack, so it has
// to be assigned to or sent through InheritFrom, which both allow for null, before a method that
// uses the stack is called on it.
SDrawState::SDrawState(SDrawState&& other) noexcept
    : m_transform(std::exchange(other.m_transform, nullptr)),
      m_clipperPart(std::exchange(other.m_clipperPart, nullptr)),
      m_clipperDrawable(std::exchange(other.m_clipperDrawable, nullptr))
{
  CopyValues(other);
}

SDrawState& SDrawState::operator=(const SDrawState& other)
{
  if (this == &other) return *this;
  other.m_transform->AddRef();
  if (m_transform) m_transform->Release();
  m_transform = other.m_transform;
  CopyValues(other);
  SetClipper(other.m_clipperPart, other.m_clipperDrawable);
  return *this;
}

SDrawState& SDrawState::operator=(SDrawState&& other) noexcept
{
  // Without this test a self-move would release the very stack and clipper it is about to take.
  if (this == &other) return *this;
  ReleaseAll();
  m_transform = std::exchange(other.m_transform, nullptr);
  m_clipperPart = std::exchange(other.m_clipperPart, nullptr);
  m_clipperDrawable = std::exchange(other.m_clipperDrawable, nullptr);
  CopyValues(other);
  return *this;
}

void SDrawState::ReleaseAll()
{
  if (m_transform) std::exchange(m_transform, nullptr)->Release();
  SetClipper(nullptr, nullptr);
}

// Copies the plain values only; the stack, the clipper and the remembered serials are left to the
// caller. A new plain value has to be added here and in KeyOfValues, or it is not inherited and
// its changes go unnoticed.
void SDrawState::CopyValues(const SDrawState& o)
{
  // Zero means the state has no change serial, so UpdateChangedFrom has to be handed the old one
  // by its caller.
  m_serial = 0;
  m_areaX = o.m_areaX;
  m_areaY = o.m_areaY;
  m_areaWidth = o.m_areaWidth;
  m_areaHeight = o.m_areaHeight;
  m_originMode = o.m_originMode;
  // Element by element: a loop would become two calls of memmove (the states may be one).
  m_mulColor[0] = o.m_mulColor[0];
  m_mulColor[1] = o.m_mulColor[1];
  m_mulColor[2] = o.m_mulColor[2];
  m_addColor[0] = o.m_addColor[0];
  m_addColor[1] = o.m_addColor[1];
  m_addColor[2] = o.m_addColor[2];
  m_drawFilter = o.m_drawFilter;
  m_textureFiltering = o.m_textureFiltering;
  m_alpha = o.m_alpha;
  m_show = o.m_show;
  m_messageWindowShown = o.m_messageWindowShown;
  m_messageWindowBrightness = o.m_messageWindowBrightness;
  m_messageWindowAlpha = o.m_messageWindowAlpha;
}

void SDrawState::InheritFrom(const SDrawState& parent)
{
  if (this == &parent) return;
  // A count of one means nobody else sees this stack, so it can be overwritten in place. Otherwise
  // the parent's is shared, and the first change to it makes a clone.
  if (m_transform && m_transform->RefCount() == 1) {
    *m_transform = *parent.m_transform;
  } else {
    parent.m_transform->AddRef();
    if (m_transform) m_transform->Release();
    m_transform = parent.m_transform;
  }
  CopyValues(parent);
  SetClipper(parent.m_clipperPart, parent.m_clipperDrawable);
}

// Has to come before any change to the stack in place, or the change would show in the other
// states that share it.
STransformStack& SDrawState::MakeTransformUnique()
{
  if (m_transform->RefCount() >= 2) {
    STransformStack* copy = NewStack(*m_transform);
    m_transform->Release();
    m_transform = copy;
  }
  return *m_transform;
}

void SDrawState::ReplaceClipper(IClipperPart* part, IInterface* drawable)
{
  m_serial = 0;
  // The new references are taken before the old ones are dropped. When only the drawable changes,
  // the part is the same object as before, and releasing it first could destroy it.
  if (part) part->AddRef();
  if (drawable) drawable->AddRef();
  if (m_clipperPart) m_clipperPart->Release();
  if (m_clipperDrawable) m_clipperDrawable->Release();
  m_clipperPart = part;
  m_clipperDrawable = drawable;
}

// Adds the part to whatever the state holds now, so a second call compounds: alpha 255 with a part
// alpha of 128 gives 128, then 64.
void SDrawState::ApplyPart(const SPartValues& part)
{
  ApplyPartValues(part);
  MakeTransformUnique().PushTransform(part.x, part.y, part.magnificationX, part.magnificationY, part.rotationX,
                                      part.rotationY, part.rotationZ, part.originX, part.originY, part.horizontalFlip,
                                      part.verticalFlip);
}

// Gives what InheritFrom followed by ApplyPart gives, but with the step pushed as the stack is
// made, so that no intermediate stack is composed.
void SDrawState::ComposeFrom(const SDrawState& parent, const SPartValues& part)
{
  if (this == &parent) {  // inheriting from itself changes nothing
    ApplyPart(part);
    return;
  }
  const STransformStep step = STransformStack::MakeStep(part.x, part.y, part.magnificationX, part.magnificationY,
                                                        part.rotationX, part.rotationY, part.rotationZ, part.originX,
                                                        part.originY, part.horizontalFlip, part.verticalFlip);
  // A sole reference also proves that the parent, a different state with a reference of its own,
  // is not on this stack, so writing to it cannot disturb the parent.
  if (m_transform->RefCount() == 1) {
    m_transform->AssignPushed(*parent.m_transform, step);
  } else {
    // Shared: InheritFrom would share the parent's stack and ApplyPart clone it.
    STransformStack* own = NewStack(*parent.m_transform);
    // The clone already holds the parent's steps, so it is its own parent in this push.
    own->AssignPushed(*own, step);
    m_transform->Release();
    m_transform = own;
  }
  // The parent's values go in before the part's: in the other order they would overwrite the
  // products and sums.
  CopyValues(parent);
  SetClipper(parent.m_clipperPart, parent.m_clipperDrawable);
  ApplyPartValues(part);
}

void SDrawState::InheritAndApply(const SDrawState& parent, const SPartValues& part)
{
  const TransformInputs inputs = InputsOf(part);
  // Read before composing, because when the parent is this state the push changes the stack that
  // the serial belongs to.
  const uint64_t parentSerial = parent.m_transform->GetSerial();
  // The composed stack is still good if nobody has touched it since, the parent's stack is the
  // same and the part's transform inputs are equal. Colours, alpha and clipper may still have
  // changed, so they are worked out again. A state inheriting from itself adds a step each time
  // and cannot skip.
  if (this != &parent && m_transform->GetSerial() == m_appliedSerial && parentSerial == m_inheritedSerial &&
      inputs == m_appliedInputs) {
    CopyValues(parent);
    SetClipper(parent.m_clipperPart, parent.m_clipperDrawable);
    ApplyPartValues(part);
    return;
  }
  ComposeFrom(parent, part);
  m_inheritedSerial = parentSerial;
  m_appliedSerial = m_transform->GetSerial();
  m_appliedInputs = inputs;
}

// InheritAndApply with the shorter 3 x 3 products for a turned, flipped or moved step. It handles
// only a stack of its own that needs recomposing; a kept or shared stack, or a state that is its
// own parent, goes the ordinary way.
void SDrawState::InheritAndApplyAffine(const SDrawState& parent, const SPartValues& part)
{
  const TransformInputs inputs = InputsOf(part);
  const uint64_t parentSerial = parent.m_transform->GetSerial();
  const bool kept = m_transform->GetSerial() == m_appliedSerial && parentSerial == m_inheritedSerial &&
                    inputs == m_appliedInputs;
  if (this == &parent || kept || m_transform->RefCount() != 1) {
    InheritAndApply(parent, part);
    return;
  }
  m_transform->AssignPushedAffine(
      *parent.m_transform,
      STransformStack::MakeStep(part.x, part.y, part.magnificationX, part.magnificationY, part.rotationX,
                                part.rotationY, part.rotationZ, part.originX, part.originY, part.horizontalFlip,
                                part.verticalFlip));
  CopyValues(parent);
  SetClipper(parent.m_clipperPart, parent.m_clipperDrawable);
  ApplyPartValues(part);
  m_inheritedSerial = parentSerial;
  // Read after the push, so that the next call compares against the stack as this one left it.
  m_appliedSerial = m_transform->GetSerial();
  m_appliedInputs = inputs;
}

// The plain values as words to compare by bits, so -0 and +0 count as different and a NaN equals
// itself. The stack and the clipper are not in the key and have to be compared separately.
SDrawState::ValuesKey SDrawState::KeyOfValues() const
{
  const uint32_t flags = (m_show ? 1u : 0u) | (m_messageWindowShown ? 2u : 0u);
  return {static_cast<uint32_t>(m_areaX),
          static_cast<uint32_t>(m_areaY),
          static_cast<uint32_t>(m_areaWidth),
          static_cast<uint32_t>(m_areaHeight),
          static_cast<uint32_t>(m_originMode),
          static_cast<uint32_t>(m_mulColor[0]),
          static_cast<uint32_t>(m_mulColor[1]),
          static_cast<uint32_t>(m_mulColor[2]),
          static_cast<uint32_t>(m_addColor[0]),
          static_cast<uint32_t>(m_addColor[1]),
          static_cast<uint32_t>(m_addColor[2]),
          static_cast<uint32_t>(m_drawFilter),
          static_cast<uint32_t>(m_textureFiltering),
          static_cast<uint32_t>(m_alpha),
          flags,
          std::bit_cast<uint32_t>(m_messageWindowBrightness),
          std::bit_cast<uint32_t>(m_messageWindowAlpha)};
}

// Brings the state up to date and gives it a new change serial only if something really differs.
// `kept` says that nothing but the drawable of the part's own clipper can have changed, so it may
// be true only when the part names a clipper.
void SDrawState::UpdateChangedFrom(const SDrawState& parent, const SPartValues& part, uint64_t parentSerial,
                                   uint64_t serial, bool kept)
{
  // The clipper a part names brings its drawable as it is now; the parent's comes with the
  // parent's serial.
  if (kept && part.clipper->GetClipperDrawable() == m_clipperDrawable) {
    if constexpr (kCheckKept) CheckKept(parent, part, "draw state (UpdateFrom, own clipper)");
    return;
  }
  // The old values are noted first, since InheritAndApply overwrites them.
  const ValuesKey values = KeyOfValues();
  IClipperPart* const clipperPart = m_clipperPart;
  IInterface* const clipperDrawable = m_clipperDrawable;
  const uint64_t transform = m_transform->GetSerial();
  InheritAndApply(parent, part);
  m_parentSerial = parentSerial;
  // If the parent changed but the result came out the same, the old serial stays and whatever
  // compares it sees no change. An old serial of 0 is never kept.
  const bool same = serial != 0 && transform == m_transform->GetSerial() && clipperPart == m_clipperPart &&
                    clipperDrawable == m_clipperDrawable && values == KeyOfValues();
  m_serial = same ? serial : NextChangeSerial();
  m_serialTransform = m_transform->GetSerial();
}

void SDrawState::CheckKept(const SDrawState& parent, const SPartValues& part, const char* cache) const
{
  // The copy shares the parent's stack, and ApplyPart clones it before pushing, so the check
  // leaves the parent as it was.
  SDrawState plain(parent);
  plain.ApplyPart(part);
  if (plain.KeyOfValues() != KeyOfValues()) KeptPathDiffers(cache, "the colours, alpha, show, area or origin mode");
  if (plain.m_clipperPart != m_clipperPart || plain.m_clipperDrawable != m_clipperDrawable)
    KeptPathDiffers(cache, "the clipper");
  const STransformStack& a = plain.GetTransform();
  const STransformStack& b = GetTransform();
  const std::span<const STransformStep> stepsA = a.GetSteps(), stepsB = b.GetSteps();
  if (std::memcmp(&a.GetComposed(), &b.GetComposed(), sizeof(math3d::SMatrix)) != 0 ||
      a.GetProjection().GetId() != b.GetProjection().GetId() ||
      std::bit_cast<uint32_t>(a.GetCenterX()) != std::bit_cast<uint32_t>(b.GetCenterX()) ||
      std::bit_cast<uint32_t>(a.GetCenterY()) != std::bit_cast<uint32_t>(b.GetCenterY()) ||
      a.GetHorizontalParity() != b.GetHorizontalParity() || a.GetVerticalParity() != b.GetVerticalParity() ||
      stepsA.size() != stepsB.size() ||
      (!stepsA.empty() && std::memcmp(stepsA.data(), stepsB.data(), stepsA.size_bytes()) != 0))
    KeptPathDiffers(cache, "the transform");
}

// Multiplies, adds or overrides, value by value. The area and origin mode are the part's own and
// replace the inherited ones.
void SDrawState::ApplyPartValues(const SPartValues& part)
{
  m_serial = 0;
  for (int i = 0; i < 3; ++i) {
    m_mulColor[i] = MultiplyChannel(m_mulColor[i], part.mulColor[i]);
    m_addColor[i] = AddChannel(m_addColor[i], part.addColor[i]);
  }
  m_alpha = MultiplyChannel(m_alpha, part.alpha);
  m_show = m_show && part.show;
  // A filter of 0 names none and leaves the inherited one in force. Texture filtering works the
  // other way: a 0 switches it off, and a part further down cannot switch it on again.
  if (part.drawFilter != 0) m_drawFilter = part.drawFilter;
  if (part.textureFiltering == 0) m_textureFiltering = 0;
  m_originMode = part.originMode;
  m_areaX = part.areaX;
  m_areaY = part.areaY;
  m_areaWidth = part.areaWidth;
  m_areaHeight = part.areaHeight;
  // A part without a clipper keeps the inherited one. Either way the drawable is asked for again
  // here, as it may have changed since the parent was worked out.
  IClipperPart* clipper = part.clipper ? part.clipper : m_clipperPart;
  SetClipper(clipper, clipper ? clipper->GetClipperDrawable() : nullptr);
}

// Lays a whole state over this one, by much the same rules as a part. The other's clipper comes
// with the drawable stored beside it, not one asked for anew, and its steps are appended as a run.
void SDrawState::Combine(const SDrawState& other)
{
  m_serial = 0;
  for (int i = 0; i < 3; ++i) {
    m_mulColor[i] = MultiplyChannel(m_mulColor[i], other.m_mulColor[i]);
    m_addColor[i] = AddChannel(m_addColor[i], other.m_addColor[i]);
  }
  m_alpha = MultiplyChannel(m_alpha, other.m_alpha);
  m_show = m_show && other.m_show;
  if (other.m_drawFilter != 0) m_drawFilter = other.m_drawFilter;
  m_textureFiltering = (m_textureFiltering != 0 && other.m_textureFiltering != 0) ? 1 : 0;
  m_areaX = other.m_areaX;
  m_areaY = other.m_areaY;
  m_areaWidth = other.m_areaWidth;
  m_areaHeight = other.m_areaHeight;
  m_originMode = other.m_originMode;
  if (other.m_clipperPart || other.m_clipperDrawable) SetClipper(other.m_clipperPart, other.m_clipperDrawable);
  if (&other == this) {
    // Appending a stack to itself would read the steps while adding to them, so a copy is read
    // instead.
    const STransformStack copy(*m_transform);
    MakeTransformUnique().Append(copy);
  } else {
    MakeTransformUnique().Append(*other.m_transform);
  }
}

// Puts what is not kept back to its neutral value: 255 for what multiplies, 0 for what adds and
// for the filter. Visibility, area, origin mode, texture filtering and clipper stay as inherited.
void SDrawState::ResetInherited(const SInheritedParts& keep)
{
  m_serial = 0;
  if (!keep.mulColor) m_mulColor[0] = m_mulColor[1] = m_mulColor[2] = 255;
  if (!keep.addColor) m_addColor[0] = m_addColor[1] = m_addColor[2] = 0;
  if (!keep.drawFilter) m_drawFilter = 0;
  if (!keep.alpha) m_alpha = 255;
  MakeTransformUnique().ResetComponents(keep.transform);
}

// Tests the rectangle as it appears after projection, so turned and flipped parts are hit where
// they show. Visibility, alpha, area and clipper play no part in the answer.
bool HitTestProjectedRect(int32_t x, int32_t y, const SDrawState& state, int32_t width, int32_t height)
{
  if (width <= 0 || height <= 0) return false;
  const SOriginOffset o = GetOriginOffset(state.GetOriginMode(), width, height);
  const STransformStack& stack = state.GetTransform();
  const auto corner = [&](int32_t cx, int32_t cy) {
    const SProjectedPoint p =
        ProjectPartPoint(stack.GetProjection(), static_cast<float>(cx), static_cast<float>(cy), stack.GetComposed());
    return SPoint2{p.x, p.y};
  };
  // With an offset of (-50, -20) and a size of 100 x 40, the corners run from (-50, -20) to (50,
  // 20).
  const int64_t right = int64_t{o.x} + width;
  const int64_t bottom = int64_t{o.y} + height;
  const SPoint2 tl = corner(o.x, o.y);
  const SPoint2 tr = corner(static_cast<int32_t>(right), o.y);
  const SPoint2 bl = corner(o.x, static_cast<int32_t>(bottom));
  const SPoint2 br = corner(static_cast<int32_t>(right), static_cast<int32_t>(bottom));
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  // The projected shape need not be a rectangle, so it is split along the line from top right to
  // bottom left into two triangles, and a hit in either counts.
  return PointInTriangle(fx, fy, tl, tr, bl) || PointInTriangle(fx, fy, bl, tr, br);
}

}  // namespace parts::core
