#include "foundation/thread/event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace thread {

// All events share one lock and one wake-up: events are few and rarely signalled, and
// a single condition makes waiting for any of several events simple.
struct CEvent::State {
  bool signalled = false;
  bool closed = false;
};

namespace {

// Both live until the process ends: objects with static lifetime may still set, close and
// wait for events while the program exits, after function-local statics made later are gone.
std::mutex& EventLock()
{
  static auto* lock = new std::mutex;
  return *lock;
}

std::condition_variable& EventWake()
{
  static auto* wake = new std::condition_variable;
  return *wake;
}

}  // namespace

CEvent::~CEvent() { Close(); }

bool CEvent::Create()
{
  Close();
  std::lock_guard lock(EventLock());
  m_state = std::make_shared<State>();
  return true;
}

void CEvent::Close()
{
  std::lock_guard lock(EventLock());
  if (!m_state) return;
  m_state->signalled = false;
  m_state->closed = true;
  m_state.reset();
  EventWake().notify_all();
}

bool CEvent::IsOpen() const
{
  std::lock_guard lock(EventLock());
  return m_state != nullptr;
}

void CEvent::Set()
{
  std::lock_guard lock(EventLock());
  if (!m_state) return;
  m_state->signalled = true;
  EventWake().notify_all();
}

void CEvent::Reset()
{
  std::lock_guard lock(EventLock());
  if (m_state) m_state->signalled = false;
}

bool CEvent::Wait(uint32_t timeoutMs)
{
  CEvent* self = this;
  return WaitAny(&self, 1, timeoutMs) == 0;
}

int CEvent::WaitAny(CEvent* const* events, int count, uint32_t timeoutMs)
{
  if (count <= 0) return -1;
  std::unique_lock lock(EventLock());
  std::vector<std::shared_ptr<State>> states;
  for (int i = 0; i < count; ++i) {
    if (!events[i]->m_state) return -1;
    states.push_back(events[i]->m_state);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    for (int i = 0; i < count; ++i) {
      if (states[i]->closed) return -1;
      if (states[i]->signalled) {
        states[i]->signalled = false;
        return i;
      }
    }
    if (timeoutMs == kInfinite) {
      EventWake().wait(lock);
    } else if (EventWake().wait_until(lock, deadline) == std::cv_status::timeout) {
      for (int i = 0; i < count; ++i) {
        if (!states[i]->closed && states[i]->signalled) {
          states[i]->signalled = false;
          return i;
        }
      }
      return -1;
    }
  }
}

}  // namespace thread
