#pragma once
// Auto-reset event: Set wakes one waiter (or the next one to wait), which consumes the
// signal.
#include <cstdint>
#include <memory>

namespace thread {

inline constexpr uint32_t kInfinite = 0xFFFFFFFFu;

class CEvent {
public:
  CEvent() = default;
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;
  // Resets and closes a held event.
  virtual ~CEvent();

  // Closes a held event, then creates a fresh one in the non-signalled state.
  bool Create();
  void Close();
  bool IsOpen() const;

  // Nothing while closed.
  void Set();
  void Reset();
  // True when the event was signalled within the time (milliseconds, or kInfinite);
  // false on time-out or when the event is closed.
  bool Wait(uint32_t timeoutMs = kInfinite);
  // Waits for the first of several events; when more than one is signalled the
  // earliest in the list wins. The index, or -1 on time-out or when one is closed.
  static int WaitAny(CEvent* const* events, int count, uint32_t timeoutMs = kInfinite);

private:
  struct State;
  std::shared_ptr<State> m_state;  // null while closed
};

}  // namespace thread
