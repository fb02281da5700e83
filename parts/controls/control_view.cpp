/*
 * Runs a control as a group of child parts. Events climb from the children through the child set
 * to OnEvent, where the control may stop them, and then through the subject to the part. Update
 * drives each frame in a fixed order: size change, hover, rebuild, layout, children, and the
 * closing notification. Focus, drawing and cursor queries are answered by going through the
 * children.
 */
#include "parts/controls/control_view.h"

#include <cmath>

#include "parts/core/geometry/draw_state.h"

namespace parts::controls {
namespace {

// The fraction is cut toward zero, so 2.9 gives 2 and -0.7 gives 0. NaN and infinity count as no
// change, since converting them to an int is undefined.
int32_t WholeOffset(float offset) { return std::isfinite(offset) ? static_cast<int32_t>(std::trunc(offset)) : 0; }

}  // namespace

// Links the chain of observers: the child set reports to this view, and the view's subject reports
// to the part.
CControlView::CControlView(core::CGUIComponent& part, int32_t viewType, std::initializer_list<int32_t> muted)
    : m_part(part), m_subject(this), m_viewType(viewType), m_children(part)
{
  for (int32_t type : muted) m_subject.Mute(type);
  m_children.GetSubject().AddObserver(this);
  m_subject.AddObserver(&m_part);
}

CControlView::~CControlView() = default;

void CControlView::Update(int32_t elapsedMs, bool skip, const core::SDrawState& state, float& offsetX, float& offsetY)
{
  const int32_t dx = WholeOffset(offsetX);
  const int32_t dy = WholeOffset(offsetY);
  // The resize comes before the model check, so a size change that marks the model is rebuilt in
  // the same frame.
  if (dx != 0 || dy != 0) Resize(dx, dy);
  // Runs at one of two points in the frame, never both. Here it uses the events heard before this
  // frame's child update, and a reaction that changes the model is picked up by the rebuild below.
  if (!HoverAfterChildren()) m_children.UpdateHover();
  if (IsModelChanged()) Rebuild();
  PrepareLayout();
  if (state.IsShown()) {
    int32_t w = 0, h = 0;
    // The size is read after the rebuild, so the origin offset fits the current model.
    GetSize(w, h);
    const SOrigin o = GetOriginOffset(m_part.GetModel().Data().originMode, w, h);
    Layout(o.x, o.y);
  }
  // The children are updated even while the control is not shown; only the layout is skipped.
  m_children.ForEach([&](core::CGUIComponent& child) { child.Update(elapsedMs, skip, state, offsetX, offsetY); });
  if (HoverAfterChildren()) m_children.UpdateHover();
  FinishUpdate();
  // The set drops the children's created events, so this one speaks for the control as a whole.
  m_subject.Notify(core::SCreatedEventArgs());
}

bool CControlView::HasFocus() const
{
  bool focused = false;
  m_children.ForEach([&](const core::CGUIComponent& child) {
    if (child.GetView() && child.GetView()->HasFocus()) focused = true;
  });
  return focused;
}

void CControlView::SetFocus(bool focus)
{
  // The count is checked first because GetChild does not check its index; an empty set just gets
  // null.
  m_children.SetFocusOnly(focus && m_children.GetCount() > 0 ? &m_children.GetChild(0) : nullptr);
}

int32_t CControlView::GetWidth(int32_t) const
{
  int32_t w = 0, h = 0;
  GetSize(w, h);
  return w;
}

int32_t CControlView::GetHeight(int32_t) const
{
  int32_t w = 0, h = 0;
  GetSize(w, h);
  return h;
}

void CControlView::GetControllers(std::vector<core::CPartsController*>& list)
{
  m_children.ForEach([&](core::CGUIComponent& child) {
    if (child.GetView()) child.GetView()->GetControllers(list);
  });
}

void CControlView::Draw()
{
  m_children.ForEach([](core::CGUIComponent& child) {
    const core::SModelData& d = child.GetModel().Data();
    if (d.show && d.alpha != 0 && child.GetView()) child.GetView()->Draw();
  });
}

bool CControlView::IsOnCursor() const
{
  bool over = false;
  m_children.ForEach([&](const core::CGUIComponent& child) {
    if (child.GetView() && child.GetView()->IsOnCursor()) over = true;
  });
  return over;
}

void CControlView::OnEvent(core::IEventSender* sender, const core::IEventArgs& args)
{
  // The original sender is kept, so the part's observers can tell which child an event came from.
  if (OnChildEvent(sender, args)) m_subject.Notify(args, sender);
}

void CControlView::PassDown(core::CGUIComponent& child, const SPassDown& extras) const
{
  const core::SModelData& own = m_part.GetModel().Data();
  core::CGUIModel& model = child.GetModel();
  // Skip rate and swipe are copied on every call; the other settings depend on the extras.
  model.Set(&core::SModelData::skipRate, own.skipRate);
  if (extras.sounds) {
    model.SetSoundName(own.soundNames[2], 2);
    model.SetSoundName(own.soundNames[3], 3);
  }
  if (extras.passCursor) model.Set(&core::SModelData::passCursor, own.passCursor);
  model.Set(&core::SModelData::swipe, own.swipe);
  if (extras.mipmap) model.Set(&core::SModelData::mipmap, own.mipmap);
  if (extras.pixelDecide) model.Set(&core::SModelData::pixelDecide, own.pixelDecide);
  // Clicking is only ever switched on here: the part's own flag is not consulted, and leaving the
  // extra out does not switch it off.
  if (extras.click) model.Set(&core::SModelData::click, true);
}

void CControlView::Place(core::CGUIComponent& child, int32_t x, int32_t y)
{
  child.GetModel().SetPosition(static_cast<float>(x), static_cast<float>(y));
}

}  // namespace parts::controls
