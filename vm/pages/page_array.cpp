// Arrays: one slot per element; multi-dimensional arrays are trees of array pages whose
// upper levels hold the page numbers of their sub-arrays.
#include <algorithm>

#include "vm/image/type_codes.h"
#include "vm/pages/page.h"
#include "vm/pages/page_manager.h"

namespace korv43vm {

namespace {

// Program data decides array sizes: more elements than this (all levels together) are
// refused instead of exhausting memory.
constexpr int64_t kMaxArrayElements = int64_t(1) << 26;

}  // namespace

// While m_remainingDims is not 0 the slots name sub-array pages, so the elements are arrays
// themselves and the array type comes back unchanged.
int32_t CPage::GetElementType() const
{
  if (m_remainingDims != 0) return m_elementType;
  return ArrayElementType(m_elementType);
}

// New last-level elements [from, to): strings, structs and delegate lists get pages of
// their own, every other element type is zero.
bool CPage::FillLastLevel(uint32_t from, uint32_t to, bool runConstructors)
{
  for (uint32_t i = from; i < to; ++i) {
    int32_t n = 0;
    if (IsStringArrayType(m_elementType))
      n = m_manager->CreateStringPage("");
    else if (IsStructArrayType(m_elementType))
      n = m_manager->CreateStructPage(m_elementStruct, runConstructors);
    else if (IsDelegateArrayType(m_elementType))
      n = m_manager->CreateDelegatePage();
    if (n < 0) return false;
    // CreateStructPage can run a constructor that resizes this array, so the index is tested again
    // right before the write.
    if (i >= m_data.SlotCount()) return false;  // changed under a constructor
    m_data.Slots()[i] = n;
  }
  return true;
}

// Builds the tree recursively. sizes runs innermost first, so this level takes sizes[rank - 1]
// slots and each sub-array gets the same pointer with rank - 1. With sizes {3, 4} and rank 2 the
// top page has 4 slots, each naming a page of 3 elements. An allocated array is refused.
bool CPage::AllocArray(int32_t rank, const int32_t* sizes, bool runConstructors)
{
  if (m_allocated) return false;
  m_manager->NotePageChange();
  // An empty outermost size succeeds but leaves m_allocated false, so the array can still be
  // allocated later.
  if (rank <= 0 || sizes[rank - 1] <= 0) {
    m_remainingDims = rank - 1;
    m_data.Clear();
    return true;
  }
  int64_t total = 1;
  for (int32_t d = 0; d < rank; ++d) {
    // An inner size of 0 counts as 1, so {0, 4} gives 4 and not 0: the upper level still needs its
    // pages. Testing after each factor also stops long before the 64-bit product could overflow.
    total *= std::max<int64_t>(sizes[d], 1);
    if (total > kMaxArrayElements) return false;
  }
  // Sub-arrays charge the bound again for their own part: {3, 4} takes 12 here and 3 in each of
  // the 4 sub-arrays, 24 in all.
  if (!m_manager->TakeElements(uint64_t(total))) return false;
  uint32_t count = uint32_t(sizes[rank - 1]);
  if (!m_data.Resize(count * 4)) return false;
  for (uint32_t i = 0; i < count; ++i) m_data.Slots()[i] = 0;
  m_remainingDims = rank - 1;
  m_rank = rank;
  if (rank == 1) {
    if (!FillLastLevel(0, count, runConstructors)) return false;
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      int32_t n = m_manager->CreateArrayPage(m_elementType, m_elementStruct);
      if (n < 0) return false;
      m_data.Slots()[i] = n;
      if (!m_manager->GetPage(n)->AllocArray(rank - 1, sizes, runConstructors)) return false;
    }
  }
  m_allocated = true;
  return true;
}

// Upper levels release their sub-array pages, and Release calls FreeArray on each of those at its
// last reference, so the whole tree comes down from here.
bool CPage::FreeArray()
{
  if (!m_allocated) return true;
  if (m_remainingDims > 0 || ArrayOwnsElements(m_elementType)) {
    for (int32_t i = int32_t(m_data.SlotCount()) - 1; i >= 0; --i) {
      // A struct's destructor may shrink this array during the loop; slots that are gone by then
      // are skipped.
      if (uint32_t(i) >= m_data.SlotCount()) continue;
      int32_t n = m_data.Slots()[i];
      if (n != -1) m_manager->Release(n);
    }
  }
  m_data.Clear();
  m_allocated = false;
  return true;
}

// Only a one-dimensional array can change length once allocated. Size 0 empties the array and
// succeeds; a negative size empties an allocated array too, but returns false.
bool CPage::ResizeArray(int32_t n)
{
  if (!m_allocated) {
    if (n <= 0) return n == 0;
    return AllocArray(1, &n, true);
  }
  if (n < 1) {
    FreeArray();
    return n == 0;
  }
  if (m_remainingDims != 0 || n > kMaxArrayElements) return false;
  uint32_t old = m_data.SlotCount();
  uint32_t count = uint32_t(n);
  if (count > old) {
    int32_t t = m_elementType;
    bool fillable = t == kTypeIntArray || t == kTypeFloatArray || t == kTypeBoolArray || ArrayOwnsElements(t);
    // Only the added elements are charged: growing from 10 to 15 takes 5.
    if (!fillable || !m_manager->TakeElements(count - old)) return false;
    if (!m_data.Resize(count * 4)) return false;
    return FillLastLevel(old, count, true);
  }
  if (ArrayOwnsElements(m_elementType)) {
    // The test compares before it decrements, so shrinking from 5 to 2 releases slots 4, 3 and 2.
    for (uint32_t i = old; i-- > count;) {
      if (i >= m_data.SlotCount()) continue;
      int32_t e = m_data.Slots()[i];
      if (e != -1) m_manager->Release(e);
    }
  }
  // If a destructor has already shrunk the array below count, the shorter array is kept and the
  // call succeeds.
  if (m_data.SlotCount() >= count && !m_data.Resize(count * 4)) return false;
  return true;
}

// Follows slot 0 down the tree and lists the sizes outermost first, the reverse of AllocArray's
// order: sizes {3, 4} read back as {4, 3}. The list ends early at an unallocated sub-array.
std::vector<int32_t> CPage::GetDimensions() const
{
  std::vector<int32_t> dims;
  const CPage* p = this;
  while (p && p->m_allocated) {
    dims.push_back(int32_t(p->m_data.SlotCount()));
    if (p->m_remainingDims <= 0 || p->m_data.SlotCount() == 0) break;
    p = m_manager->GetPage(p->m_data.Slots()[0]);
  }
  return dims;
}

// d counts from 1 at the outermost level, so dimensions {4, 3} give 4 for d = 1. A last-level
// array ignores d and returns its length.
int32_t CPage::GetDimensionSize(int32_t d) const
{
  if (!m_allocated) return 0;
  if (m_remainingDims == 0) return int32_t(m_data.SlotCount());
  if (d < 1 || d > m_rank) return 0;
  std::vector<int32_t> dims = GetDimensions();
  return size_t(d) <= dims.size() ? dims[size_t(d - 1)] : 0;
}

// Copies into the pages this array already has, so the shapes must match. A mismatch deeper in the
// tree shows only when the recursion reaches it, and sub-arrays copied before that keep their new
// contents.
bool CPage::CopyArray(int32_t sourcePage)
{
  CPage* src = m_manager->GetPage(sourcePage);
  if (!src || src == this) return src != nullptr;
  if (src->m_remainingDims != m_remainingDims || src->GetElementCount() != GetElementCount()) return false;
  uint32_t count = uint32_t(GetElementCount());
  if (m_remainingDims > 0) {
    for (uint32_t i = 0; i < count; ++i) {
      CPage* sub = m_manager->GetPage(m_data.Slots()[i]);
      if (!sub || !sub->CopyArray(src->m_data.Slots()[i])) return false;
    }
    return true;
  }
  int32_t t = src->m_elementType;
  for (uint32_t i = 0; i < count; ++i) {
    if (i >= m_data.SlotCount() || i >= src->m_data.SlotCount()) return false;
    int32_t to = m_data.Slots()[i];
    int32_t from = src->m_data.Slots()[i];
    bool ok = true;
    if (IsStringArrayType(t)) {
      CPage* p = m_manager->GetPage(to);
      ok = p && p->CopyString(from);
    } else if (IsStructArrayType(t)) {
      ok = m_manager->AssignStructPage(to, from);
    } else if (IsDelegateArrayType(t)) {
      // Each array owns its delegate lists: copy the entries, never share the page.
      CPage* p = m_manager->GetPage(to);
      ok = p && p->copyDelegatePage(from);
    } else if (t == kTypeIntArray || t == kTypeFloatArray || t == kTypeBoolArray) {
      m_data.Slots()[i] = from;
    } else {
      ok = false;
    }
    if (!ok) return false;
  }
  return true;
}

int32_t CPageManager::CopyArrayPage(int32_t source)
{
  CPage* src = GetPage(source);
  if (!src) return -1;
  int32_t n = CreateArrayPage(src->m_elementType, src->m_elementStruct);
  if (n < 0) return -1;
  src = GetPage(source);
  CPage* dst = GetPage(n);
  dst->m_rank = src->m_rank;
  dst->m_remainingDims = src->m_remainingDims;
  if (src->m_allocated) {
    std::vector<int32_t> dims = src->GetDimensions();
    std::reverse(dims.begin(), dims.end());  // innermost first, as AllocArray takes them
    // Constructors are left out because CopyArray assigns every element from the source right
    // afterwards.
    if (!dst->AllocArray(int32_t(dims.size()), dims.data(), false) || !dst->CopyArray(source)) {
      Release(n);
      return -1;
    }
  }
  return n;
}

// count brings the wanted length in and takes the number of copied elements out, on failure too.
// Ranges are clipped to both arrays; if nothing remains, the call succeeds with count 0.
bool CPageManager::CopyArrayRange(int32_t target, int32_t source, int32_t sourceIndex, int32_t targetIndex,
                                  int32_t& count)
{
  CPage* t = GetPage(target);
  CPage* s = GetPage(source);
  int64_t n = count;
  count = 0;
  if (!t || !s || t->m_remainingDims > 0 || s->m_remainingDims > 0) return false;
  int64_t i = sourceIndex, j = targetIndex;
  // Elements cut off before one array's start move the other index along: i = -2, j = 0, n = 5
  // becomes i = 0, j = 2, n = 3.
  if (i < 0) {
    n += i;
    j -= i;
    i = 0;
  }
  if (j < 0) {
    n += j;
    i -= j;
    j = 0;
  }
  int64_t sc = s->GetElementCount(), tc = t->GetElementCount();
  if (n > 0) n = std::min({n, sc - i, tc - j});
  if (n <= 0) return true;
  int32_t type = t->m_elementType;
  int32_t element = ArrayElementType(type);
  bool cells = element == kTypeInt || element == kTypeBool || element == kTypeFloat;
  bool strings = IsStringArrayType(type), structs = IsStructArrayType(type);
  if (!cells && !strings && !structs) return false;
  // Within one array a copy to higher slots must start at the end: from i = 0 to j = 1 with n = 3
  // it moves slot 2 to 3, 1 to 2, then 0 to 1. Going forward would overwrite slot 1 before it was
  // read.
  bool backward = t == s && j > i && j < i + n;
  for (int64_t k = 0; k < n; ++k) {
    int64_t o = backward ? n - 1 - k : k;
    CPage* tp = GetPage(target);
    CPage* sp = GetPage(source);
    if (!tp || !sp || uint64_t(j + o) >= tp->Data().SlotCount() || uint64_t(i + o) >= sp->Data().SlotCount())
      return false;
    int32_t from = sp->Data().Slots()[i + o];
    int32_t& to = tp->Data().Slots()[j + o];
    if (cells) {
      to = from;
    } else if (strings) {
      CPage* p = GetPage(to);
      if (!p || !p->CopyString(from)) return false;
    } else if (!AssignStructPage(to, from)) {
      return false;
    }
    count = int32_t(k + 1);
  }
  return true;
}

// Clips like CopyArrayRange: start -2 with count 5 fills slots 0 to 2. For strings and structs
// value is a page number, and its contents are copied into each element's own page.
bool CPageManager::FillArray(int32_t page, int32_t start, int32_t count, int32_t value)
{
  CPage* p = GetPage(page);
  if (!p || p->m_remainingDims > 0) return false;
  int64_t s = start, n = count;
  if (s < 0) {
    n += s;
    s = 0;
  }
  n = std::min<int64_t>(n, int64_t(p->GetElementCount()) - s);
  int32_t t = p->m_elementType;
  bool cells = t == kTypeIntArray || t == kTypeFloatArray || t == kTypeBoolArray;
  if (!cells && !IsStringArrayType(t) && t != kTypeStructArray) return false;
  for (int64_t k = 0; k < n; ++k) {
    p = GetPage(page);
    if (!p || uint64_t(s + k) >= p->Data().SlotCount()) return false;
    int32_t el = p->Data().Slots()[s + k];
    if (cells) {
      p->Data().Slots()[s + k] = value;
    } else if (IsStringArrayType(t)) {
      CPage* e = GetPage(el);
      if (!e || !e->CopyString(value)) return false;
    } else if (!AssignStructPage(el, value)) {
      return false;
    }
  }
  return true;
}

}  // namespace korv43vm
