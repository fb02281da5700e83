#pragma once
// What a part shows itself through: a control (view types 0..13) or the plain parts view
// (14). The part owns one reference to its view. The defaults below are what a view that
// has no such feature answers; each view overrides what it has.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "contracts/definitions/exreader.h"
#include "foundation/common/interface.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/core/tree/part_model.h"

namespace parts::core {

struct SDrawState;
class CPartsController;

// A count that moves whenever a view's state-1 type may have changed while the view stays
// its part's (a plain view's slot took another sprite): parts keep what their view answered
// while it stays. A view whose type can change so calls NoteViewTypeChanged.
inline std::atomic<uint64_t> viewTypeSerial{1};
inline uint64_t GetViewTypeSerial() { return viewTypeSerial.load(std::memory_order_relaxed); }
inline void NoteViewTypeChanged() { viewTypeSerial.fetch_add(1, std::memory_order_relaxed); }

class CGUIView : public IInterface {
public:
  // The component type in a state: a control's own view type, a plain view's sprite kind.
  // The state-1 type changes only with a call of NoteViewTypeChanged.
  virtual int32_t GetType(int32_t state) const = 0;
  virtual int32_t GetViewType() const = 0;
  // The plain view makes a slot hold a sprite kind (15..26); false for other views.
  virtual bool SetSpriteType(int32_t kind, int32_t state) { return false; }
  // Offsets in and out: what the view used of its parent's change of size.
  virtual void Update(int32_t elapsedMs, bool skip, const SDrawState& state, float& offsetX, float& offsetY) {}
  // True only while one of the view's parts controllers has the focus (searches skip every
  // view while CPartsController::IsAnyFocused is false).
  virtual bool HasFocus() const { return false; }
  virtual void SetFocus(bool focus) {}
  virtual int32_t GetWidth(int32_t state) const { return 0; }
  virtual int32_t GetHeight(int32_t state) const { return 0; }
  virtual int32_t GetState() const { return 1; }
  // Selects the displayed state (1..3); controls take their states from their children.
  virtual void SetState(int32_t state) {}
  virtual void ClearUpdated() {}
  // Queues what the view shows this frame in the sprite scene.
  virtual void Draw() {}
  // The view's part of the controller's drawing pass, once a frame: Draw when `draw` (the
  // part is shown), then ClearUpdated.
  virtual void EndFrame(bool draw)
  {
    if (draw) Draw();
    ClearUpdated();
  }
  // Text entry begins and ends (spin box, text boxes).
  virtual void BeginInput() {}
  virtual void EndInput() {}
  // Appends the parts controllers that take this view's input, in child order.
  virtual void GetControllers(std::vector<CPartsController*>& list) {}
  // Whether the screen point hits what the view shows in that state.
  virtual bool HitTest(int32_t x, int32_t y, int32_t state) const { return false; }
  virtual bool IsOnCursor() const { return false; }
  // Links other parts follow: a scroll bar's position and rate, a check box's state, a
  // layout box's layout type (-1 for views that are none of these; a layout box's state-1
  // type is 8).
  virtual bool IsScrollBar() const { return false; }
  virtual int32_t GetScrollPos() const { return 0; }
  virtual float GetScrollRate() const { return 1.0f; }
  virtual bool IsCheckBox() const { return false; }
  virtual bool IsChecked() const { return false; }
  virtual int32_t GetLayoutType() const { return -1; }
  // The drawable other parts are masked by when this part is their alpha clipper; not
  // owned by the caller.
  virtual IInterface* GetClipperDrawable() const { return nullptr; }

  virtual bool Save(fileimage::CFileImageMaker& out) const = 0;
  virtual bool Load(fileimage::CFileImageAnalyser& in, int32_t version) = 0;
  virtual bool Dump(const std::string& prefix, std::string& text, const PartNamer& name) const = 0;
  virtual bool LoadEX(IEXTreeReader* node, int32_t fileVersion, const PartResolver& resolve) = 0;
  // Runs once every part of a loaded group (a table, an activity) is in place: parts load
  // one by one, so a view that names other parts (the radio box its check boxes) finds
  // the later ones only here.
  virtual void AttachLinkedParts() {}
  // The part lets go of its reference as it goes (`block`: the part's block). A view made
  // beside that block may end in place when the part held it alone (see
  // CPartBlocks::EndBesideIfLast).
  virtual void ReleaseWithPart(const void* block) { Release(); }

protected:
  virtual ~CGUIView() = default;
};

}  // namespace parts::core
