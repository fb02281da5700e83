/*
 * Merges the pointer events of a control's children into one hover for the whole control. OnEvent
 * stores each child's on-cursor time and the last cursor position, drops the children's own enter,
 * focus and created events, and forwards the rest with the child as sender. UpdateHover then reads
 * those stored times and notifies the subject, so it has to run after the children's events have
 * come in. The child list and the time list are parallel: one index serves both, and every change
 * to one must be made to the other.
 */
#include "parts/controls/component_set.h"

#include <algorithm>

namespace parts::controls {
namespace {

// The cursor position a child's pointer event carries.
bool ReadCursor(const core::IEventArgs& args, int32_t& x, int32_t& y)
{
  // Only these types carry x and y as their first two arguments; for any other type the caller's
  // position stays as it was.
  switch (args.GetType()) {
  case core::kMouseEnter:
  case core::kMouseMove:
  case core::kMouseLeave:
  case core::kMouseClick:
  case core::kMouseDoubleClick:
  case core::kMouseOnCursor: break;
  default: return false;
  }
  const auto values = args.GetArguments();
  if (values.size() < 2) return false;
  x = values[0].intValue;
  y = values[1].intValue;
  return true;
}

}  // namespace

CComponentSet::CComponentSet(core::CGUIComponent& owner) : m_owner(owner), m_subject(this) {}

CComponentSet::~CComponentSet()
{
  // The observer is removed before the release, because a child that someone else still references
  // lives on and must not call a destroyed set.
  for (core::CGUIComponent* child : m_children) {
    child->RemoveObserver(this);
    child->Release();
  }
}

core::CGUIComponent& CComponentSet::CreateChild()
{
  auto* child = new core::CGUIComponent(1, m_owner.GetTable(), &m_owner, m_owner.GetHost());
  m_children.push_back(child);
  // A new child starts at -1, off the cursor, under the same index as its entry in m_children.
  m_onCursorTimes.push_back(-1);
  child->AddObserver(this);
  return *child;
}

// A part that is not in the set is left alone. The release comes last because it may destroy the
// child, so a caller without its own reference must not use it afterwards.
void CComponentSet::RemoveChild(core::CGUIComponent& child)
{
  const int32_t index = IndexOf(&child);
  if (index < 0) return;
  m_children.erase(m_children.begin() + index);
  m_onCursorTimes.erase(m_onCursorTimes.begin() + index);
  child.RemoveObserver(this);
  child.Release();
}

int32_t CComponentSet::IndexOf(const core::IEventSender* sender) const
{
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (static_cast<const core::IEventSender*>(m_children[i]) == sender) return static_cast<int32_t>(i);
  }
  return -1;
}

// A null argument takes the focus from all children, since no child equals it; children without a
// view are skipped.
void CComponentSet::SetFocusOnly(const core::CGUIComponent* focused)
{
  for (core::CGUIComponent* child : m_children) {
    if (core::CGUIView* view = child->GetView()) view->SetFocus(child == focused);
  }
}

bool CComponentSet::HitTest(int32_t x, int32_t y, int32_t state) const
{
  return std::any_of(m_children.begin(), m_children.end(), [&](const core::CGUIComponent* child) {
    return child->GetView() && child->GetView()->HitTest(x, y, state);
  });
}

void CComponentSet::UpdateHover()
{
  // Copies taken before the first notification, so that enter and on-cursor report the same
  // position even if an observer's reaction leads to new events.
  const int32_t cursorX = m_cursorX, cursorY = m_cursorY;
  const bool over = std::any_of(m_onCursorTimes.begin(), m_onCursorTimes.end(), [](int32_t t) { return t != -1; });
  if (over) {
    if (m_outsideTime == -1) {
      m_outsideTime = 0;
      m_subject.Notify(core::SMouseEnterEventArgs(cursorX, cursorY));
    }
    // The time adds what children already left have banked to what the hovered ones report: 300
    // banked and 50 on the next child give 350. The sum is 64-bit and capped at INT32_MAX, so it
    // cannot wrap.
    int64_t total = m_outsideTime;
    for (int32_t t : m_onCursorTimes) total += std::max(t, 0);
    m_subject.Notify(
        core::SMouseOnCursorEventArgs(cursorX, cursorY, static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX))));
  } else if (m_outsideTime != -1) {
    m_outsideTime = -1;
    m_subject.Notify(core::SMouseLeaveEventArgs(cursorX, cursorY));
  }
}

void CComponentSet::OnEvent(core::IEventSender* sender, const core::IEventArgs& args)
{
  const int32_t index = IndexOf(sender);
  if (index >= 0) ReadCursor(args, m_cursorX, m_cursorY);
  switch (args.GetType()) {
  case core::kMouseEnter:
  case core::kFocus:
  case core::kLostFocus:
  case core::kCreated: return;
  case core::kMouseLeave:
    if (index >= 0) {
      int32_t& time = m_onCursorTimes[static_cast<size_t>(index)];
      // A leave that comes while the control counts as outside starts its time anew.
      if (m_outsideTime != -1) {
        const int64_t sum = int64_t{m_outsideTime} + std::max(time, 0);
        m_outsideTime = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
      }
      // The time is reset after it was banked in m_outsideTime, so moving from child to child does
      // not restart the control's time.
      time = -1;
    }
    return;
  case core::kMouseOnCursor:
    if (index >= 0) {
      // An on-cursor event of another class counts as time 0, which still marks the cursor as over
      // the child.
      const auto* onCursor = dynamic_cast<const core::SMouseOnCursorEventArgs*>(&args);
      m_onCursorTimes[static_cast<size_t>(index)] = onCursor ? onCursor->values[2] : 0;
    }
    return;
  default: m_subject.Notify(args, sender); return;
  }
}

}  // namespace parts::controls
