/*
 * Creates pages, counts their references and takes them apart by kind, running struct constructors
 * and destructors through the host. A page number is an index into m_table, and freed numbers wait
 * in m_freeNumbers. Release gives up the contents at the last reference and sends the page object
 * and its number back for reuse, while ReleasePage gives up the contents but leaves the page in
 * its row. Destructors can change the heap in the middle of either, so pages are looked up again
 * by number after a step that may run one.
 */
#include "vm/pages/page_manager.h"

#include <cstdio>
#include <cstring>

#include "foundation/common/sjis.h"
#include "vm/image/type_codes.h"

namespace korv43vm {

CPageManager::CPageManager(IPageHost* host) : m_host(host), m_cache(this) {}

// Pages still in the table are deleted without running struct destructors; pooled pages go with
// m_cache.
CPageManager::~CPageManager()
{
  for (CPage* p : m_table) delete p;
}

int32_t CPageManager::AllocPageNumberSlow()
{
  if (!m_freeNumbers.empty()) {
    int32_t n = m_freeNumbers.back();
    // The number is popped before it is tested, so after a notice the next call tries the one
    // below it.
    m_freeNumbers.pop_back();
    if (uint32_t(n) >= m_table.size() || m_table[uint32_t(n)] != nullptr) {
      if (m_host) m_host->Notice(common::SJIS("ページNULLチェックエラー"));
      return -1;
    }
    return n;
  }
  if (m_table.size() >= size_t(INT32_MAX)) return -1;
  m_table.push_back(nullptr);
  return int32_t(m_table.size() - 1);
}

bool CPageManager::AddRef(int32_t number)
{
  CPage* p = GetPage(number);
  if (!p) return false;
  ++p->m_refCount;
  return true;
}

// Struct type numbers follow the functions: with 100 functions, type number 103 is struct 3.
int32_t CPageManager::StructOfPage(const CPage& page) const
{
  int32_t f = m_host ? m_host->FunctionCount() : 0;
  return page.TypeNumber() - f;
}

bool CPageManager::RunDestructor(CPage& page, int32_t number)
{
  if (!m_host) return true;
  int32_t s = StructOfPage(page);
  int32_t d = m_host->StructDestructor(s);
  if (d < 0) return true;
  return m_host->RunMethod(d, number);
}

bool CPageManager::ReleaseContents(CPage& page, int32_t number)
{
  switch (page.Kind()) {
  case kPageGlobal:
    ReleaseSlotPagesInPlace(number);
    m_globalPage = -1;
    NotePageChange();
    return true;
  case kPageLocal: return ReleaseSlotPages(number);
  case kPageArray: return page.FreeArray();
  // The destructor runs first because it may still use the pages its members hold.
  case kPageStruct: RunDestructor(page, number); return ReleaseSlotPages(number);
  case kPageString:
  case kPageDelegate: return true;
  default: return false;
  }
}

// At the last reference the contents are released while the count is still 1. A destructor that
// takes and drops a reference moves it to 2 and back through the first branch, so it cannot start
// a second release.
bool CPageManager::Release(int32_t number)
{
  CPage* p = GetPage(number);
  if (!p) return false;
  if (p->m_refCount != 1) {
    --p->m_refCount;
    return true;
  }
  // A local page whose slots hold no pages has nothing to release and runs nothing.
  if (p->m_kind != kPageLocal || !p->m_noPageSlots) {
    if (!ReleaseContents(*p, number)) return false;
    // The destructor may have dropped the page meanwhile, or taken a new reference.
    if (GetPage(number) != p) return true;
  }
  // A count still above 0 means a destructor stored a new reference; the page then lives on with
  // its contents already released.
  if (--p->m_refCount > 0) return true;
  m_table[uint32_t(number)] = nullptr;
  NotePageChange();
  m_cache.Put(std::unique_ptr<CPage>(p));
  m_freeNumbers.push_back(number);
  return true;
}

// The counterpart of ReleaseContents for ReleasePage: slots keep their page numbers and an array
// keeps its buffer.
bool CPageManager::ReleasePageContents(CPage& page, int32_t number)
{
  switch (page.Kind()) {
  case kPageLocal: return ReleaseSlotPagesInPlace(number);
  case kPageArray:
    if (page.Allocated() && (page.RemainingDims() > 0 || ArrayOwnsElements(page.m_elementType))) {
      for (int32_t i = int32_t(page.Data().SlotCount()) - 1; i >= 0; --i) {
        CPage* el = GetPage(page.Data().Slots()[i]);
        if (!el) continue;
        ReleasePage(page.Data().Slots()[i]);
      }
    }
    return true;
  case kPageStruct: RunDestructor(page, number); return ReleaseSlotPagesInPlace(number);
  case kPageString:
  case kPageDelegate: return true;
  default: return false;
  }
}

bool CPageManager::ReleasePage(int32_t number)
{
  CPage* p = GetPage(number);
  if (!p) return false;
  --p->m_refCount;
  if (p->m_refCount < 0) {
    char text[256];
    std::snprintf(text, sizeof text, common::SJIS("ReleasePage(%d)で参照カウンタが【 %d 】です"), number,
                  p->m_refCount);
    if (m_host) m_host->Notice(text);
    return false;
  }
  if (p->m_refCount > 0) return true;
  if (p->Kind() == kPageGlobal) return false;
  // A destructor run on the page takes and drops a reference of its own; holding one
  // meanwhile keeps that from releasing the page a second time.
  p->m_refCount = 1;
  bool ok = ReleasePageContents(*p, number);
  if (CPage* q = GetPage(number)) --q->m_refCount;
  return ok;
}

// Releases the pages named by the slots, last slot first. With inPlace the slots keep their
// numbers; otherwise each is set to -1 before its release, so a destructor reading the slot does
// not find the page being released.
bool CPageManager::WalkSlotPages(int32_t number, bool inPlace)
{
  CPage* p = GetPage(number);
  if (!p) return false;
  if (p->m_noPageSlots) return true;
  int32_t n = int32_t(std::min<size_t>(p->SlotTypes().size(), p->Data().SlotCount()));
  bool ok = true;
  for (int32_t i = n - 1; i >= 0; --i) {
    // Re-read the page each time: releasing may run a destructor that works on pages.
    p = GetPage(number);
    if (!p || uint32_t(i) >= p->Data().SlotCount()) return false;
    int32_t t = p->SlotType(uint32_t(i));
    if (IsPlainTypeCode(t)) continue;
    if (!IsPageTypeCode(t)) {
      // An unknown type code makes the result false but does not end the walk, so the remaining
      // pages are still released.
      ok = false;
      continue;
    }
    int32_t v = p->Data().Slots()[i];
    if (v == -1) continue;
    if (inPlace) {
      ReleasePage(v);
    } else {
      p->Data().Slots()[i] = -1;
      Release(v);
    }
  }
  return ok;
}

// Numbers go in ascending and are taken from the back, so with rows 1 and 4 empty, 4 is handed out
// first.
void CPageManager::RebuildFreeNumbers()
{
  m_freeNumbers.clear();
  for (size_t i = 0; i < m_table.size(); ++i) {
    if (!m_table[i]) m_freeNumbers.push_back(int32_t(i));
  }
}

int32_t CPageManager::CountPages() const
{
  int32_t n = 0;
  for (CPage* p : m_table) n += p != nullptr;
  return n;
}

int64_t CPageManager::TotalDataSize() const
{
  int64_t total = 0;
  for (CPage* p : m_table) {
    if (!p) continue;
    // A string counts its text and the NUL, so "abc" adds 4; other kinds add their data size.
    total += p->Kind() == kPageString ? int64_t(p->TextLength()) + 1 : int64_t(p->Data().Size());
  }
  return total;
}

int32_t CPageManager::CreateLocalPage(int32_t function)
{
  std::span<const SlotDecl> vars;
  if (!m_host || !m_host->FunctionSlots(function, vars)) return -1;
  int32_t n = CreatePage(kPageLocal);
  if (n < 0) return -1;
  if (!GetPage(n)->InitLocalSlots(vars, function)) {
    Release(n);
    return -1;
  }
  return n;
}

int32_t CPageManager::CreateMethodPage(int32_t function, int32_t object)
{
  int32_t n = CreateLocalPage(function);
  if (n >= 0) GetPage(n)->SetOwnerObject(object);
  return n;
}

int32_t CPageManager::CreateStructPage(int32_t structNo, bool runConstructor)
{
  std::span<const SlotDecl> members;
  if (!m_host || !m_host->StructSlots(structNo, members)) return -1;
  int32_t n = CreatePage(kPageStruct);
  if (n < 0) return -1;
  if (!GetPage(n)->InitSlots(members, m_host->FunctionCount() + structNo, runConstructor)) {
    Release(n);
    return -1;
  }
  if (runConstructor) {
    // By now the page is in the table with its slots set up, which the constructor needs because
    // it reaches the page by number.
    int32_t c = m_host->StructConstructor(structNo);
    if (c >= 0 && !m_host->RunMethod(c, n)) return -1;
  }
  return n;
}

int32_t CPageManager::CreateArrayPage(int32_t elementType, int32_t elementStruct)
{
  int32_t n = CreatePage(kPageArray);
  if (n >= 0) GetPage(n)->SetArrayType(elementType, elementStruct);
  return n;
}

int32_t CPageManager::CreateGlobalPage(std::span<const SlotDecl> globals, int32_t typeNumber, bool runConstructors)
{
  int32_t n = CreatePage(kPageGlobal);
  if (n < 0) return -1;
  // Recorded before InitSlots, so constructors run from there can already find the global page.
  m_globalPage = n;
  NotePageChange();
  if (!GetPage(n)->InitSlots(globals, typeNumber, runConstructors)) return -1;
  return n;
}

bool CPageManager::GetSlot(int32_t page, int32_t slot, int32_t& value) const
{
  CPage* p = GetPage(page);
  return p && p->GetSlot(slot, value);
}

bool CPageManager::SetSlot(int32_t page, int32_t slot, int32_t value)
{
  CPage* p = GetPage(page);
  return p && p->SetSlot(slot, value);
}

bool CPageManager::SetSlotPair(int32_t page, int32_t slot, int32_t a, int32_t b)
{
  CPage* p = GetPage(page);
  if (!p) return false;
  uint32_t n = p->SlotCount();
  // Both slots are checked before either is written. Slot -1 turns into the largest uint32_t and
  // fails the first test, before adding 1 could wrap it to 0.
  if (uint32_t(slot) >= n || uint32_t(slot) + 1 >= n) return false;
  p->Data().Slots()[slot] = a;
  p->Data().Slots()[slot + 1] = b;
  return true;
}

// Only the buffers trade places; an array's shape and type stay with their page, unlike in
// SwapPages.
bool CPageManager::SwapPageData(int32_t a, int32_t b)
{
  CPage* pa = GetPage(a);
  CPage* pb = GetPage(b);
  if (!pa || !pb) return false;
  NotePageChange();
  pa->Data().Swap(pb->Data());
  return true;
}

// Trades data together with array shape and type, so each number now leads to the other's array.
// Kind, serial and reference count stay, which keeps the counts right for whoever holds the
// numbers.
bool CPageManager::SwapPages(int32_t a, int32_t b)
{
  CPage* pa = GetPage(a);
  CPage* pb = GetPage(b);
  if (!pa || !pb) return false;
  NotePageChange();
  pa->Data().Swap(pb->Data());
  std::swap(pa->m_remainingDims, pb->m_remainingDims);
  std::swap(pa->m_elementType, pb->m_elementType);
  std::swap(pa->m_elementStruct, pb->m_elementStruct);
  std::swap(pa->m_rank, pb->m_rank);
  std::swap(pa->m_allocated, pb->m_allocated);
  return true;
}

}  // namespace korv43vm
