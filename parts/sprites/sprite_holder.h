#pragma once
// What a plain part shows: four state slots, each always holding one sprite (slot 0 is
// saved, loaded and advanced in time but never drawn or hit), the displayed state with
// the fallback of empty states (key down to on cursor to normal) while the clip flag is
// set, and the part's sound names. Slot, kind and state indices from outside are checked:
// anything outside the slots is refused.
#include <cstdint>
#include <string>

#include "contracts/definitions/exreader.h"
#include "foundation/common/ref_forms.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/parts_sound.h"
#include "parts/sprites/sprite.h"

namespace parts::sprites {

// Line-aligned: see the order of its fields.
class alignas(64) CLLParts final : public common::CPlainRefCount<IInterface> {
public:
  static constexpr int32_t kSlotCount = 4;

  // The sprites of the slots are made with the services (borrowed; null: none).
  CLLParts(int32_t ownerNumber, const SSpriteServices* services);
  ~CLLParts() override;
  CLLParts(const CLLParts&) = delete;
  CLLParts& operator=(const CLLParts&) = delete;

  // Makes the slot hold a fresh sprite of the kind unless it already holds that kind;
  // false (nothing done) for a slot outside 0..3.
  bool SetSpriteType(int32_t kind, int32_t slot);
  // The slot's sprite (not owned by the caller); null outside 0..3. The changeable form
  // makes the next Update hand the draw state to every slot again.
  CSprite* GetSprite(int32_t slot);
  const CSprite* GetSprite(int32_t slot) const;
  // The slot's sprite kind; -1 outside 0..3. A CG slot answers without asking its sprite.
  int32_t GetKind(int32_t slot) const
  {
    if (!IsSlot(slot)) return -1;
    return m_cgSlots >> slot & 1u ? kCGSpriteKind : m_slots[slot]->GetType();
  }

  // Selects a state (1..3) after the fallback; a new state restarts its sprite's clock
  // when `resetTime`. False for a state outside 1..3.
  bool SetState(int32_t state, bool resetTime);
  int32_t GetState() const { return m_state; }
  // The current state with the fallback applied now.
  int32_t GetDisplayedState() const { return Fallback(m_state); }
  // Whether SetState(state) would change nothing: the state is the current one and the
  // fallback keeps it.
  bool IsSettledOn(int32_t state) const { return state == m_state && Fallback(state) == state; }
  // Every slot holds a CG sprite (exactly that class), which has no clock and whether it
  // shows something is read without a call.
  bool AllSlotsCG() const { return m_cgSlots == (1u << kSlotCount) - 1; }
  // GetDisplayedState and IsSettledOn of a holder whose slots are all CG sprites, through no call.
  int32_t GetDisplayedStateOfCG() const { return FallbackBy<true>(m_state); }
  bool IsSettledOnOfCG(int32_t state) const { return state == m_state && FallbackBy<true>(state) == state; }
  bool GetClip() const { return m_clip; }
  // Both setters leave the object unwritten when nothing changes: views set them every frame.
  void SetClip(bool on)
  {
    if (m_clip != on) m_clip = on;
  }
  bool IsUpdated() const { return m_updated; }
  void SetUpdated(bool on)
  {
    if (m_updated != on) m_updated = on;
  }

  // Kinds 0..3; false outside. Kinds 2 (on cursor) and 3 (click) also get a sound of the
  // parts' sound set when the name is not empty; kind 1 is only stored.
  // What the slots' sprites are made with (borrowed; null: none).
  const SSpriteServices* GetServices() const { return m_services; }

  bool SetSoundName(const std::string& name, int32_t kind);
  const std::string& GetSoundName(int32_t kind) const;
  // Nothing plays without a name.
  void PlayOnCursorSound() const { PlaySound(kOnCursorSound); }
  void PlayClickSound() const { PlaySound(kClickSound); }

  bool HitTest(int32_t x, int32_t y, int32_t state, const core::SDrawState& drawState, bool pixelTest) const;
  // The per-frame hand-over of the part's draw state to slots 1..3; only the displayed
  // slot is shown. While the displayed slot stays the same, no slot is changed from outside,
  // nothing changes size and every hidden slot is a CG sprite, only the displayed slot is
  // handed the state: a hidden CG sprite shows nothing and keeps nothing that depends on
  // it, and catches up when it is shown again. `hiddenSlotsUsed` (a hidden slot's drawable
  // is in use elsewhere, as an alpha clipper) hands the state to every slot.
  void Update(bool mipmap, const core::SDrawState& drawState, float widthChange, float heightChange,
              bool hiddenSlotsUsed = false);
  // Queues what the slots show: only the last shown slot while the hidden ones are known to
  // show nothing.
  void Draw();
  // Every slot, slot 0 included. A CG sprite's clock step does nothing.
  void AddTime(int32_t elapsedMs)
  {
    constexpr uint32_t kAllSlots = (1u << kSlotCount) - 1;
    if (m_cgSlots != kAllSlots) AddTimeToClocks(elapsedMs);
  }

  // Clip flag, int32 4, then each slot's kind and record.
  bool Save(fileimage::CFileImageMaker& out) const;
  // All or nothing: a short read, a slot count other than 4 or a failing sprite leaves
  // the holder as it was and answers false.
  bool Load(int32_t version, fileimage::CFileImageAnalyser& in);
  bool DumpStates(const std::string& prefix, std::string& text) const;
  bool LoadStatesEX(int32_t spriteVersion, int32_t formatVersion, IEXTreeReader* node);

private:
  static constexpr int32_t kOnCursorSound = 2;
  static constexpr int32_t kClickSound = 3;

  static bool IsSlot(int32_t slot) { return slot >= 0 && slot < kSlotCount; }
  // The displayed state and its CG test sit here, inline: every part asks them a few times
  // a frame, its parent's view once more.
  bool Exists(int32_t slot) const
  {
    if (!IsSlot(slot)) return false;
    if (m_cgSlots >> slot & 1u) return static_cast<const CCGSprite*>(m_slots[slot])->CCGSprite::IsExist();
    return m_slots[slot]->IsExist();
  }
  // Whether every slot of 1..3 other than `shown` shows nothing while it is not handed a state.
  bool HiddenSlotsIdle(int32_t shown) const;
  // A slot may have changed: the last full hand-over no longer holds.
  void Touch()
  {
    m_touched = true;
    m_keptCG = nullptr;
  }
  // Update and Draw of any kinds of sprite; kept out of the per-frame path of CG sprites.
  [[gnu::noinline]] void UpdateAnySlots(bool mipmap, const core::SDrawState& drawState, float widthChange,
                                        float heightChange, bool hiddenSlotsUsed);
  [[gnu::noinline]] void DrawAnySlots();
  // The hand-over to every slot; kept out of the per-frame path of Update.
  [[gnu::noinline]] void UpdateAllSlots(bool mipmap, const core::SDrawState& drawState, float widthChange,
                                        float heightChange, int32_t displayed);
  // The kept-path check (see core/kept_check.h) of m_keptCG: the plain way (UpdateAnySlots,
  // DrawAnySlots) would hand over to or draw the same sprite alone, from `plainSlot`.
  [[gnu::noinline]] void CheckKeptCG(const CCGSprite& kept, int32_t plainSlot) const;
  // Notes which slots hold CG sprites, and that the view's type may have changed; after
  // every change of a slot's sprite object.
  void NoteSlotKinds();
  void PlaySound(int32_t kind) const;
  // AddTime for the slots that are not CG sprites.
  void AddTimeToClocks(int32_t elapsedMs);
  // `allCG`: for a drawn state (1..3) while every slot is a CG sprite, asked directly.
  template <bool allCG>
  int32_t FallbackBy(int32_t state) const
  {
    const auto exists = [this](int32_t slot) {
      if constexpr (allCG)
        return static_cast<const CCGSprite*>(m_slots[slot])->CCGSprite::IsExist();
      else
        return Exists(slot);
    };
    if (!m_clip || exists(state)) return state;
    return state == 3 && exists(2) ? 2 : 1;
  }
  int32_t Fallback(int32_t state) const { return FallbackBy<false>(state); }

  // What every frame reads comes first, beside the object's header, up to the drawn slots'
  // sprites: with the object line-aligned, one line. The shown slot's CG sprite while the
  // last full hand-over holds (not touched since) and every drawn slot holds a CG sprite,
  // so the hidden ones stay idle; else null. A still frame's Update and Draw go by it alone.
  CCGSprite* m_keptCG = nullptr;
  int32_t m_state = 1;
  // Bit s: slot s holds a CG sprite (exactly that class), which has no clock and changes
  // only through GetSprite.
  uint32_t m_cgSlots = 0;
  // The slot the last full hand-over showed (0: none yet), the mipmap flag it handed, and
  // whether its hidden slots stay idle; `m_touched` when a slot may have changed since.
  int32_t m_shownSlot = 0;
  bool m_shownMipmap = false;
  bool m_hiddenIdle = false;
  bool m_touched = true;
  bool m_updated = true;
  bool m_clip = true;
  CSprite* m_slots[kSlotCount] = {};  // one reference each
  int32_t m_owner;
  const SSpriteServices* m_services;  // borrowed: what its sprites are made with
  std::string m_soundNames[kSlotCount];
  ISound* m_sounds[kSlotCount] = {};  // one reference each (kinds 2 and 3)
};

// The slot kind a definition's "パーツタイプ" value names: a kind name (format version
// above 3; 27 for a name not in the type-name table) or an old number (+4 from 10 up).
int32_t KindFromText(IEXTreeReader* stateNode, int32_t formatVersion);

}  // namespace parts::sprites
