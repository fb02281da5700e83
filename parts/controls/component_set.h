#pragma once
// The anonymous child parts of a control, in the order the control made them, with the
// hover of the control as a whole: the set hears every child's events, keeps each child's
// on-cursor time, and passes the rest on to its one observer, the control's view. Once a
// frame UpdateHover turns the children's hover into one MouseEnter, a growing
// MouseOnCursor time and one MouseLeave for the whole control.
#include <cstdint>
#include <vector>

#include "parts/core/events/event_subject.h"
#include "parts/core/tree/part.h"

namespace parts::controls {

class CComponentSet final : public core::IEventObserver {
public:
  // Children are made for `owner` (the control's part), in its table and with its host.
  explicit CComponentSet(core::CGUIComponent& owner);
  ~CComponentSet() override;
  CComponentSet(const CComponentSet&) = delete;
  CComponentSet& operator=(const CComponentSet&) = delete;

  core::CEventSubject& GetSubject() { return m_subject; }
  // A new child part (number 1, no parent, outside the table's tree) owned by the set.
  core::CGUIComponent& CreateChild();
  // Takes a child of the set out and releases the set's reference.
  void RemoveChild(core::CGUIComponent& child);
  size_t GetCount() const { return m_children.size(); }
  core::CGUIComponent& GetChild(size_t index) const { return *m_children[index]; }
  // The child that is the sender; -1 for none.
  int32_t IndexOf(const core::IEventSender* sender) const;
  void SetFocusOnly(const core::CGUIComponent* child);
  bool HitTest(int32_t x, int32_t y, int32_t state) const;
  template <class Fn>
  void ForEach(Fn&& fn) const
  {
    for (core::CGUIComponent* child : m_children) fn(*child);
  }
  // The control's hover events carry the cursor position the children's pointer events
  // reported last.
  void UpdateHover();
  bool IsOnCursor() const { return m_outsideTime != -1; }
  int32_t GetOnCursorTime(size_t index) const { return m_onCursorTimes[index]; }

  void OnEvent(core::IEventSender* sender, const core::IEventArgs& args) override;

private:
  core::CGUIComponent& m_owner;
  core::CEventSubject m_subject;
  std::vector<core::CGUIComponent*> m_children;  // one reference each
  std::vector<int32_t> m_onCursorTimes;          // -1 while the cursor is off the child
  int32_t m_outsideTime = -1;                    // -1 while the cursor is off every child
  int32_t m_cursorX = 0;
  int32_t m_cursorY = 0;
};

}  // namespace parts::controls
