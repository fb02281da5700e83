#pragma once
// The observer list of an event subject: a sequence of pointers (nulls allowed, for slots
// emptied during a delivery). Nearly every subject has one observer, which is kept inline;
// the list goes to the heap when a second one comes and stays there.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace parts::core {

class IEventObserver;

class CObserverSlots {
public:
  size_t Size() const { return m_spilled ? m_more.size() : m_oneUsed; }
  IEventObserver* const* begin() const { return m_spilled ? m_more.data() : &m_one; }
  IEventObserver* const* end() const { return begin() + Size(); }
  IEventObserver*& operator[](size_t i) { return m_spilled ? m_more[i] : m_one; }

  // Takes `observer` as the first of an inline list that has none yet (true); false,
  // nothing changed, otherwise. A spilled list always counts its inline one as used.
  bool TakeFirst(IEventObserver* observer)
  {
    if (m_oneUsed != 0) return false;
    m_one = observer;
    m_oneUsed = 1;
    return true;
  }
  void PushBack(IEventObserver* observer)
  {
    if (!m_spilled) {
      if (m_oneUsed == 0) {
        m_one = observer;
        m_oneUsed = 1;
        return;
      }
      m_more.reserve(2);
      m_more.push_back(m_one);
      m_spilled = true;
    }
    m_more.push_back(observer);
  }
  // Drops `observer` when it is the only one or the last: true. False, nothing changed,
  // when it is not there or only further in.
  bool EraseIfLast(IEventObserver* observer)
  {
    if (!m_spilled) {
      if (m_oneUsed == 0 || m_one != observer) return false;
      m_one = nullptr;
      m_oneUsed = 0;
      return true;
    }
    if (m_more.empty() || m_more.back() != observer) return false;
    m_more.pop_back();
    return true;
  }
  void Erase(size_t i)
  {
    if (m_spilled) {
      m_more.erase(m_more.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      m_one = nullptr;
      m_oneUsed = 0;
    }
  }
  void EraseNulls()
  {
    if (m_spilled) {
      std::erase(m_more, nullptr);
    } else if (!m_one) {
      m_oneUsed = 0;
    }
  }

private:
  IEventObserver* m_one = nullptr;
  std::vector<IEventObserver*> m_more;  // every slot once spilled
  uint8_t m_oneUsed = 0;                // 0 or 1 while the list is inline; 1 once spilled
  bool m_spilled = false;
};

}  // namespace parts::core
