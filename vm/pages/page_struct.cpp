// Member-wise copies of struct objects with their reference bookkeeping.
#include <algorithm>

#include "vm/image/type_codes.h"
#include "vm/pages/page.h"
#include "vm/pages/page_manager.h"

namespace korv43vm {

namespace {

// The references a member-wise copy counts: every kind but the delegate references.
bool IsCountedReference(int32_t t) { return IsRefTypeCode(t) && t != kTypeRefDelegate && t != kTypeRefDelegateArray; }

}  // namespace

// Takes one count for each non-negative cell that IsCountedReference accepts, stopping at the
// shorter of the type list and the cells. A second call would count the same cells again, so
// callers pair it with a single copy.
bool CPageManager::AddSlotReferences(int32_t page)
{
  CPage* p = GetPage(page);
  if (!p) return false;
  uint32_t n = std::min<uint32_t>(uint32_t(p->SlotTypes().size()), p->SlotCount());
  for (uint32_t i = 0; i < n; ++i) {
    int32_t v = p->Data().Slots()[i];
    if (IsCountedReference(p->SlotType(i)) && v >= 0) AddRef(v);
  }
  return true;
}

// Gives back what AddSlotReferences took, last slot first. Cells of strings, arrays and nested
// structs keep their page numbers, because CopyStructPage writes into those pages afterwards.
bool CPageManager::DropSlotReferences(int32_t page)
{
  CPage* p = GetPage(page);
  if (!p) return false;
  uint32_t n = std::min<uint32_t>(uint32_t(p->SlotTypes().size()), p->SlotCount());
  for (uint32_t i = n; i-- > 0;) {
    // Release may reach other pages, so the pointer from the previous round is not reused.
    p = GetPage(page);
    if (!p || i >= p->SlotCount()) return false;
    int32_t v = p->Data().Slots()[i];
    if (!IsCountedReference(p->SlotType(i)) || v < 0) continue;
    // Cleared before the release, so that nothing run by Release finds a number here whose count
    // is already given up.
    p->Data().Slots()[i] = -1;
    Release(v);
  }
  return true;
}

// Copies reference cells as bare numbers; counting them at this level is the caller's part.
// String, array, struct and delegate members keep the target's own page and receive the contents.
// A failure stops at that member, and the earlier ones stay copied.
bool CPageManager::CopyStructPage(int32_t target, int32_t source)
{
  CPage* src = GetPage(source);
  CPage* dst = GetPage(target);
  if (!src || !dst) return false;
  if (src == dst) return true;
  std::span<const SlotDecl> members;
  if (!m_host || !m_host->StructSlots(StructOfPage(*src), members)) return false;
  for (uint32_t i = 0; i < members.size(); ++i) {
    // A nested struct copy releases references, so both pages are looked up again for each member.
    src = GetPage(source);
    dst = GetPage(target);
    if (!src || !dst || i >= src->SlotCount() || i >= dst->SlotCount()) return false;
    int32_t from = src->Data().Slots()[i];
    int32_t to = dst->Data().Slots()[i];
    const SlotDecl& m = members[i];
    switch (m.type) {
    case kTypeVoid:
    case kTypeInt:
    case kTypeFloat:
    case kTypeBool:
    case kTypeRefBool:
    case kTypeRefBoolArray:
    case kTypeRefDelegate:
    case kTypeRefDelegateArray:
    case kTypeRefInt:
    case kTypeRefFloat:
    case kTypeRefString:
    case kTypeRefStruct:
    case kTypeRefIntArray:
    case kTypeRefFloatArray:
    case kTypeRefStringArray:
    case kTypeRefStructArray: dst->Data().Slots()[i] = from; break;
    case kTypeString: {
      CPage* t = GetPage(to);
      if (!t || !t->CopyString(from)) return false;
      break;
    }
    case kTypeStruct:
      // The nested target's own references are dropped first so that overwriting them
      // does not leak counts.
      if (!DropSlotReferences(to) || !CopyStructPage(to, from) || !AddSlotReferences(to)) return false;
      break;
    case kTypeIntArray:
    case kTypeFloatArray:
    case kTypeStringArray:
    case kTypeStructArray:
    case kTypeBoolArray:
    case kTypeDelegateArray: {
      CPage* t = GetPage(to);
      CPage* s = GetPage(from);
      if (!t || !s) return false;
      // Done before looking at the source, so an unallocated source leaves the target empty too.
      t->FreeArray();
      if (s->Allocated()) {
        t->SetArrayType(m.type, m.structNo);
        std::vector<int32_t> dims = s->GetDimensions();
        // AllocArray takes the sizes in the opposite order to GetDimensions: 2, 3 is passed as 3,
        // 2.
        std::reverse(dims.begin(), dims.end());
        if (!t->AllocArray(int32_t(dims.size()), dims.data(), false) || !t->CopyArray(from)) return false;
      }
      break;
    }
    case kTypeDelegate: {
      CPage* t = GetPage(to);
      if (!t || !t->copyDelegatePage(from)) return false;
      break;
    }
    default: return false;
    }
  }
  return true;
}

// Old references go before the copy overwrites their cells, and new ones are counted once the
// cells hold them. Self-assignment returns early, since the drop would clear the very cells to be
// copied.
bool CPageManager::AssignStructPage(int32_t target, int32_t source)
{
  if (!GetPage(target) || !GetPage(source)) return false;
  if (target == source) return true;
  return DropSlotReferences(target) && CopyStructPage(target, source) && AddSlotReferences(target);
}

// Returns the new page, or -1 after releasing a copy that failed. The copied references are
// counted before the number is handed out.
int32_t CPageManager::DuplicateStructPage(int32_t source, int32_t structNo)
{
  if (!GetPage(source)) return -1;
  int32_t n = CreateStructPage(structNo, false);
  if (n < 0) return -1;
  if (!CopyStructPage(n, source) || !AddSlotReferences(n)) {
    Release(n);
    return -1;
  }
  return n;
}

}  // namespace korv43vm
