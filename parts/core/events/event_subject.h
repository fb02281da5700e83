#pragma once
// The subject every part, view, input controller and parts controller embeds: it delivers
// an event to its observers in the order they were added, unless its owner muted the
// type; a Created event goes out once in the subject's life. Plus the double-click timer
// of the input sources.
#include <cstdint>

#include "parts/core/events/event_args.h"
#include "parts/core/events/observer_slots.h"

namespace parts::core {

class CEventSubject {
public:
  // `defaultSender` stands for the raiser when Notify is given none (may be null).
  explicit CEventSubject(IEventSender* defaultSender = nullptr) : m_defaultSender(defaultSender) {}
  ~CEventSubject() = default;
  CEventSubject(const CEventSubject&) = delete;
  CEventSubject& operator=(const CEventSubject&) = delete;

  // Owners mute their types once, in their constructors.
  void Mute(int32_t type);
  bool IsMuted(int32_t type) const;
  // Appends unless present; null is ignored. A subject without observers (a new part's)
  // takes the first in line.
  void AddObserver(IEventObserver* observer)
  {
    if (observer && m_observers.TakeFirst(observer)) return;
    AddSearched(observer);
  }
  // Removes it; absent or null is ignored. During a delivery the observer is skipped from
  // then on and its slot is dropped once the delivery ends. The last observer (most
  // subjects have one) goes without a search.
  void RemoveObserver(IEventObserver* observer)
  {
    if (observer && m_delivering == 0 && m_observers.EraseIfLast(observer)) return;
    RemoveSearched(observer);
  }
  bool HasObserver(const IEventObserver* observer) const;
  size_t GetObserverCount() const;
  // Delivers to the observers present when the delivery starts (those added meanwhile
  // wait for the next event, those removed meanwhile are not called).
  void Notify(const IEventArgs& args, IEventSender* sender = nullptr);
  bool IsCreatedSent() const { return m_createdSent; }

private:
  void AddSearched(IEventObserver* observer);
  void RemoveSearched(IEventObserver* observer);

  IEventSender* m_defaultSender;
  CObserverSlots m_observers;
  int32_t m_delivering = 0;
  bool m_hasHoles = false;
  bool m_createdSent = false;
  // Bit t: type t is muted.
  static_assert(kEventTypeCount <= 32);
  uint32_t m_muted = 0;
};

// Counts the milliseconds since the last left click (501: no recent click) and raises
// MouseDoubleClick on its owner's subject for a second click within 500 ms.
class CPartsDoubleClickWorker {
public:
  static constexpr int32_t kNoClick = 501;

  explicit CPartsDoubleClickWorker(CEventSubject& subject) : m_subject(subject) {}
  virtual ~CPartsDoubleClickWorker() = default;

  // Adds a frame's milliseconds; past the int range the counter becomes 501.
  void AddTime(int32_t ms);
  void OnClick(int32_t x, int32_t y);
  void Reset() { m_counter = kNoClick; }
  int32_t GetCounter() const { return m_counter; }

private:
  CEventSubject& m_subject;
  int32_t m_counter = kNoClick;
};

}  // namespace parts::core
