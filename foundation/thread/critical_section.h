#pragma once
// Re-entrant critical section, its scope guard, a counter guarded by its own section
// and a value guarded by its own section; a small lock for very short sections.
#include <atomic>
#include <mutex>
#include <thread>

namespace thread {

// Re-entrant for the thread that holds it. Entered and left either through
// CCriticalLock or directly with Enter/Leave, in pairs.
class CCriticalSection {
public:
  CCriticalSection() = default;
  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;
  virtual ~CCriticalSection() = default;

  void Enter() { m_mutex.lock(); }
  void Leave() { m_mutex.unlock(); }
  bool TryEnter() { return m_mutex.try_lock(); }

private:
  std::recursive_mutex m_mutex;
};

// Enters the section on construction; leaves it at Unlock or destruction, whichever
// comes first, and never twice.
class CCriticalLock {
public:
  explicit CCriticalLock(CCriticalSection& section) : m_section(&section)
  {
    m_section->Enter();
    m_held = true;
  }
  explicit CCriticalLock(CCriticalSection* section) : CCriticalLock(*section) {}
  CCriticalLock(const CCriticalLock&) = delete;
  CCriticalLock& operator=(const CCriticalLock&) = delete;
  virtual ~CCriticalLock()
  {
    if (m_held) m_section->Leave();
  }

  void Unlock()
  {
    if (m_held) {
      m_section->Leave();
      m_held = false;
    }
  }
  bool IsHeld() const { return m_held; }

private:
  bool m_held = false;
  CCriticalSection* m_section;
};

// A lock for sections of a few instructions that is cheap to take when nobody else holds
// it: one atomic exchange, no call into the system. Not re-entrant; a waiter spins a
// little, then yields its time slice. Lockable, so std::lock_guard scopes it.
class CLightSection {
public:
  CLightSection() = default;
  CLightSection(const CLightSection&) = delete;
  CLightSection& operator=(const CLightSection&) = delete;

  void lock()
  {
    while (m_held.exchange(true, std::memory_order_acquire)) {
      for (int spin = 0; m_held.load(std::memory_order_relaxed); ++spin) {
        if (spin >= 64) std::this_thread::yield();
      }
    }
  }
  bool try_lock() { return !m_held.exchange(true, std::memory_order_acquire); }
  void unlock() { m_held.store(false, std::memory_order_release); }

private:
  std::atomic<bool> m_held{false};
};

// The count of objects with the locked reference-count form: starts at 1; each change
// happens under the counter's own section. The owner destroys itself when Release
// answers 0.
class CRefCounter {
public:
  CRefCounter() = default;
  CRefCounter(const CRefCounter&) = delete;
  CRefCounter& operator=(const CRefCounter&) = delete;
  virtual ~CRefCounter() = default;

  // The count after the increment.
  int AddRef()
  {
    CCriticalLock lock(m_section);
    return ++m_count;
  }
  // The count after the decrement, never below 0.
  int Release()
  {
    CCriticalLock lock(m_section);
    --m_count;
    return m_count > 0 ? m_count : 0;
  }
  int GetCount()
  {
    CCriticalLock lock(m_section);
    return m_count;
  }

private:
  CCriticalSection m_section;
  int m_count = 1;
};

// A value that is only touched while its section is held. Users either enter the
// section around their own access or use Get/Set, which copy under the section.
template <class T>
class CCriticalObject {
public:
  CCriticalObject() = default;
  explicit CCriticalObject(const T& value) : m_value(value) {}

  CCriticalSection& Section() { return m_section; }
  // The value itself; only while Section() is held.
  T& Value() { return m_value; }

  T Get()
  {
    CCriticalLock lock(m_section);
    return m_value;
  }
  void Set(const T& value)
  {
    CCriticalLock lock(m_section);
    m_value = value;
  }

private:
  CCriticalSection m_section;
  T m_value{};
};

}  // namespace thread
