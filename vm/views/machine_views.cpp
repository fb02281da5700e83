// The machine-wide views: the global variables and the function-name list. One object
// serves both and is kept with the global page, so it lives exactly as long as the
// machine's global area.
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/common/sjis.h"
#include "vm/image/type_codes.h"
#include "vm/machine/machine.h"
#include "vm/machine/notices.h"
#include "vm/views/page_views.h"

namespace korv43vm::views {

namespace {

void Show(const char* utf8) { notices::ShowMessage(common::SJIS(utf8)); }

// Looks up the global page again on each call instead of keeping a pointer. Names come from the
// program's table, while count, types and values come from the page.
class CGlobalView final : public IVMGlobal {
public:
  explicit CGlobalView(CHelvoVM& vm) : m_vm(vm) {}

  const char* GetName(int i) override
  {
    const auto* globals = m_vm.Program().globals;
    if (!globals || i < 0 || size_t(i) >= globals->size()) {
      Show("データー範囲外のアクセス【IVMGlobal】");
      return nullptr;
    }
    return NameText((*globals)[size_t(i)].name);
  }
  int GetNumof() override
  {
    CPage* g = Page();
    return g ? int(g->SlotCount()) : 0;
  }
  // Answers -1 without a message, unlike Get and Set, which report a bad index.
  int GetType(int i) override { return InRange(i) ? Page()->SlotTypes()[size_t(i)] : -1; }
  // Plain types answer the address of the cell itself, so writing through it changes the global.
  // For the others the cell holds a page number and the answer is the view of that page, null if
  // the page is missing or of another kind. The caller must cast the void pointer to exactly the
  // interface that belongs to the type.
  void* Get(int i) override
  {
    if (!InRange(i)) {
      Show("データ範囲外のアクセス【IVMGlobal】");
      return nullptr;
    }
    CPage* g = Page();
    int32_t* cell = g->Data().Slots() + i;
    switch (g->SlotTypes()[size_t(i)]) {
    case kTypeInt:
    case kTypeFloat:
    case kTypeBool: return cell;
    case kTypeString: return StringView(&m_vm.Pages(), *cell);
    case kTypeStruct: return StructView(&m_vm.Pages(), *cell);
    case kTypeIntArray:
    case kTypeFloatArray:
    case kTypeStringArray:
    case kTypeStructArray:
    case kTypeBoolArray:
    case kTypeDelegateArray: return ArrayView(&m_vm.Pages(), *cell);
    default: return nullptr;
    }
  }
  bool Set(int i, void* p) override
  {
    if (!InRange(i)) {
      Show("データー範囲外のアクセス【IVMGlobal】");
      return false;
    }
    CPage* g = Page();
    int32_t* cell = g->Data().Slots() + i;
    switch (g->SlotTypes()[size_t(i)]) {
    case kTypeInt:
    case kTypeFloat:
    case kTypeBool:
      if (!p) return false;
      // Copies four raw bytes, so p may point to an int or a float alike.
      std::memcpy(cell, p, 4);
      return true;
    case kTypeString: {
      // The text is replaced inside the existing string page; the cell keeps its page number.
      CPage* text = m_vm.Pages().GetPage(*cell);
      return text && text->Kind() == kPageString && text->SetString(static_cast<const char*>(p));
    }
    case kTypeStruct:
    case kTypeIntArray:
    case kTypeFloatArray:
    case kTypeStringArray:
    case kTypeStructArray:
    case kTypeBoolArray:
    case kTypeDelegate:
    case kTypeDelegateArray: Show("このメンバには設定できない【IVMGlobal】"); return false;
    default: return false;
    }
  }

private:
  CPage* Page() { return m_vm.Pages().GetPage(m_vm.GlobalPageNumber()); }
  // Callers index both the slots and the type list, so i must fit both: 8 slots with 6 types admit
  // 0 to 5. A true result also means that Page() is not null.
  bool InRange(int i)
  {
    CPage* g = Page();
    return g && i >= 0 && uint32_t(i) < g->SlotCount() && size_t(i) < g->SlotTypes().size();
  }

  CHelvoVM& m_vm;
};

// Built once from the function descriptors: one name per function number and a map
// from name to number.
class CFunctionList final : public IVMFuncList {
public:
  explicit CFunctionList(const std::vector<CFunction>* functions)
  {
    // Without a table the list stays empty: the count is 0 and Find answers -1.
    if (!functions) return;
    m_names.reserve(functions->size());
    for (size_t i = 0; i < functions->size(); ++i) {
      m_names.emplace_back((*functions)[i].name);
      // With one name at 2 and 9, Find answers 9, while GetName still gives the name for both
      // numbers.
      m_numbers[m_names.back()] = int(i);  // a repeated name keeps the last
    }
  }
  int GetNumof() override { return int(m_names.size()); }
  const char* GetName(int i) override
  {
    return i >= 0 && size_t(i) < m_names.size() ? m_names[size_t(i)].c_str() : nullptr;
  }
  int Find(const char* name) override
  {
    if (!name) return -1;
    auto it = m_numbers.find(name);
    return it == m_numbers.end() ? -1 : it->second;
  }

private:
  std::vector<std::string> m_names;
  std::unordered_map<std::string, int> m_numbers;
};

// Joins both views in one CPageView, so a single page slot can own them. The function names are
// copied when the object is made.
class CMachineViews final : public CPageView {
public:
  explicit CMachineViews(CHelvoVM& vm) : global(vm), functions(vm.Program().functions) {}
  CGlobalView global;
  CFunctionList functions;
};

// Finds or makes the shared object. The static_cast holds only as long as nothing but a
// CMachineViews is put in this slot.
CMachineViews* MachineViews(CHelvoVM& vm)
{
  CPage* g = vm.Pages().GetPage(vm.GlobalPageNumber());
  if (!g || g->Kind() != kPageGlobal) return nullptr;
  if (auto* v = static_cast<CMachineViews*>(g->View(kMachineViewSlot))) return v;
  auto made = std::make_unique<CMachineViews>(vm);
  // Taken before the move, after which made is empty.
  CMachineViews* raw = made.get();
  g->SetView(kMachineViewSlot, std::move(made));
  return raw;
}

}  // namespace

IVMGlobal* GlobalView(CHelvoVM& vm)
{
  CMachineViews* v = MachineViews(vm);
  return v ? &v->global : nullptr;
}

IVMFuncList* FunctionList(CHelvoVM& vm)
{
  CMachineViews* v = MachineViews(vm);
  return v ? &v->functions : nullptr;
}

void* MachineViewInterface(CHelvoVM& vm, const GUID& guid)
{
  if (guid == IID_IVMGlobal) return GlobalView(vm);
  if (guid == IID_IVMFuncList) return FunctionList(vm);
  return nullptr;
}

}  // namespace korv43vm::views
