#pragma once
// Shared by the array instructions: finding the array page that a (page, slot) variable
// holds, and the element-kind questions the instructions ask. Each instruction reports
// lookup failures with its own texts, so the lookup only says which step failed.
#include <cstdint>

#include "vm/image/type_codes.h"
#include "vm/ops/op_support.h"

namespace korv43vm::ops {

enum class ArrayLookup {
  kFound,
  kNoPage,   // p names no page
  kBadSlot,  // i is not below p's slot count
  kNoArray,  // the slot's value names no array page
};

struct ArrayRef {
  int32_t number = -1;  // the slot's value
  CPage* page = nullptr;
};

// Only array pages count: treating another page's cells as elements would rewrite a
// global area, frame or text.
inline ArrayLookup LookupArray(CHelvoVM& vm, int32_t p, int32_t i, ArrayRef& out)
{
  CPage* holder = ResolvePage(vm, p);
  if (!holder) return ArrayLookup::kNoPage;
  if (!SlotInRange(holder, i)) return ArrayLookup::kBadSlot;
  out.number = SlotRef(holder, i);
  out.page = ResolvePage(vm, out.number);
  if (!out.page || out.page->Kind() != kPageArray) {
    out.page = nullptr;
    return ArrayLookup::kNoArray;
  }
  return ArrayLookup::kFound;
}

// The lookup of A_ERASE, A_INSERT, A_SORT, A_FIND and A_REVERSE: reports with the
// instruction's name and returns null on failure.
CPage* LookupArrayOrReport(CHelvoVM& vm, const char* instruction, int32_t p, int32_t i, ArrayRef& out);

// True when the cells of this level are pages the array owns (sub-arrays or string,
// struct and delegate elements).
inline bool OwnsCellPages(const CPage& a) { return a.RemainingDims() > 0 || ArrayOwnsElements(a.ElementTypeField()); }

// The text of a string element, or null when the cell names no string page.
inline const char* ElementText(CHelvoVM& vm, int32_t cell)
{
  CPage* s = ResolvePage(vm, cell);
  return s && s->Kind() == kPageString ? s->GetString() : nullptr;
}

}  // namespace korv43vm::ops
