// Delegate lists: entries of (object page, function, object serial), 12 bytes each.
#include <new>

#include "vm/pages/page.h"
#include "vm/pages/page_manager.h"

namespace korv43vm {

// Entry i fills slots 3 * i to 3 * i + 2, so entry 2 is slots 6, 7 and 8. There is no range check
// here; callers must pass an existing index.
DelegateEntry CPage::EntryAt(int32_t i) const
{
  const int32_t* s = m_data.Slots() + 3 * i;
  return DelegateEntry{s[0], s[1], s[2]};
}

bool CPage::GetDelegateEntry(int32_t i, DelegateEntry& e) const
{
  if (i < 0 || i >= DelegateCount()) return false;
  e = EntryAt(i);
  return true;
}

// Later entries move down one place, which keeps the list's order. The index must name an existing
// entry.
void CPage::RemoveEntryAt(int32_t i)
{
  int32_t count = DelegateCount();
  int32_t* s = m_data.Slots();
  for (int32_t k = i; k + 1 < count; ++k) {
    s[3 * k] = s[3 * k + 3];
    s[3 * k + 1] = s[3 * k + 4];
    s[3 * k + 2] = s[3 * k + 5];
  }
  (void)m_data.Resize(uint32_t(count - 1) * sizeof(DelegateEntry));  // shrinking cannot fail
}

void CPage::AppendEntry(const DelegateEntry& e)
{
  int32_t count = DelegateCount();
  if (!m_data.Resize(uint32_t(count + 1) * sizeof(DelegateEntry))) throw std::bad_alloc();
  // The address is taken after Resize because growing may move the buffer.
  int32_t* s = m_data.Slots() + 3 * count;
  s[0] = e.object;
  s[1] = e.function;
  s[2] = e.serial;
}

// The serial is not compared, so an entry left by an earlier object with the same page number also
// matches.
int32_t CPage::FindEntry(int32_t object, int32_t function) const
{
  for (int32_t i = 0, n = DelegateCount(); i < n; ++i) {
    DelegateEntry e = EntryAt(i);
    if (e.object == object && e.function == function) return i;
  }
  return -1;
}

void CPage::setDelegateMethod(int32_t object, int32_t function, int32_t serial)
{
  m_data.Clear();
  if (function > 0) AppendEntry({object, function, serial});
}

// A pair already listed is taken out and appended again, so it stays single, moves to the end and
// gets the new serial.
void CPage::addDelegateMethod(int32_t object, int32_t function, int32_t serial)
{
  int32_t i = FindEntry(object, function);
  if (i >= 0) RemoveEntryAt(i);
  AppendEntry({object, function, serial});
}

bool CPage::eraseDelegateMethod(int32_t object, int32_t function)
{
  int32_t i = FindEntry(object, function);
  if (i < 0) return false;
  RemoveEntryAt(i);
  return true;
}

bool CPage::existDelegateMethod(int32_t object, int32_t function) const { return FindEntry(object, function) >= 0; }

bool CPage::copyDelegatePage(int32_t sourcePage)
{
  CPage* src = m_manager->GetPage(sourcePage);
  if (!src) return false;
  if (src == this) return true;
  int32_t n = src->DelegateCount();
  if (!m_data.Resize(uint32_t(n) * sizeof(DelegateEntry))) return false;
  for (int32_t i = 0; i < 3 * n; ++i) m_data.Slots()[i] = src->m_data.Slots()[i];
  return true;
}

namespace {

// Removes from `self` every (object, function) pair listed in `src` and returns
// `src`'s entries as they were. The other list is read first: it may be `self`.
std::vector<DelegateEntry> RemoveEntriesListedIn(CPage& self, const CPage& src)
{
  std::vector<DelegateEntry> other;
  DelegateEntry e{};
  for (int32_t i = 0, n = src.DelegateCount(); i < n; ++i)
    if (src.GetDelegateEntry(i, e)) other.push_back(e);
  for (const DelegateEntry& x : other) self.eraseDelegateMethod(x.object, x.function);
  return other;
}

}  // namespace

// Pairs from the source end up last: [A, B, C] plus [A, D] becomes [B, C, A, D]. Adding a list to
// itself empties it and then restores it in the same order, from the entries copied beforehand.
bool CPage::addDelegatePage(int32_t sourcePage)
{
  CPage* src = m_manager->GetPage(sourcePage);
  if (!src) return false;
  for (const DelegateEntry& e : RemoveEntriesListedIn(*this, *src)) AppendEntry(e);
  return true;
}

bool CPage::subDelegatePage(int32_t sourcePage)
{
  CPage* src = m_manager->GetPage(sourcePage);
  if (!src) return false;
  RemoveEntriesListedIn(*this, *src);
  return true;
}

// Drops entries without a positive function number and those whose object is gone. Walking from
// the end means a removal shifts only entries already checked.
void CPage::gcDelegate()
{
  for (int32_t i = DelegateCount(); i-- > 0;) {
    DelegateEntry e = EntryAt(i);
    bool keep = e.function > 0;
    if (keep && e.object != -1) {
      CPage* obj = m_manager->GetPage(e.object);
      // Page numbers are reused, so a page found at the number may be a newer object; the serial
      // tells the two apart. Entries with object -1 skip this test.
      keep = obj && obj->Serial() == e.serial;
    }
    if (!keep) RemoveEntryAt(i);
  }
}

}  // namespace korv43vm
