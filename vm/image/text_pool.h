#pragma once
// CTextPool: a list of NUL-terminated texts numbered in order, laid end to end in memory
// the pool does not own (an image's texts live in its kept body). Only where the run
// starts and how many texts it holds are kept at first; the start of each text is found
// on the first look-up, so a list never looked up costs nothing beyond the read.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace korv43vm {

class CTextPool {
public:
  CTextPool() = default;
  CTextPool(const CTextPool&) = delete;
  CTextPool& operator=(const CTextPool&) = delete;

  void Clear() { SetRun(nullptr, 0); }
  // `count` texts from `first` on, each right after the 0 byte of the one before; they
  // must stay in place as long as the list.
  void SetRun(const char* first, size_t count);
  size_t Count() const { return m_count; }
  // Text number n, or nullptr when n is out of range.
  const char* Get(int32_t n) const
  {
    if (n < 0 || static_cast<size_t>(n) >= m_count) return nullptr;
    if (!m_found.load(std::memory_order_acquire)) FindTexts();
    return m_texts[static_cast<size_t>(n)];
  }

private:
  void FindTexts() const;

  const char* m_first = nullptr;
  size_t m_count = 0;
  mutable std::atomic<bool> m_found{false};
  mutable std::mutex m_findMutex;
  mutable std::vector<const char*> m_texts;
};

}  // namespace korv43vm
