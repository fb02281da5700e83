#pragma once
// What a part hands to its children and sprites each frame: the shared transform, the
// accumulated colours, alpha and visibility, the part's own origin mode and display area,
// the message-window factors seeded by the controller, and the alpha clipper. Copies share
// the transform stack; every change to it goes through MakeTransformUnique. Colours and
// alpha are not clamped here (the sprite clamps them when it draws).
#include <array>
#include <bit>
#include <cstdint>

#include "foundation/common/interface.h"
#include "parts/core/geometry/clipper_part.h"
#include "parts/core/geometry/kept_check.h"
#include "parts/core/geometry/transform_stack.h"

namespace parts::core {

// The values one part adds to the state it inherits (a part makes them in its update).
struct SPartValues {
  float x = 0.0f;
  float y = 0.0f;
  float magnificationX = 1.0f;
  float magnificationY = 1.0f;
  float rotationX = 0.0f;
  float rotationY = 0.0f;
  float rotationZ = 0.0f;
  int32_t originX = 0;
  int32_t originY = 0;
  int32_t originMode = 1;
  bool horizontalFlip = false;
  bool verticalFlip = false;
  int32_t areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
  int32_t addColor[3] = {0, 0, 0};
  int32_t mulColor[3] = {255, 255, 255};
  int32_t drawFilter = 0;
  int32_t textureFiltering = 1;
  int32_t alpha = 255;
  bool show = true;
  IClipperPart* clipper = nullptr;  // not owned
};

// Which inherited components ResetInherited keeps.
struct SInheritedParts {
  STransformParts transform;
  bool alpha = true;
  bool addColor = true;
  bool mulColor = true;
  bool drawFilter = true;
};

struct SDrawState {
  // A state of the base game size. Without `beside`, with a new stack of its own. With it
  // (a part's state), the state shares the stack every such state starts from until its
  // transform first changes; the stack of its own it then gets, and any it makes later,
  // is made beside `beside` while its block has room.
  SDrawState(int32_t baseWidth, int32_t baseHeight, CPartBlocks::SBeside beside = {nullptr});
  SDrawState(const SDrawState& other);
  SDrawState(SDrawState&& other) noexcept;
  SDrawState& operator=(const SDrawState& other);
  SDrawState& operator=(SDrawState&& other) noexcept;
  // A state with nothing left to let go of (its part's, once the part let go) costs no call.
  ~SDrawState()
  {
    if (m_transform || m_clipperPart || m_clipperDrawable) ReleaseAll();
  }

  // Takes the parent's values; the transform is copied into this state's own stack when
  // that stack is not shared (no allocation), else shared.
  void InheritFrom(const SDrawState& parent);
  // InheritFrom without the transform: the parent's values and clipper alone.
  void InheritValuesFrom(const SDrawState& parent);
  // Clones the stack when it is shared; returns the (now unique) stack.
  STransformStack& MakeTransformUnique();
  const STransformStack& GetTransform() const { return *m_transform; }
  void ApplyPart(const SPartValues& part);
  // InheritFrom then ApplyPart in one step: the transform is made straight from the
  // parent's (its composed matrix and steps are not first copied to be replaced).
  void ComposeFrom(const SDrawState& parent, const SPartValues& part);
  // InheritFrom then ApplyPart. When the parent's transform and the part's own transform
  // values are those of the last call, and this state's transform is still what that call
  // made, the transform is kept as it is (the same matrices would come out again).
  void InheritAndApply(const SDrawState& parent, const SPartValues& part);
  // InheritAndApply for a state whose fields only these calls write, which it names by a
  // serial (see GetSerial): while the parent has the serial of the last call, the part's
  // values are those of the last call (`partKept`, the caller knows) as is the drawable
  // of the clipper they name, and this state still holds its serial, nothing is done. The
  // serial is kept while the content that comes out is the one it named.
  // The kept case is inline (it is every part's case on a still frame); the rest goes out
  // of line.
  void UpdateFrom(const SDrawState& parent, const SPartValues& part, bool partKept)
  {
    const uint64_t parentSerial = parent.GetSerial();
    const uint64_t serial = GetSerial();
    const bool kept = IsMadeFromKept(parent, parentSerial, serial) && partKept;
    if (kept && !part.clipper) {
      if constexpr (kCheckKept) CheckKept(parent, part, "draw state (UpdateFrom)");
      return;
    }
    UpdateChangedFrom(parent, part, parentSerial, serial, kept);
  }
  // UpdateFrom for values the caller knows are those of the last call and name no clipper:
  // the values themselves are read only when something else changed.
  void UpdateFromKept(const SDrawState& parent, const SPartValues& part)
  {
    const uint64_t parentSerial = parent.GetSerial();
    const uint64_t serial = GetSerial();
    if (IsMadeFromKept(parent, parentSerial, serial)) {
      if constexpr (kCheckKept) CheckKept(parent, part, "draw state (UpdateFromKept)");
      return;
    }
    UpdateChangedFrom(parent, part, parentSerial, serial, false);
  }
  // Names the state's whole content: two states of one serial hold the same values, the
  // same clipper and the same transform. 0 (never the same) for a state whose content is
  // not known that way: one UpdateFrom did not make, a copy, one changed in any other way
  // since (through a setter or its transform).
  uint64_t GetSerial() const { return m_transform && m_transform->GetSerial() == m_serialTransform ? m_serial : 0; }
  // InheritAndApply, the part's transform pushed with AssignPushedAffine: the same state.
  void InheritAndApplyAffine(const SDrawState& parent, const SPartValues& part);
  void Combine(const SDrawState& other);
  void ResetInherited(const SInheritedParts& keep);

  // The part that made this state goes: a transform stack it made beside its block
  // (`block`) and no one else holds ends in place (see CPartBlocks::EndBesideIfLast).
  void EndTransformBeside(const void* block)
  {
    if (m_transform && CPartBlocks::EndBesideIfLast(block, m_transform)) m_transform = nullptr;
  }

  IClipperPart* GetClipperPart() const { return m_clipperPart; }
  IInterface* GetClipperDrawable() const { return m_clipperDrawable; }
  // Each adds its own reference and releases the one held before.
  void SetClipper(IClipperPart* part, IInterface* drawable)
  {
    if (part != m_clipperPart || drawable != m_clipperDrawable) ReplaceClipper(part, drawable);
  }

private:
  // What the kept case of UpdateFrom and a sprite's kept check read lies first, together.
  STransformStack* m_transform = nullptr;
  IClipperPart* m_clipperPart = nullptr;
  IInterface* m_clipperDrawable = nullptr;
  // The content's serial and the transform serial it was given with (see GetSerial); the
  // parent's serial of the last UpdateFrom.
  uint64_t m_serial = 0;
  uint64_t m_serialTransform = 0;
  uint64_t m_parentSerial = 0;

public:
  // The values the state hands on, each changed through its setter: a change clears the
  // serial, since the content is then no longer the one it named.
  using Channels = int32_t[3];
  int32_t GetAreaX() const { return m_areaX; }
  int32_t GetAreaY() const { return m_areaY; }
  int32_t GetAreaWidth() const { return m_areaWidth; }
  int32_t GetAreaHeight() const { return m_areaHeight; }
  int32_t GetOriginMode() const { return m_originMode; }
  const Channels& GetMulColor() const { return m_mulColor; }
  const Channels& GetAddColor() const { return m_addColor; }
  int32_t GetDrawFilter() const { return m_drawFilter; }
  int32_t GetTextureFiltering() const { return m_textureFiltering; }
  int32_t GetAlpha() const { return m_alpha; }
  bool IsShown() const { return m_show; }
  bool IsMessageWindowShown() const { return m_messageWindowShown; }
  float GetMessageWindowBrightness() const { return m_messageWindowBrightness; }
  float GetMessageWindowAlpha() const { return m_messageWindowAlpha; }
  void SetArea(int32_t x, int32_t y, int32_t width, int32_t height)
  {
    m_serial = 0;
    m_areaX = x;
    m_areaY = y;
    m_areaWidth = width;
    m_areaHeight = height;
  }
  void SetAreaX(int32_t value) { SetArea(value, m_areaY, m_areaWidth, m_areaHeight); }
  void SetAreaY(int32_t value) { SetArea(m_areaX, value, m_areaWidth, m_areaHeight); }
  void SetAreaWidth(int32_t value) { SetArea(m_areaX, m_areaY, value, m_areaHeight); }
  void SetAreaHeight(int32_t value) { SetArea(m_areaX, m_areaY, m_areaWidth, value); }
  void SetOriginMode(int32_t value) { Set(m_originMode, value); }
  void SetMulColor(int32_t r, int32_t g, int32_t b) { SetChannels(m_mulColor, r, g, b); }
  void SetMulColor(const Channels& rgb) { SetChannels(m_mulColor, rgb[0], rgb[1], rgb[2]); }
  void SetMulColor(int channel, int32_t value) { Set(m_mulColor[channel], value); }
  void SetAddColor(int32_t r, int32_t g, int32_t b) { SetChannels(m_addColor, r, g, b); }
  void SetAddColor(const Channels& rgb) { SetChannels(m_addColor, rgb[0], rgb[1], rgb[2]); }
  void SetAddColor(int channel, int32_t value) { Set(m_addColor[channel], value); }
  void SetDrawFilter(int32_t value) { Set(m_drawFilter, value); }
  void SetTextureFiltering(int32_t value) { Set(m_textureFiltering, value); }
  void SetAlpha(int32_t value) { Set(m_alpha, value); }
  void SetShown(bool value) { Set(m_show, value); }
  void SetMessageWindowShown(bool value) { Set(m_messageWindowShown, value); }
  void SetMessageWindowBrightness(float value) { Set(m_messageWindowBrightness, value); }
  void SetMessageWindowAlpha(float value) { Set(m_messageWindowAlpha, value); }

private:
  template <typename T>
  void Set(T& field, T value)
  {
    m_serial = 0;
    field = value;
  }
  void SetChannels(Channels& channels, int32_t r, int32_t g, int32_t b)
  {
    m_serial = 0;
    channels[0] = r;
    channels[1] = g;
    channels[2] = b;
  }

  int32_t m_areaX = 0, m_areaY = 0, m_areaWidth = 0, m_areaHeight = 0;
  int32_t m_originMode = 1;
  int32_t m_mulColor[3] = {255, 255, 255};
  int32_t m_addColor[3] = {0, 0, 0};
  int32_t m_drawFilter = 0;
  int32_t m_textureFiltering = 1;
  int32_t m_alpha = 255;
  bool m_show = true;
  bool m_messageWindowShown = true;
  float m_messageWindowBrightness = 1.0f;
  float m_messageWindowAlpha = 1.0f;

private:
  // The transform values of a part, bit for bit. Inline: every moving part takes them.
  using TransformInputs = std::array<uint32_t, 10>;
  static TransformInputs InputsOf(const SPartValues& part)
  {
    const uint32_t flips = (part.horizontalFlip ? 1u : 0u) | (part.verticalFlip ? 2u : 0u);
    return {std::bit_cast<uint32_t>(part.x),
            std::bit_cast<uint32_t>(part.y),
            std::bit_cast<uint32_t>(part.magnificationX),
            std::bit_cast<uint32_t>(part.magnificationY),
            std::bit_cast<uint32_t>(part.rotationX),
            std::bit_cast<uint32_t>(part.rotationY),
            std::bit_cast<uint32_t>(part.rotationZ),
            static_cast<uint32_t>(part.originX),
            static_cast<uint32_t>(part.originY),
            flips};
  }
  // The values CopyValues copies, bit for bit.
  using ValuesKey = std::array<uint32_t, 17>;
  ValuesKey KeyOfValues() const;

  // Whether this state still holds what the last UpdateFrom made from `parent` as it is now
  // (`parentSerial` and `serial` the two serials, read by the caller).
  bool IsMadeFromKept(const SDrawState& parent, uint64_t parentSerial, uint64_t serial) const
  {
    return this != &parent && serial != 0 && parentSerial != 0 && parentSerial == m_parentSerial;
  }
  // UpdateFrom past its kept case without a clipper of the part's own, with the serials it
  // read and whether all but that clipper is kept.
  [[gnu::noinline]] void UpdateChangedFrom(const SDrawState& parent, const SPartValues& part, uint64_t parentSerial,
                                           uint64_t serial, bool kept);
  // The kept-path check of the kept cases above: this state is what InheritFrom and
  // ApplyPart make of `parent` and `part` now, or the check stops naming `cache`.
  [[gnu::noinline]] void CheckKept(const SDrawState& parent, const SPartValues& part, const char* cache) const;
  void CopyValues(const SDrawState& other);
  // ApplyPart without the transform.
  void ApplyPartValues(const SPartValues& part);
  void ReplaceClipper(IClipperPart* part, IInterface* drawable);
  void ReleaseAll();

  // A new stack holding `from`'s transform, beside m_home when there is room.
  STransformStack* NewStack(const STransformStack& from) const;

  // What the last InheritAndApply made its transform from, and the serial it made.
  uint64_t m_inheritedSerial = 0;
  uint64_t m_appliedSerial = 0;
  TransformInputs m_appliedInputs{};
  // The block the state's own stacks are made beside (null: the heap); not copied.
  void* m_home = nullptr;
};

// trunc(float(a x b) x 0.003921569), saturating: the product of two 0..255 channels.
int32_t MultiplyChannel(int32_t inherited, int32_t supplied);

// True when the integer point lies in the projected width x height rectangle placed by
// the state's origin mode; never for a rectangle without area.
bool HitTestProjectedRect(int32_t x, int32_t y, const SDrawState& state, int32_t width, int32_t height);

}  // namespace parts::core
