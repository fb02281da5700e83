#pragma once
// The view of the plain part (view type 14): its picture is whatever sprites its sprite
// holder holds in the three drawn state slots. Accessors take the state slot last and
// first make the slot hold their sprite kind, so a slot changes kind on first use.
// Installed into the parts core by InstallPlainView, so that every part of type 14 gets it.
#include <cstdint>
#include <string>

#include "foundation/common/ref_forms.h"
#include "parts/core/geometry/part_blocks.h"
#include "parts/core/tree/component_types.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/part_view.h"
#include "parts/core/tree/parts_controller.h"
#include "parts/sprites/cg_detection_sprite.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/layer_3d_sprite.h"
#include "parts/sprites/sprite_holder.h"
#include "parts/sprites/text_sprite.h"

namespace parts::sprites {

// The view owns the part's parts controller: it hears the controller's events and passes
// them on to the part, and plays the part's sounds for it.
class CGUIPartsView final : public common::CPlainRefCount<core::CGUIView>,
                            public core::IEventObserver,
                            public core::IPartSounds {
public:
  // A view made for a part lives in the room beside the part's block when the part's table
  // keeps one for it (see core::CPartBlocks::TakeBeside); others come from the heap.
  static void* operator new(size_t size) { return core::CPartBlocks::TakeAlone(size); }
  static void* operator new(size_t size, core::CPartBlocks::SBeside at)
  {
    return core::CPartBlocks::TakeBeside(at.block, size);
  }
  static void operator delete(void* block) { core::CPartBlocks::Give(block); }
  static void operator delete(void* block, core::CPartBlocks::SBeside) { core::CPartBlocks::Give(block); }

  explicit CGUIPartsView(core::CGUIComponent& part);
  ~CGUIPartsView() override;
  CGUIPartsView(const CGUIPartsView&) = delete;
  CGUIPartsView& operator=(const CGUIPartsView&) = delete;

  int32_t GetType(int32_t state) const override;
  int32_t GetViewType() const override { return core::kPlainViewType; }
  void ReleaseWithPart(const void* block) override
  {
    if (!core::CPartBlocks::EndBesideIfLast(block, this)) Release();
  }
  bool SetSpriteType(int32_t kind, int32_t state) override { return m_holder->SetSpriteType(kind, state); }
  void Update(int32_t elapsedMs, bool skip, const core::SDrawState& state, float& offsetX, float& offsetY) override;
  bool HasFocus() const override { return m_controller.IsFocused(); }
  // Raises Focus or LostFocus when the flag changes.
  void SetFocus(bool focus) override;
  void GetControllers(std::vector<core::CPartsController*>& list) override { list.push_back(&m_controller); }
  bool IsOnCursor() const override { return m_controller.IsOnCursor(); }
  void OnEvent(core::IEventSender* sender, const core::IEventArgs& args) override;
  void PlayOnCursorSound() override { m_holder->PlayOnCursorSound(); }
  void PlayClickSound() override { m_holder->PlayClickSound(); }
  int32_t GetWidth(int32_t state) const override;
  int32_t GetHeight(int32_t state) const override;
  int32_t GetState() const override { return m_holder->GetDisplayedState(); }
  // Ignored while the part's state lock is set.
  void SetState(int32_t state) override;
  void ClearUpdated() override { m_holder->SetUpdated(false); }
  void Draw() override { m_holder->Draw(); }
  // The holder's updated flag is cleared first: its Draw does not read it, and the draw
  // is then the last call.
  void EndFrame(bool draw) override
  {
    m_holder->SetUpdated(false);
    if (draw) m_holder->Draw();
  }
  // Through the alpha clipper first (its pixel under the point must be opaque), then the
  // holder with the part's pixel-decide flag.
  bool HitTest(int32_t x, int32_t y, int32_t state) const override;
  // Slot 1's drawable when it holds a CG or construction sprite.
  IInterface* GetClipperDrawable() const override;

  bool Save(fileimage::CFileImageMaker& out) const override { return m_holder->Save(out); }
  bool Load(fileimage::CFileImageAnalyser& in, int32_t version) override { return m_holder->Load(version, in); }
  bool Dump(const std::string& prefix, std::string& text, const core::PartNamer&) const override
  {
    return m_holder->DumpStates(prefix, text);
  }
  bool LoadEX(IEXTreeReader* node, int32_t fileVersion, const core::PartResolver&) override
  {
    return m_holder->LoadStatesEX(fileVersion, fileVersion, node);
  }

  bool IsClickReport() const { return m_controller.GetClickReport(); }
  void SetClickReport(bool on) { m_controller.SetClickReport(on); }
  core::CPartsController& GetController() { return m_controller; }
  CLLParts& GetHolder() const { return *m_holder; }

  // Accessors of the CG kinds (state slot last; false outside the slots).
  bool SetCG(const std::string& name, int32_t deform, int32_t state);
  std::string GetCGName(int32_t state);
  bool SetCGSurfaceArea(int32_t x, int32_t y, int32_t w, int32_t h, int32_t state);
  bool SetCGDetectionCG(const std::string& name, int32_t state);
  std::string GetCGDetectionCGName(int32_t state);
  bool SetCGDetectionSurfaceArea(int32_t x, int32_t y, int32_t w, int32_t h, int32_t state);
  // The slot's text sprite (the slot made to hold one); null outside the slots. The text
  // functions call its operations directly.
  CTextSprite* GetTextSprite(int32_t state) { return Slot<CTextSprite>(kTextSpriteKind, state); }
  // Every run of the slot's text shows all its characters at once.
  bool CompleteTextDisplay(int32_t state);
  // No run of the slot's text still reveals characters; false outside the slots.
  bool IsTextDisplayComplete(int32_t state);
  // Slot 1's drawable when it holds a CG or construction sprite; not owned.
  IInterface* GetDrawableSprite() const { return GetClipperDrawable(); }
  // The slot's 3D layer (the slot made to hold one); null outside the slots.
  C3DLayerSprite* Get3DLayerSprite(int32_t state) { return Slot<C3DLayerSprite>(k3DLayerSpriteKind, state); }
  // The drawing plug-in manager's calls on the 3D layer of state 1 (see C3DLayerSprite).
  bool Set3DLayerSurface(IDrawD3DPlugin* plugin) { return Get3DLayerSprite(1)->AttachPlugin(plugin); }
  bool Clear3DLayerSurface() { return Get3DLayerSprite(1)->DetachPlugin(); }
  bool Release3DLayerSurface(IDrawD3DPlugin* plugin) { return Get3DLayerSprite(1)->ReleasePlugin(plugin); }

private:
  // The state a part that takes no clicks shows under the parent: the parent's displayed
  // state when its view gives states to children, else its own after the fallback.
  int32_t StateFromParent(const core::CGUIComponent& parent) const;
  // The holder takes the model's sound names; kept out of the per-frame path.
  [[gnu::noinline]] void TakeSoundNames();
  // Whether this frame's update would set no state, sound or clock, found through no call:
  // every slot here is a CG sprite, the held state is 1 and settled under the state a plain
  // parent of CG sprites shows (or the part takes clicks, or has no parent), the sound
  // names are those taken.
  bool IsFrameSettled() const;
  // Update with every step.
  [[gnu::noinline]] void UpdateFully(int32_t elapsedMs, bool skip, const core::SDrawState& state, float& offsetX,
                                     float& offsetY);
  // The slot's sprite made to hold the kind; null outside the slots.
  template <class Sprite>
  Sprite* Slot(int32_t kind, int32_t state)
  {
    if (!m_holder->SetSpriteType(kind, state)) return nullptr;
    return static_cast<Sprite*>(m_holder->GetSprite(state));
  }

  core::CGUIComponent& m_part;
  CLLParts* m_holder;
  // The model's sound names serial the holder's names were last taken at (0: never); read
  // every frame with the holder's address.
  uint64_t m_soundNamesSerial = 0;
  core::CPartsController m_controller;
};

// Makes every part of type 14 get this view (the core's maker hook); idempotent.
void InstallPlainView();

}  // namespace parts::sprites
