/*
 * Delivers events to observers in slot order and pairs clicks into double clicks. Slots keep their
 * places while a delivery runs: a removal then only empties its slot, and the outermost Notify
 * closes the gaps once nested ones are done.
 */
#include "parts/core/events/event_subject.h"

#include <algorithm>
#include <limits>

namespace parts::core {

void CEventSubject::Mute(int32_t type)
{
  if (type >= 0 && type < kEventTypeCount) m_muted |= uint32_t{1} << type;
}

bool CEventSubject::IsMuted(int32_t type) const
{
  return type >= 0 && type < kEventTypeCount && (m_muted >> type & 1) != 0;
}

void CEventSubject::AddSearched(IEventObserver* observer)
{
  if (!observer || (m_observers.Size() != 0 && HasObserver(observer))) return;
  m_observers.PushBack(observer);
}

void CEventSubject::RemoveSearched(IEventObserver* observer)
{
  if (!observer) return;
  auto it = std::find(m_observers.begin(), m_observers.end(), observer);
  if (it == m_observers.end()) return;
  if (m_delivering > 0) {
    // Erasing here would move later observers down one place, and the running loop would pass over
    // one of them.
    m_observers[static_cast<size_t>(it - m_observers.begin())] = nullptr;
    m_hasHoles = true;
  } else {
    m_observers.Erase(static_cast<size_t>(it - m_observers.begin()));
  }
}

bool CEventSubject::HasObserver(const IEventObserver* observer) const
{
  return observer && std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end();
}

size_t CEventSubject::GetObserverCount() const
{
  return static_cast<size_t>(std::count_if(m_observers.begin(), m_observers.end(), [](auto* o) { return o; }));
}

void CEventSubject::Notify(const IEventArgs& args, IEventSender* sender)
{
  const int32_t type = args.GetType();
  if (IsMuted(type)) return;
  if (type == kCreated) {
    if (m_createdSent) return;
    // Set before the delivery, so a handler that raises Created again reaches nobody; a muted
    // Created has returned above and does not count as sent.
    m_createdSent = true;
  }
  IEventSender* from = sender ? sender : m_defaultSender;
  const size_t count = m_observers.Size();
  ++m_delivering;
  for (size_t i = 0; i < count && i < m_observers.Size(); ++i)
    if (IEventObserver* observer = m_observers[i]) observer->OnEvent(from, args);
  if (--m_delivering == 0 && m_hasHoles) {
    m_observers.EraseNulls();
    m_hasHoles = false;
  }
}

void CPartsDoubleClickWorker::AddTime(int32_t ms)
{
  const int64_t sum = int64_t{m_counter} + ms;
  if (sum > std::numeric_limits<int32_t>::max())
    m_counter = kNoClick;
  else
    m_counter = static_cast<int32_t>(std::max<int64_t>(sum, std::numeric_limits<int32_t>::min()));
}

void CPartsDoubleClickWorker::OnClick(int32_t x, int32_t y)
{
  // A first click sets the counter to 0; a second one 300 ms later raises the event and puts it
  // back to 501, so a third click starts a new pair.
  if (m_counter >= 0 && m_counter <= 500) {
    m_counter = kNoClick;
    m_subject.Notify(SMouseDoubleClickEventArgs(x, y, 1));
  } else {
    m_counter = 0;
  }
}

}  // namespace parts::core
