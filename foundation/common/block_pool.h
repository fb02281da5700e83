#pragma once
// Fixed-size blocks for objects that are made and destroyed in great numbers on one
// thread. A class takes its blocks from here through its own operator new and delete,
// most simply by deriving from CPooledBlocks of itself. Each thread keeps a list of the
// blocks given back on it and hands them out again before asking the heap; the list goes
// back to the heap when the thread ends (blocks given back after that go straight to the
// heap). A block may be given back on another thread than the one that took it. A request
// of another size (a larger derived class) goes to the heap. The list never holds more
// blocks than were alive at once. Under the address sanitizer a block on the list is
// poisoned, so a use after delete is still reported.
#include <cstddef>
#include <new>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace common {

template <size_t Size, size_t Align = alignof(std::max_align_t)>
class CBlockPool {
  static_assert(Size >= sizeof(void*), "a block holds at least the link to the next");
  static_assert(Align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks come from the plain operator new");

public:
  static void* Take(size_t size)
  {
    Node* node = s_head;
    if (size != Size || !node) return ::operator new(size);
    ASAN_UNPOISON_MEMORY_REGION(node, Size);
    s_head = node->next;
    return node;
  }

  static void Give(void* block, size_t size) noexcept
  {
    if (!block) return;
    if (size != Size || s_closed) {
      ::operator delete(block);
      return;
    }
    // The first block on an empty list makes sure the list is emptied when the thread ends.
    if (!s_head) Closer();
    Node* node = static_cast<Node*>(block);
    node->next = s_head;
    ASAN_POISON_MEMORY_REGION(node, Size);
    s_head = node;
  }

  // How many blocks this thread's list holds (for tests).
  static size_t Held() noexcept
  {
    size_t count = 0;
    for (Node* node = s_head; node; node = Next(node)) ++count;
    return count;
  }

private:
  struct Node {
    Node* next;
  };
  struct ListCloser {
    ~ListCloser()
    {
      s_closed = true;
      while (Node* node = s_head) {
        ASAN_UNPOISON_MEMORY_REGION(node, Size);
        s_head = node->next;
        ::operator delete(node);
      }
    }
  };

  static Node* Next(Node* node) noexcept
  {
    ASAN_UNPOISON_MEMORY_REGION(node, sizeof(Node));
    Node* next = node->next;
    ASAN_POISON_MEMORY_REGION(node, Size);
    return next;
  }
  static void Closer() noexcept
  {
    thread_local ListCloser closer;
    (void)closer;
  }

  // Plain values, so that they can still be read while the thread's objects are torn down.
  static inline thread_local Node* s_head = nullptr;
  static inline thread_local bool s_closed = false;
};

// Derive a class T from this to have new and delete of T take and give CBlockPool blocks.
template <class T>
struct CPooledBlocks {
  static void* operator new(size_t size) { return CBlockPool<sizeof(T), alignof(T)>::Take(size); }
  static void operator delete(void* block, size_t size) { CBlockPool<sizeof(T), alignof(T)>::Give(block, size); }
};

// An allocator for containers that mostly hold a single element: a one-element storage
// is a CBlockPool block, anything larger comes from the heap.
template <class T>
struct CSingleBlockAllocator {
  static_assert(sizeof(T) >= sizeof(void*), "a block holds at least the link to the next");
  using value_type = T;

  CSingleBlockAllocator() = default;
  template <class U>
  CSingleBlockAllocator(const CSingleBlockAllocator<U>&) noexcept
  {
  }
  T* allocate(size_t n) { return static_cast<T*>(CBlockPool<sizeof(T), alignof(T)>::Take(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { CBlockPool<sizeof(T), alignof(T)>::Give(p, n * sizeof(T)); }
  friend bool operator==(const CSingleBlockAllocator&, const CSingleBlockAllocator&) { return true; }
};

}  // namespace common
