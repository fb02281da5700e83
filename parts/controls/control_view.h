#pragma once
// What every control view shares: its child set, its subject with the control's muted
// event types, the per-frame update (size change, hover, one rebuild per model change,
// layout while shown, the children's update, Created once), drawing and hit testing
// through the children, focus on the first child, and the settings a control passes down
// to its children. A control adds its children, model, rebuild and layout.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "foundation/common/ref_forms.h"
#include "parts/controls/component_set.h"
#include "parts/core/geometry/part_geometry.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/part_view.h"

namespace parts::controls {

// Which of the part's settings a control copies into a child at each layout.
struct SPassDown {
  bool mipmap = false;
  bool pixelDecide = false;
  bool click = false;      // the child takes clicks
  bool sounds = true;      // the on-cursor and click sounds
  bool passCursor = true;  // the pass-cursor flag
};

class CControlView : public common::CPlainRefCount<core::CGUIView>, public core::IEventObserver {
public:
  CControlView(core::CGUIComponent& part, int32_t viewType, std::initializer_list<int32_t> muted);
  ~CControlView() override;
  CControlView(const CControlView&) = delete;
  CControlView& operator=(const CControlView&) = delete;

  int32_t GetType(int32_t) const override { return m_viewType; }
  int32_t GetViewType() const override { return m_viewType; }
  void Update(int32_t elapsedMs, bool skip, const core::SDrawState& state, float& offsetX, float& offsetY) override;
  bool HasFocus() const override;
  // True focuses the first child and takes the focus from the others; false from all.
  void SetFocus(bool focus) override;
  // The size whatever the state.
  int32_t GetWidth(int32_t) const override;
  int32_t GetHeight(int32_t) const override;
  // 2 while the cursor is over a child, else 1.
  int32_t GetState() const override { return IsOnCursor() ? 2 : 1; }
  void GetControllers(std::vector<core::CPartsController*>& list) override;
  // Each shown child with an alpha other than 0, in child order.
  void Draw() override;
  bool HitTest(int32_t x, int32_t y, int32_t state) const override { return m_children.HitTest(x, y, state); }
  bool IsOnCursor() const override;
  // The events of the child set: the control's reaction, then on to the part unless the
  // control stops the event.
  void OnEvent(core::IEventSender* sender, const core::IEventArgs& args) override;

  core::CEventSubject& GetSubject() { return m_subject; }
  const CComponentSet& GetChildren() const { return m_children; }
  core::CGUIComponent& GetPart() const { return m_part; }
  // What the part's sprites draw through (null: none).
  const sprites::SSpriteServices* SpriteServices() const { return m_part.GetHost().GetSpriteServices(); }

protected:
  // The control's size (state 1).
  virtual void GetSize(int32_t& width, int32_t& height) const = 0;
  // The model's size grows by the change of an enclosing container's size.
  virtual void Resize(int32_t widthChange, int32_t heightChange) = 0;
  virtual bool IsModelChanged() const = 0;
  // Rebuilds the children's pictures from the model; clears the model's changed flag first.
  virtual void Rebuild() = 0;
  // Every frame before the layout, shown or not.
  virtual void PrepareLayout() {}
  // Every frame after the children's update, before Created.
  virtual void FinishUpdate() {}
  // Places the children with the origin offset of the control (ox, oy).
  virtual void Layout(int32_t ox, int32_t oy) = 0;
  // The hover of the whole control is worked out after the children's update (else before
  // the rebuild).
  virtual bool HoverAfterChildren() const { return false; }
  // A child's event; false stops it at the control.
  virtual bool OnChildEvent(core::IEventSender* sender, const core::IEventArgs& args) { return true; }

  core::CGUIComponent& CreateChild() { return m_children.CreateChild(); }
  void RemoveChild(core::CGUIComponent& child) { m_children.RemoveChild(child); }
  // Copies the part's skip rate, on-cursor and click sounds, pass cursor and swipe, and the
  // chosen extras, into the child's model (marking it only on a difference).
  void PassDown(core::CGUIComponent& child, const SPassDown& extras) const;
  // Puts the child at (x, y) relative to the control's part.
  static void Place(core::CGUIComponent& child, int32_t x, int32_t y);
  // Passes the event on to the part (the set's or a child's sender kept).
  void PassOn(core::IEventSender* sender, const core::IEventArgs& args) { m_subject.Notify(args, sender); }

  core::CGUIComponent& m_part;
  core::CEventSubject m_subject;

private:
  int32_t m_viewType;
  CComponentSet m_children;
};

// The horizontal (x) and vertical (y) offset of a control of w x h for an origin mode.
using SOrigin = core::SOriginOffset;
using core::GetOriginOffset;

}  // namespace parts::controls
