/*
 * Passes messages on in first-in, first-out order under one section, with ownership moving from
 * Push's release through a raw pointer to Pop's unique_ptr or Clear's delete.
 */
#include "foundation/bridgemessage/bridge_message_queue.h"

namespace bridgemessage {

CBridgeMessageQueue::~CBridgeMessageQueue() { Clear(); }

void CBridgeMessageQueue::Clear()
{
  thread::CCriticalLock lock(m_section);
  while (!m_queue.empty()) {
    delete m_queue.front();
    m_queue.pop_front();
  }
}

void CBridgeMessageQueue::Push(std::unique_ptr<CBridgeMessage> message)
{
  if (!message) return;
  thread::CCriticalLock lock(m_section);
  m_queue.push_back(message.release());
}

std::unique_ptr<CBridgeMessage> CBridgeMessageQueue::Pop()
{
  thread::CCriticalLock lock(m_section);
  if (m_queue.empty()) return nullptr;
  std::unique_ptr<CBridgeMessage> m(m_queue.front());
  m_queue.pop_front();
  return m;
}

size_t CBridgeMessageQueue::GetCount()
{
  thread::CCriticalLock lock(m_section);
  // A snapshot: other threads may change it at once, so rely on Pop's null result.
  return m_queue.size();
}

}  // namespace bridgemessage
