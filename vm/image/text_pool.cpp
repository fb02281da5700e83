/*
 * Records a run of texts, then locates every start in one locked pass on demand.
 */
#include "vm/image/text_pool.h"

#include <cstring>

namespace korv43vm {

void CTextPool::SetRun(const char* first, size_t count)
{
  m_first = first;
  m_count = count;
  m_texts.clear();
  m_found.store(false, std::memory_order_relaxed);
}

void CTextPool::FindTexts() const
{
  const std::lock_guard<std::mutex> lock(m_findMutex);
  // Another thread may have finished the pass while this one waited for the mutex.
  if (m_found.load(std::memory_order_relaxed)) return;
  m_texts.resize(m_count);
  const char* text = m_first;
  for (size_t i = 0; i < m_count; ++i) {
    m_texts[i] = text;
    text += std::strlen(text) + 1;
  }
  m_found.store(true, std::memory_order_release);
}

}  // namespace korv43vm
