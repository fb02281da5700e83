// String, array and struct views over pages, cached in the page they show.
#include "vm/views/page_views.h"

#include <algorithm>

#include "foundation/common/sjis.h"
#include "vm/hll/active_machine.h"
#include "vm/image/type_codes.h"
#include "vm/machine/machine.h"
#include "vm/machine/notices.h"
#include "vm/pages/page_manager.h"

namespace korv43vm::views {

namespace {

void ShowViewError(const char* utf8) { notices::ShowMessage(common::SJIS(utf8)); }

// Name of struct number s of the active program, null when there is none.
const char* StructName(int32_t s)
{
  const ProgramView* program = hll::Active().program;
  if (!program || !program->structs || uint32_t(s) >= program->structs->size()) return nullptr;
  return NameText((*program->structs)[uint32_t(s)].name);
}

// Writes through a cell address the view handed out; false when there was none.
template <class T>
bool StoreAt(T* cell, T value)
{
  if (cell) *cell = value;
  return cell != nullptr;
}

// A null text is stored as an empty one; a missing page or one of another kind is refused.
bool SetText(CPage* page, const char* text)
{
  if (!page || page->Kind() != kPageString) return false;
  return page->SetString(text ? text : "");
}

// Holds a plain pointer to the page, which in turn owns the view, so the view must never free it.
class CStringView final : public IString, public CPageView {
public:
  explicit CStringView(CPage* page) : m_page(page) {}
  const char* Get() override
  {
    const char* s = m_page->GetString();
    // Callers get an empty text rather than null when the page has no string.
    return s ? s : "";
  }
  void Set(const char* text) override
  {
    if (!SetText(m_page, text)) ShowViewError("IString::Set()\nallocMemoryエラー");
  }

private:
  CPage* m_page;
};

class CArrayView final : public IVMArray, public CPageView {
public:
  explicit CArrayView(CPage* page) : m_page(page) {}

  int GetElementType() override { return m_page->GetElementType(); }
  const char* GetStructName() override
  {
    // Only the plain struct array type is answered; arrays of struct references get null here,
    // though GetStruct accepts them.
    return m_page->ElementTypeField() == kTypeStructArray ? StructName(m_page->ElementStruct()) : nullptr;
  }
  int GetNumof() override { return m_page->GetElementCount(); }
  // An allocated array knows its rank. Otherwise it is derived from the dimensions still below
  // this one: 1 remaining gives rank 2, and the result is at least 1.
  int GetRank() override
  {
    if (m_page->Allocated() && m_page->Rank() > 0) return m_page->Rank();
    return std::max(m_page->RemainingDims() + 1, 1);
  }
  int* GetIntAddress(int i) override
  {
    // The index is tested first, so a bad index shows the message even when the type would not
    // match either.
    if (!CheckIndex(i) || !LastOf({kTypeIntArray, kTypeBoolArray})) return nullptr;
    return m_page->Data().Slots() + i;
  }
  float* GetFloatAddress(int i) override
  {
    if (!CheckIndex(i) || !LastOf({kTypeFloatArray})) return nullptr;
    return reinterpret_cast<float*>(m_page->Data().Slots() + i);
  }
  IString* GetString(int i) override
  {
    if (!CheckIndex(i) || !LastOf({kTypeStringArray, kTypeRefStringArray})) return nullptr;
    // The cell of a string element holds a page number, not the text, so the view is made for that
    // page.
    return StringView(m_page->Manager(), m_page->Data().Slots()[i]);
  }
  IVMStruct* GetStruct(int i) override
  {
    if (!CheckIndex(i) || !LastOf({kTypeStructArray, kTypeRefStructArray})) return nullptr;
    return StructView(m_page->Manager(), m_page->Data().Slots()[i]);
  }
  // Serves the upper dimensions only, where each cell holds the page number of a sub-array. The
  // range comparison relies on the type codes from kTypeIntArray to kTypeStructArray being
  // consecutive.
  IVMArray* GetArray(int i) override
  {
    if (!CheckIndex(i) || m_page->RemainingDims() <= 0) return nullptr;
    int32_t t = m_page->ElementTypeField();
    bool arrays = (t >= kTypeIntArray && t <= kTypeStructArray) || t == kTypeRefStringArray ||
                  t == kTypeRefStructArray || t == kTypeBoolArray;
    if (!arrays) return nullptr;
    return ArrayView(m_page->Manager(), m_page->Data().Slots()[i]);
  }
  // Goes through the address getter, so index, dimension and type are checked there once; a null
  // address becomes false.
  bool SetInt(int i, int value) override { return StoreAt(GetIntAddress(i), value); }
  bool SetFloat(int i, float value) override { return StoreAt(GetFloatAddress(i), value); }
  bool SetString(int i, const char* text) override
  {
    // Arrays of string references can be read through GetString but not set here.
    if (!CheckIndex(i) || !LastOf({kTypeStringArray})) return false;
    return SetText(m_page->Manager()->GetPage(m_page->Data().Slots()[i]), text);
  }
  // The old contents are freed before the sizes are looked at, so a call with 5 dimensions answers
  // false and still leaves the array empty.
  bool Alloc(const int* sizes, int count) override
  {
    if (!Free()) return false;
    if (count < 1) return true;
    // The limit of 4 is also the length of the buffer below.
    if (count > 4 || !sizes) return false;
    int32_t reversed[4];
    // AllocArray gets the sizes innermost first: 2, 3, 4 is passed on as 4, 3, 2.
    for (int d = 0; d < count; ++d) reversed[d] = sizes[count - 1 - d];
    return m_page->AllocArray(count, reversed, true);
  }
  // For an allocated array only the last size counts: zero or less frees it, the present count
  // changes nothing, another value resizes it. An array not yet allocated is allocated with the
  // full list, or left alone with success when the last size is below 1.
  bool Realloc(const int* sizes, int count) override
  {
    if (count < 1 || !sizes) return false;
    int n = sizes[count - 1];
    if (!m_page->Allocated()) return n < 1 ? true : Alloc(sizes, count);
    if (n <= 0) return Free();
    if (n == m_page->GetElementCount()) return true;
    return m_page->ResizeArray(n);
  }
  bool Free() override { return m_page->FreeArray(); }

private:
  bool CheckIndex(int i)
  {
    if (i >= 0 && uint32_t(i) < m_page->SlotCount()) return true;
    ShowViewError("データー範囲外のアクセス【IVMArray】");
    return false;
  }
  // Requires the last dimension, since in upper ones the cells refer to arrays even though the
  // type field names the same type.
  bool LastOf(std::initializer_list<int32_t> types) const
  {
    if (m_page->RemainingDims() != 0) return false;
    return std::find(types.begin(), types.end(), m_page->ElementTypeField()) != types.end();
  }

  CPage* m_page;
};

// Shows one struct page, each member being a cell with a type code at the same index. The typed
// getters ask GetMemberType first, which also does the range check and its message.
class CStructView final : public IVMStruct, public CPageView {
public:
  explicit CStructView(CPage* page) : m_page(page) {}

  const char* GetStructName() override
  {
    IPageHost* host = m_page->Manager()->Host();
    // Struct types are numbered after the functions, so the function count is taken off: type 503
    // with 500 functions is struct 3. Without a host nothing is subtracted.
    return StructName(m_page->TypeNumber() - (host ? host->FunctionCount() : 0));
  }
  int GetNumof() override { return int(m_page->SlotCount()); }
  int GetMemberType(int i) override { return CheckIndex(i) ? m_page->SlotTypes()[size_t(i)] : -1; }
  int* GetIntAddress(int i) override
  {
    int32_t t = GetMemberType(i);
    return t == kTypeInt || t == kTypeBool ? Cell(i) : nullptr;
  }
  float* GetFloatAddress(int i) override
  {
    return GetMemberType(i) == kTypeFloat ? reinterpret_cast<float*>(Cell(i)) : nullptr;
  }
  IString* GetString(int i) override
  {
    int32_t* c = GetMemberType(i) == kTypeString ? Cell(i) : nullptr;
    // c is null when the type differs or the member has no cell; otherwise it holds the page
    // number of the string.
    return c ? StringView(m_page->Manager(), *c) : nullptr;
  }
  IVMStruct* GetStruct(int i) override
  {
    int32_t* c = GetMemberType(i) == kTypeStruct ? Cell(i) : nullptr;
    return c ? StructView(m_page->Manager(), *c) : nullptr;
  }
  IVMArray* GetArray(int i) override
  {
    int32_t t = GetMemberType(i);
    bool array = IsArrayTypeCode(t);
    int32_t* c = array ? Cell(i) : nullptr;
    return c ? ArrayView(m_page->Manager(), *c) : nullptr;
  }
  bool SetInt(int i, int value) override { return StoreAt(GetIntAddress(i), value); }
  bool SetFloat(int i, float value) override { return StoreAt(GetFloatAddress(i), value); }
  bool SetString(int i, const char* text) override
  {
    int32_t* c = GetMemberType(i) == kTypeString ? Cell(i) : nullptr;
    // Changes the text of the page the member refers to; the member's cell itself is not touched.
    return c && SetText(m_page->Manager()->GetPage(*c), text);
  }

private:
  bool CheckIndex(int i)
  {
    // Tests against the type list, while GetNumof counts data slots. With 6 types and 4 slots,
    // member 5 has a type, but Cell gives null for it.
    if (i >= 0 && size_t(i) < m_page->SlotTypes().size()) return true;
    ShowViewError("データ範囲外のアクセス【 IVMStruct 】");
    return false;
  }
  // The member's cell; the type list may be longer than the data (then null).
  int32_t* Cell(int i) { return uint32_t(i) < m_page->SlotCount() ? m_page->Data().Slots() + i : nullptr; }

  CPage* m_page;
};

// Answers the view stored in the page's slot, or makes one and hands its ownership to the page.
// Each slot must hold just one View class, since the static_cast does not check. Returning the
// View pointer as Face adjusts it to the interface base, which need not share the address of the
// CPageView base.
template <class View, class Face>
Face* CachedView(CPage* page, int kind, int slot)
{
  if (!page || page->Kind() != kind) return nullptr;
  if (auto* v = static_cast<View*>(page->View(slot))) return v;
  auto made = std::make_unique<View>(page);
  View* raw = made.get();
  page->SetView(slot, std::move(made));
  return raw;
}

}  // namespace

// Page kind, slot and view class belong together in these three lines; two classes sharing a slot
// would break the cast in CachedView.
IString* StringView(CPage* page) { return CachedView<CStringView, IString>(page, kPageString, kStringViewSlot); }
IVMArray* ArrayView(CPage* page) { return CachedView<CArrayView, IVMArray>(page, kPageArray, kArrayViewSlot); }
IVMStruct* StructView(CPage* page) { return CachedView<CStructView, IVMStruct>(page, kPageStruct, kStructViewSlot); }

// The forms by number add the table lookup and pass the result on; a null page is turned into a
// null view by CachedView.
IString* StringView(CPageManager* pages, int32_t page) { return pages ? StringView(pages->GetPage(page)) : nullptr; }
IVMArray* ArrayView(CPageManager* pages, int32_t page) { return pages ? ArrayView(pages->GetPage(page)) : nullptr; }
IVMStruct* StructView(CPageManager* pages, int32_t page) { return pages ? StructView(pages->GetPage(page)) : nullptr; }

}  // namespace korv43vm::views
