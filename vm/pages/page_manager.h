#pragma once
// CPageManager: the page heap of the machine. Hands out page numbers (free numbers reused
// last in, first out), keeps up to 32 released page objects for reuse, creates pages from
// declarations and releases them by kind. Operations return false or -1 on a bad page
// number and leave reporting to their caller; the manager itself shows only two notices.
#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "vm/memory/fast_memory.h"
#include "vm/pages/page.h"
#include "vm/pages/page_host.h"

namespace korv43vm {

class CResumeBuilder;

// Released page objects kept for reuse, the last put the first taken.
class CPageCache {
public:
  static constexpr size_t kCapacity = 32;

  explicit CPageCache(CPageManager* manager) : m_manager(manager) {}
  // The most recently pooled page reset to the kind, or a new page.
  std::unique_ptr<CPage> Get(int32_t kind, int32_t serial)
  {
    if (m_count == 0) return std::make_unique<CPage>(m_manager, kind, serial);
    std::unique_ptr<CPage> page = std::move(m_pool[--m_count]);
    page->Reset(kind, serial);
    return page;
  }
  std::unique_ptr<CPage> GetGlobalPage(int32_t serial) { return Get(kPageGlobal, serial); }
  // Keeps the page when fewer than 32 are pooled, else deletes it.
  void Put(std::unique_ptr<CPage> page)
  {
    if (m_count < kCapacity) m_pool[m_count++] = std::move(page);
  }
  size_t Size() const { return m_count; }
  // Put for a pool known to have room (HasRoom), with nothing to delete.
  bool HasRoom() const { return m_count < kCapacity; }
  void PutWithRoom(CPage* page)
  {
    // The row is empty, so there is nothing to delete.
    assert(!m_pool[m_count]);
    static_cast<void>(m_pool[m_count].release());
    m_pool[m_count++].reset(page);
  }
  // The page Get would hand out next (null when the pool is empty), and taking it out.
  CPage* Last() const { return m_count == 0 ? nullptr : m_pool[m_count - 1].get(); }
  CPage* TakeLast() { return m_pool[--m_count].release(); }
  // The two pages Get would hand out next trade places.
  void SwapNextTwo() { std::swap(m_pool[m_count - 1], m_pool[m_count - 2]); }

private:
  CPageManager* m_manager;
  std::array<std::unique_ptr<CPage>, kCapacity> m_pool;  // rows from m_count up are empty
  size_t m_count = 0;
};

class CPageManager {
public:
  static constexpr int32_t kSerialLimit = 10000000;

  explicit CPageManager(IPageHost* host);
  ~CPageManager();
  CPageManager(const CPageManager&) = delete;
  CPageManager& operator=(const CPageManager&) = delete;

  IPageHost* Host() const { return m_host; }

  // --- work bound
  // Caps the array elements that may still be made (by allocations and growth together),
  // so that code of unknown origin (a fuzz input) cannot build millions of elements in a
  // few instructions. Unbounded by default.
  void LimitElements(uint64_t elements)
  {
    m_elementsLimited = true;
    m_elementsLeft = elements;
  }
  // Takes n elements from the bound; false when they are more than is left.
  bool TakeElements(uint64_t n)
  {
    if (!m_elementsLimited) return true;
    if (n > m_elementsLeft) return false;
    m_elementsLeft -= n;
    return true;
  }

  // --- numbers and lookup
  // The last freed number, or a new one at the table's end; -1 (with a notice) when the
  // free list names a number in use.
  int32_t AllocPageNumber()
  {
    if (!m_freeNumbers.empty()) {
      const int32_t n = m_freeNumbers.back();
      if (uint32_t(n) < m_table.size() && m_table[uint32_t(n)] == nullptr) {
        m_freeNumbers.pop_back();
        return n;
      }
    }
    return AllocPageNumberSlow();
  }
  CPage* GetPage(int32_t number) const
  {
    return uint32_t(number) < m_table.size() ? m_table[uint32_t(number)] : nullptr;
  }
  bool AddRef(int32_t number);
  bool Release(int32_t number);
  // AddRef and Release for a caller holding the page of a number GetPage found; the
  // release only where another reference stays (a count above one), so nothing runs.
  static void AddRefKnown(CPage* p) { ++p->m_refCount; }
  static void ReleaseHeldElsewhere(CPage* p)
  {
    assert(p->m_refCount > 1);
    --p->m_refCount;
  }
  // Release, with the usual end of a string temporary first: a string page held once
  // goes straight back to the pool, as Release would put it.
  bool ReleaseTemporary(int32_t number) { return ReleaseTemporary(number, GetPage(number)); }
  // The same for a caller that has looked the page up (GetPage(number)).
  bool ReleaseTemporary(int32_t number, CPage* p)
  {
    if (!ReleasesAsTemporary(p)) return Release(number);
    PutBack(p, number);
    return true;
  }
  // ReleaseTemporary's quick way, when it applies, as if a string page made just before
  // (from the pool and the free list) were released right after it, seen by nothing
  // meanwhile: that page's pooled object and number go back above this page's, and a
  // serial is drawn. False, with nothing changed, elsewhere.
  bool ReleaseTemporaryAfterAnother(int32_t number)
  {
    CPage* p = GetPage(number);
    if (!ReleasesAsTemporary(p) || m_cache.Size() == 0 || !NextFreeNumberReady(0)) return false;
    PutBack(p, number);
    SwapNextTwoTaken();
    NextSerial();
    return true;
  }
  bool ReleasePage(int32_t number);
  // Release, with the usual end of a call first: a local page of plain slots held once
  // goes straight back to the pool, as Release would put it.
  bool ReleaseFrame(int32_t number) { return ReleaseFrame(number, GetPage(number)); }
  // The same for a caller that has looked the page up (GetPage(number)).
  bool ReleaseFrame(int32_t number, CPage* p)
  {
    if (!p || p->m_kind != kPageLocal || !p->m_noPageSlots) return Release(number);
    return ReleasePlainFrame(number, p);
  }
  // ReleaseFrame for a caller that has found p non-null, local and HoldsNoPages().
  bool ReleasePlainFrame(int32_t number, CPage* p)
  {
    if (p->m_refCount != 1 || !m_cache.HasRoom() || m_freeNumbers.size() == m_freeNumbers.capacity())
      return Release(number);
    DetachPlainFrame(number, p);
    const DetachedFrame frame{p, number};
    PoolDetachedFrames(&frame, 1);
    return true;
  }
  // ReleasePlainFrame in two halves, for a caller that gives several frames back at once
  // later and touches neither the pool nor the free list meanwhile. A detached frame is
  // out of the table with no reference, as released; pooling detached frames in the order
  // they were detached leaves the heap as their releases would have, and the last one
  // detached may instead be made a frame again (ReattachFrame) as if pooled and taken.
  struct DetachedFrame {
    CPage* page;
    int32_t number;
  };
  // How many frames held once may be detached one after another: as many as the pool and
  // the free list would take the quick way.
  uint32_t PlainFrameRoom() const
  {
    const size_t pool = CPageCache::kCapacity - m_cache.Size();
    const size_t numbers = m_freeNumbers.capacity() - m_freeNumbers.size();
    return uint32_t(pool < numbers ? pool : numbers);
  }
  // For p non-null, local, HoldsNoPages(), held once, with PlainFrameRoom() above the
  // frames detached so far.
  void DetachPlainFrame(int32_t number, CPage* p)
  {
    assert(p->m_refCount == 1 && m_table[uint32_t(number)] == p);
    p->m_refCount = 0;
    m_table[uint32_t(number)] = nullptr;
    NotePageChange();
  }
  void PoolDetachedFrames(const DetachedFrame* frames, uint32_t count)
  {
    for (uint32_t i = 0; i < count; ++i) {
      m_cache.PutWithRoom(frames[i].page);
      m_freeNumbers.push_back(frames[i].number);
    }
  }
  // CreatePooledFrame for the frame detached last, with its page and number; null, with
  // nothing changed, where CreatePooledFrame would refuse that page (its buffer would
  // grow). A frame taken again by the function it was detached from (RenewableAs) keeps
  // its layout and needs no look at its buffer.
  CPage* ReattachFrame(const DetachedFrame& frame, int32_t function, const std::vector<int32_t>& layout, uint32_t count,
                       uint32_t filled)
  {
    CPage* p = frame.page;
    if (p->RenewableAs() == function) [[likely]] {
      p->RenewPlainFrame(NextSerial(), count, filled);
      m_table[uint32_t(frame.number)] = p;
      NotePageChange();
      return p;
    }
    if (!FitsPooledFrame(p, count)) return nullptr;
    MakePooledFrame(p, frame.number, function, layout, count, filled);
    return p;
  }
  // Both leave a page whose slots hold no pages without walking it.
  bool ReleaseSlotPages(int32_t number)
  {
    CPage* p = GetPage(number);
    if (p && p->m_noPageSlots) return true;
    return WalkSlotPages(number, false);
  }
  bool ReleaseSlotPagesInPlace(int32_t number)
  {
    CPage* p = GetPage(number);
    if (p && p->m_noPageSlots) return true;
    return WalkSlotPages(number, true);
  }
  void RebuildFreeNumbers();
  int32_t CountPages() const;
  int64_t TotalDataSize() const;
  size_t TableSize() const { return m_table.size(); }
  // The rows behind GetPage, for a caller that looks pages up many times between changes
  // of the table's size; valid until a page number past TableSize is handed out.
  CPage* const* Table() const { return m_table.data(); }
  size_t PoolSize() const { return m_cache.Size(); }

  // A count that moves whenever a page is made, freed or replaced in the table, pages
  // trade their data or an array is laid out again, or any page buffer is allocated,
  // moved or freed (memory::BufferMoves). While it stays, an address found inside a
  // page's data, and what a name resolved to, stay as they were found. Every call makes
  // a frame page, so the call stack gains no frame either.
  uint64_t PageChanges() const { return m_pageChanges + memory::BufferMoves(); }
  void NotePageChange() { ++m_pageChanges; }
  // Where the manager's own part of PageChanges is kept (the rest is memory::BufferMoveCounter).
  const uint64_t* PageChangeCell() const { return &m_pageChanges; }

  int32_t GlobalPageNumber() const { return m_globalPage; }
  void SetGlobalPageNumber(int32_t n)
  {
    m_globalPage = n;
    NotePageChange();
  }
  int32_t SerialCounter() const { return m_serialCounter; }
  void SetSerialCounter(int32_t v) { m_serialCounter = v; }

  // Stands in for two string pages made one after the other and released in the same
  // order, neither of them seen meanwhile: that takes two pooled objects and two free
  // numbers, puts each pair back swapped and draws two serials. Only when the pages
  // would come from the pool and the free list alone (CanPassTwoTemporaries).
  bool CanPassTwoTemporaries() const
  {
    return m_cache.Size() >= 2 && NextFreeNumberReady(0) && NextFreeNumberReady(1) &&
           m_freeNumbers.back() != m_freeNumbers[m_freeNumbers.size() - 2];
  }
  void PassTwoTemporaries()
  {
    SwapNextTwoTaken();
    NextSerial();
    NextSerial();
  }
  // s += "text" without its two temporaries: the text appended to the target in place,
  // leaving the heap as PassTwoTemporaries does. False, with nothing changed, where the
  // temporaries would not come from the pool and the free list alone or the text does not
  // fit.
  bool AppendPassingTwoTemporaries(CPage& target, std::string_view text)
  {
    if (!CanPassTwoTemporaries() || !target.AppendText(text)) return false;
    PassTwoTemporaries();
    return true;
  }

  // --- creation (each returns the new page number, -1 on failure)
  int32_t CreatePage(int32_t kind) { return Install(m_cache.Get(kind, NextSerial())); }
  int32_t CreateStringPage(const char* text) { return CreateStringPage(std::string_view(text ? text : "")); }
  int32_t CreateStringPage(std::string_view text)
  {
    if (const int32_t pooled = CreatePooledStringPage(text); pooled >= 0) return pooled;
    const int32_t n = CreatePage(kPageString);
    if (n >= 0) m_table[uint32_t(n)]->SetText(text);
    return n;
  }
  int32_t CreateLocalPage(int32_t function);
  int32_t CreateMethodPage(int32_t function, int32_t object);
  // CreateLocalPage for a function whose slots are all plain, given its shared layout
  // (from ShareLayout): the same page number, serial and pooled object, without reading
  // the declarations again.
  int32_t CreatePlainLocalPage(int32_t function, const std::vector<int32_t>& layout)
  {
    const int32_t n = CreatePage(kPageLocal);
    if (n < 0) return -1;
    if (!m_table[uint32_t(n)]->InitPlainLocalSlots(layout, function)) {
      Release(n);
      return -1;
    }
    return n;
  }
  // CreatePlainLocalPage's usual case in one inline step: a free number and a pooled page
  // whose buffer holds the slots without growing. The same number, serial and page object;
  // null, with nothing changed, where that case does not hold. The first `filled` slots
  // (at most the layout's size, count) are left unset for the caller to write.
  CPage* CreatePooledFrame(int32_t function, const std::vector<int32_t>& layout, uint32_t count, uint32_t filled,
                           int32_t& number)
  {
    CPage* p = m_cache.Last();
    if (!p || m_freeNumbers.empty()) return nullptr;
    const int32_t n = m_freeNumbers.back();
    if (uint32_t(n) >= m_table.size() || m_table[uint32_t(n)] || !FitsPooledFrame(p, count)) return nullptr;
    m_cache.TakeLast();
    m_freeNumbers.pop_back();
    MakePooledFrame(p, n, function, layout, count, filled);
    number = n;
    return p;
  }
  // CreateStringPage's usual case in one step: a free number and a pooled page whose
  // buffer holds the text and its NUL without growing. The same number, serial and page
  // object; -1, with nothing changed, where that case does not hold.
  int32_t CreatePooledStringPage(std::string_view text)
  {
    const int32_t n = PrepareStringPage(text);
    if (n >= 0) TakePreparedStringPage(n);
    return n;
  }
  // CreatePooledStringPage with the page left where its release would put it straight
  // back: the pooled object it would take holds the text and the serial it would draw,
  // held by nothing, and stays pooled; its number stays free. That is how making the page
  // and releasing it at once leaves the heap. Returns the number the page would have; -1,
  // with nothing changed, where CreatePooledStringPage would not make it.
  int32_t PrepareStringPage(std::string_view text)
  {
    CPage* p = m_cache.Last();
    if (!p || !NextFreeNumberReady(0) || text.size() + 1 >= p->Data().Memory().Capacity()) return -1;
    p->ResetText(NextSerial(), text);
    p->m_refCount = 0;
    return m_freeNumbers.back();
  }
  // Makes the page PrepareStringPage prepared, with nothing done on the heap since: the
  // same page CreatePooledStringPage would have made then.
  void TakePreparedStringPage(int32_t number)
  {
    assert(m_cache.Last() && m_cache.Last()->m_refCount == 0 && NextFreeNumberReady(0) &&
           m_freeNumbers.back() == number);
    CPage* p = m_cache.TakeLast();
    m_freeNumbers.pop_back();
    p->m_refCount = 1;
    m_table[uint32_t(number)] = p;
    NotePageChange();
  }
  // The one stored copy of a slot-type list; it lives as long as the manager, so pages
  // (pooled ones included) may point at it.
  const std::vector<int32_t>& ShareLayout(std::vector<int32_t> types)
  {
    return *m_layouts.insert(std::move(types)).first;
  }
  int32_t CreateStructPage(int32_t structNo, bool runConstructor);
  // An unallocated array page of the given array type.
  int32_t CreateArrayPage(int32_t elementType, int32_t elementStruct);
  int32_t CreateDelegatePage() { return CreatePage(kPageDelegate); }
  // The global page from the globals' declarations; records it as the global page.
  int32_t CreateGlobalPage(std::span<const SlotDecl> globals, int32_t typeNumber, bool runConstructors);

  // --- cells
  bool GetSlot(int32_t page, int32_t slot, int32_t& value) const;
  bool SetSlot(int32_t page, int32_t slot, int32_t value);
  bool SetSlotPair(int32_t page, int32_t slot, int32_t a, int32_t b);

  // --- arrays
  int32_t CopyArrayPage(int32_t source);
  bool CopyArrayRange(int32_t target, int32_t source, int32_t sourceIndex, int32_t targetIndex, int32_t& count);
  bool FillArray(int32_t page, int32_t start, int32_t count, int32_t value);

  // --- struct objects
  int32_t DuplicateStructPage(int32_t source, int32_t structNo);
  bool AssignStructPage(int32_t target, int32_t source);
  bool CopyStructPage(int32_t target, int32_t source);
  bool AddSlotReferences(int32_t page);
  bool DropSlotReferences(int32_t page);

  // --- swaps
  bool SwapPageData(int32_t a, int32_t b);
  bool SwapPages(int32_t a, int32_t b);

private:
  friend class CResumeBuilder;  // swaps in the page table of a loaded resume snapshot
  // Serials run from 1 below kSerialLimit and start again at 1 from anything outside.
  int32_t NextSerial()
  {
    int32_t s = m_serialCounter;
    if (uint32_t(s) - 1u >= uint32_t(kSerialLimit - 1)) s = 1;
    m_serialCounter = s + 1;
    return s;
  }
  int32_t Install(std::unique_ptr<CPage> page)
  {
    const int32_t n = AllocPageNumber();
    if (n < 0) return -1;
    m_table[uint32_t(n)] = page.release();
    NotePageChange();
    return n;
  }
  int32_t AllocPageNumberSlow();
  // Whether a pooled page's buffer holds `count` slots without growing.
  static bool FitsPooledFrame(CPage* p, uint32_t count)
  {
    const size_t bytes = size_t(count) * 4;
    return !bytes || bytes < p->Data().Memory().Capacity();
  }
  // A page out of the pool made frame n of the function, in row n.
  void MakePooledFrame(CPage* p, int32_t n, int32_t function, const std::vector<int32_t>& layout, uint32_t count,
                       uint32_t filled)
  {
    p->ResetPlainFrame(NextSerial(), layout, count, function, filled);
    m_table[uint32_t(n)] = p;
    NotePageChange();
  }
  // Whether the free number `depth` below the last names an empty row of the table.
  bool NextFreeNumberReady(size_t depth) const
  {
    if (m_freeNumbers.size() <= depth) return false;
    const int32_t n = m_freeNumbers[m_freeNumbers.size() - 1 - depth];
    return uint32_t(n) < m_table.size() && !m_table[uint32_t(n)];
  }
  // A string page held once whose release the pool and the free list take without
  // growing.
  bool ReleasesAsTemporary(const CPage* p) const
  {
    return p && p->m_kind == kPageString && p->m_refCount == 1 && m_cache.HasRoom() &&
           m_freeNumbers.size() < m_freeNumbers.capacity();
  }
  // The next two pooled objects and the next two free numbers each trade places.
  void SwapNextTwoTaken()
  {
    m_cache.SwapNextTwo();
    std::swap(m_freeNumbers[m_freeNumbers.size() - 1], m_freeNumbers[m_freeNumbers.size() - 2]);
  }
  void PutBack(CPage* p, int32_t number)
  {
    p->m_refCount = 0;
    m_table[uint32_t(number)] = nullptr;
    NotePageChange();
    m_cache.PutWithRoom(p);
    m_freeNumbers.push_back(number);
  }
  bool ReleaseContents(CPage& page, int32_t number);
  bool ReleasePageContents(CPage& page, int32_t number);
  bool WalkSlotPages(int32_t number, bool inPlace);
  bool RunDestructor(CPage& page, int32_t number);
  int32_t StructOfPage(const CPage& page) const;

  IPageHost* m_host;
  bool m_elementsLimited = false;
  uint64_t m_elementsLeft = 0;
  std::vector<CPage*> m_table;
  int32_t m_globalPage = -1;
  int32_t m_serialCounter = 1;
  CPageCache m_cache;
  std::vector<int32_t> m_freeNumbers;
  uint64_t m_pageChanges = 0;
  std::set<std::vector<int32_t>> m_layouts;
};

}  // namespace korv43vm
