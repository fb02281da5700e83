#include "vm/pages/page.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "vm/memory/recycle_memory.h"

#include "vm/image/type_codes.h"
#include "vm/pages/page_manager.h"

namespace korv43vm {

bool CPageData::Resize(uint32_t bytes)
{
  size_t old = m_memory.Size();
  if (!m_memory.Resize(bytes)) return false;
  // Reused or new bytes may hold anything: the grown part reads as zero.
  if (bytes > old) std::memset(m_memory.Data() + old, 0, bytes - old);
  return true;
}

namespace {

class MemoryView final : public CPageView {
public:
  explicit MemoryView(memory::CFastMemory* m) : view(m) {}
  CRecycleMemoryWrapper view;
};

}  // namespace

IMemory* CPage::GetMemory()
{
  if (!m_views[kMemoryView]) m_views[kMemoryView] = std::make_unique<MemoryView>(&m_data.Memory());
  return &static_cast<MemoryView*>(m_views[kMemoryView].get())->view;
}

CPage::CPage(CPageManager* manager, int32_t kind, int32_t serial) : m_kind(kind), m_manager(manager), m_serial(serial)
{
  if (kind == kPageString && !m_data.Resize(1)) throw std::bad_alloc();
}

bool CPage::GetSlot(int32_t i, int32_t& value) const
{
  if (uint32_t(i) >= m_data.SlotCount()) return false;
  value = m_data.Slots()[i];
  return true;
}

bool CPage::SetSlot(int32_t i, int32_t value)
{
  if (uint32_t(i) >= m_data.SlotCount()) return false;
  m_data.Slots()[i] = value;
  return true;
}

bool CPage::GetSlotPair(int32_t i, int32_t& a, int32_t& b) const
{
  uint32_t n = m_data.SlotCount();
  if (uint32_t(i) >= n || uint32_t(i) + 1 >= n) return false;
  a = m_data.Slots()[i];
  b = m_data.Slots()[i + 1];
  return true;
}

namespace {

// Sizes the page to one slot per declaration and records each slot's type: plain
// slots start at 0, page-holding slots at -1; an unknown type refuses the layout.
// noPageSlots tells whether every slot is plain.
bool LayOutDeclaredSlots(std::span<const SlotDecl> vars, CPageData& data, std::vector<int32_t>& slotTypes,
                         bool& noPageSlots)
{
  noPageSlots = false;
  if (vars.size() > UINT32_MAX / 4) return false;
  // Every slot is written below, so the buffer grows without clearing; only a refused
  // layout clears what it did not write, as growth does.
  uint32_t old = data.Size();
  uint32_t bytes = uint32_t(vars.size() * 4);
  if (!data.Memory().Resize(bytes)) return false;
  slotTypes.resize(vars.size());
  int32_t* slots = data.Slots();
  bool plainOnly = true;
  for (size_t i = 0; i < vars.size(); ++i) {
    int32_t t = vars[i].type;
    slotTypes[i] = t;
    if (IsPlainTypeCode(t)) {
      slots[i] = 0;
    } else if (IsPageTypeCode(t)) {
      slots[i] = -1;
      plainOnly = false;
    } else {
      uint32_t from = std::max(old, uint32_t(i * 4));
      if (bytes > from) std::memset(data.Bytes() + from, 0, bytes - from);
      return false;
    }
  }
  noPageSlots = plainOnly;
  return true;
}

}  // namespace

bool CPage::InitSlots(std::span<const SlotDecl> vars, int32_t typeNumber, bool runConstructors)
{
  m_typeNumber = typeNumber;
  m_sharedTypes = nullptr;
  m_renewableAs = -1;
  if (!LayOutDeclaredSlots(vars, m_data, m_slotTypes, m_noPageSlots)) return false;
  return m_noPageSlots || CreateOwnedSlotPages(vars, false, runConstructors);
}

bool CPage::InitLocalSlots(std::span<const SlotDecl> vars, int32_t functionNumber)
{
  m_typeNumber = functionNumber;
  m_sharedTypes = nullptr;
  m_renewableAs = -1;
  if (!LayOutDeclaredSlots(vars, m_data, m_slotTypes, m_noPageSlots)) return false;
  return m_noPageSlots || CreateOwnedSlotPages(vars, true, false);
}

// Creates the pages that string, struct, array and delegate slots own. The slot is
// written through the manager each time because creating a page may reuse this page's
// table neighbours but never moves this page's own buffer.
bool CPage::CreateOwnedSlotPages(std::span<const SlotDecl> vars, bool local, bool runConstructors)
{
  for (size_t i = 0; i < vars.size(); ++i) {
    const SlotDecl& v = vars[i];
    int32_t n = -1;
    switch (v.type) {
    case kTypeString: n = m_manager->CreateStringPage(""); break;
    case kTypeStruct:
      if (local) continue;
      n = m_manager->CreateStructPage(v.structNo, runConstructors);
      break;
    case kTypeIntArray:
    case kTypeFloatArray:
    case kTypeStringArray:
    case kTypeStructArray:
    case kTypeBoolArray:
    case kTypeDelegateArray: n = m_manager->CreateArrayPage(v.type, v.structNo); break;
    case kTypeDelegate: n = m_manager->CreateDelegatePage(); break;
    default: continue;
    }
    if (n < 0) return false;
    m_data.Slots()[i] = n;
  }
  return true;
}

bool CPage::SetArguments(const int32_t* values, int32_t count)
{
  if (count < 0 || uint32_t(count) > m_data.SlotCount()) return false;
  for (int32_t k = 0; k < count; ++k) {
    int32_t v = values[count - 1 - k];
    int32_t t = SlotType(uint32_t(k));
    int32_t& slot = m_data.Slots()[k];
    if (IsPlainTypeCode(t) || t == kTypeStruct) {
      slot = v;
    } else if (t == kTypeString || t == kTypeDelegate || IsArrayTypeCode(t)) {
      if (slot != -1) m_manager->Release(slot);
      slot = v;
    } else if (IsRefTypeCode(t)) {
      m_manager->AddRef(v);
      slot = v;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace korv43vm
