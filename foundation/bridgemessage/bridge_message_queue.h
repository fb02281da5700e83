#pragma once
// A locked queue of message objects, each owned by the queue until it is taken out and
// destroyed through its virtual destructor when the queue is cleared or goes.
#include <deque>
#include <memory>

#include "foundation/thread/critical_section.h"

namespace bridgemessage {

class CBridgeMessage {
public:
  virtual ~CBridgeMessage() = default;
};

class CBridgeMessageQueue {
public:
  CBridgeMessageQueue() = default;
  CBridgeMessageQueue(const CBridgeMessageQueue&) = delete;
  CBridgeMessageQueue& operator=(const CBridgeMessageQueue&) = delete;
  virtual ~CBridgeMessageQueue();

  // Destroys every message, front first.
  void Clear();
  // Appends at the back, taking ownership; null is ignored.
  void Push(std::unique_ptr<CBridgeMessage> message);
  // The front message, now owned by the caller; null when the queue is empty.
  std::unique_ptr<CBridgeMessage> Pop();
  size_t GetCount();

private:
  thread::CCriticalSection m_section;
  std::deque<CBridgeMessage*> m_queue;
};

}  // namespace bridgemessage
