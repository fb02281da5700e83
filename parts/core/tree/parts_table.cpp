#include "parts/core/tree/parts_table.h"

#include <utility>

#include "foundation/common/sjis.h"
#include "foundation/format/format.h"
#include "parts/core/tree/part.h"

namespace parts::core {

bool CheckPartsNumber(IPartsHost& host, int32_t number)
{
  if (number > 0) return true;
  host.ShowError(Format(common::SJIS("無効なパーツ番号【 %d 】です\n"), number));
  return false;
}

namespace {

// The slot arrays of pages gone, every slot null, kept for the next pages made: a scene
// loaded over another makes the pages the one before gave back, and a kept array needs no
// clearing. Parts live on one thread; a few arrays are kept at most. Once the thread's
// store is gone (pages of static tables go after it), arrays simply go back to the heap.
constexpr size_t kKeptSlotArrays = 8;
thread_local bool t_slotArraysGone = false;
struct SKeptSlotArrays {
  std::unique_ptr<CGUIComponent*[]> arrays[kKeptSlotArrays];
  size_t count = 0;
  ~SKeptSlotArrays() { t_slotArraysGone = true; }
};
thread_local SKeptSlotArrays t_slotArrays;

std::unique_ptr<CGUIComponent*[]> TakeSlotArray()
{
  if (!t_slotArraysGone && t_slotArrays.count > 0) return std::move(t_slotArrays.arrays[--t_slotArrays.count]);
  return std::make_unique<CGUIComponent*[]>(CPartsList::kSlotCount);
}

void KeepSlotArray(std::unique_ptr<CGUIComponent*[]> slots)
{
  if (!t_slotArraysGone && t_slotArrays.count < kKeptSlotArrays)
    t_slotArrays.arrays[t_slotArrays.count++] = std::move(slots);
}

}  // namespace

CPartsList::CPartsList(CGUIComponentList& table, int32_t pageIndex)
    : m_table(table), m_first(pageIndex * kSlotCount), m_slots(TakeSlotArray())
{
}

CPartsList::~CPartsList()
{
  DeleteAllComponents();
  // With no part left in the table, no slot of this page holds one.
  if (m_table.m_partCount == 0) KeepSlotArray(std::move(m_slots));
}

CGUIComponent& CPartsList::CreateComponent(int32_t number, bool withView)
{
  auto* part = new (m_table.m_blocks)
      CGUIComponent(number, &m_table, nullptr, m_table.m_host, withView || m_table.m_maker != nullptr);
  part->AddObserver(m_table.m_newPartObserver);
  m_slots[static_cast<size_t>(number - m_first)] = part;
  ++m_count;
  ++m_table.m_slotSerial;
  ++m_table.m_partCount;
  // Numbers below the automatic ones (the program's) are never reserved.
  if (number >= CGUIComponentList::kFirstAutoNumber) m_table.m_autoNumbers.Reserve(number);
  if (m_table.m_maker) m_table.m_maker->OnCreateComponent(*part);
  return *part;
}

bool CPartsList::DeleteComponent(int32_t number) { return Holds(number) && DeleteSlot(number - m_first, false); }

bool CPartsList::DeleteSlot(int32_t slot, bool keepControllerParts)
{
  CGUIComponent*& held = m_slots[static_cast<size_t>(slot)];
  if (!held || (keepControllerParts && held->IsControllerPart())) return false;
  --m_count;
  m_table.DeletePart(held);
  return true;
}

bool CPartsList::DeleteNonRootComponent(int32_t number) { return Holds(number) && DeleteSlot(number - m_first, true); }

// Ends once the table holds no more parts, so emptied pages are not walked again.
void CPartsList::DeleteAllComponents()
{
  for (int32_t i = 0; i < kSlotCount && m_table.m_partCount > 0; ++i)
    if (m_slots[static_cast<size_t>(i)]) DeleteSlot(i, false);
}

namespace {

// How far ahead of the part being deleted the walk of a page asks for the next parts'
// memory: a scene's old parts were last touched a whole load ago and are rarely cached.
constexpr int32_t kDeleteAhead = 4;

// The lines of a part's block, from the header before it on (the header starts a line).
constexpr size_t kPartLines = (CPartBlocks::kHeader + sizeof(CGUIComponent) + 63) / 64;

// Where the second piece kept beside a part starts, after the first: its first transform
// stack and its view are taken in either order.
struct SBesideStarts {
  size_t afterView = 0;
  size_t afterTransform = 0;
};

SBesideStarts BesideStarts()
{
  const size_t transform = CPartBlocks::RoomBeside(sizeof(STransformStack));
  const size_t view = CGUIComponent::RoomBeside() - transform;
  return {view, transform};
}

// Asks for the lines a part's delete reads: its block and the first line of each piece
// beside it (the others are read only when a piece is larger than its first line).
void PrefetchPartRoom(const CGUIComponent* part, const SBesideStarts& beside)
{
  const char* at = reinterpret_cast<const char*>(part) - CPartBlocks::kHeader;
#pragma GCC unroll 16
  for (size_t line = 0; line < kPartLines; ++line) __builtin_prefetch(at + line * 64, 1);
  at += kPartLines * 64;
  __builtin_prefetch(at, 1);
  __builtin_prefetch(at + beside.afterView, 1);
  __builtin_prefetch(at + beside.afterTransform, 1);
}

}  // namespace

// Ends once every part the page held at the start was met, so the empty rest of a page
// is not walked.
void CPartsList::DeleteNonRootForAll(std::vector<int32_t>& controllerParts)
{
  const SBesideStarts beside = BesideStarts();
  int32_t left = m_count;
  for (int32_t i = 0; i < kDeleteAhead && i < kSlotCount; ++i)
    if (const CGUIComponent* part = m_slots[static_cast<size_t>(i)]) PrefetchPartRoom(part, beside);
  for (int32_t i = 0; left > 0 && i < kSlotCount; ++i) {
    if (i + kDeleteAhead < kSlotCount)
      if (const CGUIComponent* ahead = m_slots[static_cast<size_t>(i + kDeleteAhead)]) PrefetchPartRoom(ahead, beside);
    CGUIComponent*& slot = m_slots[static_cast<size_t>(i)];
    if (!slot) continue;
    --left;
    if (slot->IsControllerPart()) {
      controllerParts.push_back(slot->GetNumber());
    } else {
      --m_count;
      m_table.DeletePart(slot);
    }
  }
}

void CPartsList::ForEachComponent(const PartCallback& callback) const
{
  for (CGUIComponent* part : Slots())
    if (part) callback(*part);
}

void CPartsList::CollectNumbers(std::vector<int32_t>& out) const
{
  for (CGUIComponent* part : Slots())
    if (part) out.push_back(part->GetNumber());
}

void CPartsList::DeleteNumbers(const std::vector<int32_t>& numbers)
{
  for (int32_t number : numbers) DeleteComponent(number);
}

CGUIComponentList::CGUIComponentList(IPartsHost& host) : m_host(host), m_blocks(sizeof(CGUIComponent), CGUIComponent::RoomBeside()) {}

CGUIComponentList::~CGUIComponentList()
{
  m_maker = nullptr;
  DeleteAll();
  ReleaseDeleted();
  // Parts held elsewhere live on without the table: they no longer reach it.
  for (CGUIComponent* part : m_outliving) part->ForgetTable();
}

void CGUIComponentList::NoteOutliving(CGUIComponent& part)
{
  part.m_outlivingAt = static_cast<uint32_t>(m_outliving.size());
  m_outliving.push_back(&part);
}

void CGUIComponentList::ForgetOutliving(uint32_t at)
{
  CGUIComponent* last = m_outliving.back();
  m_outliving[at] = last;
  last->m_outlivingAt = at;
  m_outliving.pop_back();
}

inline void CGUIComponentList::LetGo(CGUIComponent& part)
{
  // The table's reference alone (the usual case) ends the part here: its type is final, so
  // it is deleted directly, not through Release.
  if (part.RefCount() == 1) {
    delete &part;
    return;
  }
  NoteOutliving(part);
  part.Release();
}

void CGUIComponentList::ReleaseDeleted()
{
  // Taken out of the list first, so a part's destructor that runs an update of its own
  // cannot let go of a part twice; the list's room is kept for the next update.
  std::vector<CGUIComponent*> deleted;
  deleted.swap(m_deletedInUpdate);
  for (CGUIComponent* part : deleted) LetGo(*part);
  deleted.clear();
  if (m_deletedInUpdate.empty()) m_deletedInUpdate.swap(deleted);
}

CPartsList* CGUIComponentList::FindPartsList(int32_t number) const
{
  if (number <= 0) return nullptr;
  const int32_t index = number / CPartsList::kSlotCount;
  if (m_cachedPage && index == m_cachedIndex) return m_cachedPage;
  if (m_found[0].page && index == m_found[0].index) return m_found[0].page;
  if (m_found[1].page && index == m_found[1].index) {
    std::swap(m_found[0], m_found[1]);
    return m_found[0].page;
  }
  auto it = m_pages.find(index);
  if (it == m_pages.end()) return nullptr;
  m_found[1] = m_found[0];
  m_found[0] = {index, it->second.get()};
  return m_found[0].page;
}

CPartsList* CGUIComponentList::MakePartsList(int32_t number)
{
  if (number <= 0) return nullptr;
  const int32_t index = number / CPartsList::kSlotCount;
  auto& page = m_pages[index];
  if (!page) page = std::make_unique<CPartsList>(*this, index);
  m_cachedIndex = index;
  m_cachedPage = page.get();
  return m_cachedPage;
}

CGUIComponent* CGUIComponentList::GetOrCreateComponent(int32_t number)
{
  if (number == m_lastNumber && m_lastPart) return m_lastPart;
  if (m_deleting) return FindComponent(number);
  CPartsList* page = GetOrCreatePartsList(number);
  if (!page) return nullptr;
  CGUIComponent* part = page->Find(number);
  if (!part) part = &page->CreateComponent(number);
  m_lastNumber = number;
  m_lastPart = part;
  return part;
}

void CGUIComponentList::ForEachComponent(const PartCallback& callback) const
{
  for (const auto& [index, page] : m_pages) page->ForEachComponent(callback);
}

void CGUIComponentList::DeleteAll()
{
  // Children handed to a controller root are not made while everything goes.
  m_deleting = true;
  // The parts outside controllers go page by page; the controllers' parts, met on the way,
  // go after them in the same order without a second look at every slot.
  std::vector<int32_t> controllerParts;
  for (const auto& [index, page] : m_pages) page->DeleteNonRootForAll(controllerParts);
  for (int32_t number : controllerParts) DeleteComponent(number);
  m_cachedIndex = 0;
  m_cachedPage = nullptr;
  m_found[0] = m_found[1] = {};
  auto pages = std::move(m_pages);
  m_pages.clear();
  ++m_slotSerial;
  pages.clear();
  ++m_slotSerial;
  m_deleting = false;
}

// The slot is cleared before the part may go, so nothing finds a part being destroyed.
// In line in the page's loops, where every part of a scene goes.
[[gnu::always_inline]] inline void CGUIComponentList::DeletePart(CGUIComponent*& slot)
{
  CGUIComponent& part = *slot;
  const int32_t number = part.GetNumber();
  if (number == m_lastNumber) {
    m_lastNumber = 0;
    m_lastPart = nullptr;
  }
  if (m_maker) m_maker->OnDeleteComponent(part);
  part.RemoveObserver(m_newPartObserver);
  part.DetachFromTree();
  slot = nullptr;
  ++m_slotSerial;
  --m_partCount;
  // A part deleted while an update runs may still be walked: it goes when the update returns.
  if (m_updates > 0) {
    m_deletedInUpdate.push_back(&part);
  } else {
    LetGo(part);
  }
  // Only automatic numbers are kept in use.
  if (number >= kFirstAutoNumber) m_autoNumbers.Free(number);
}

bool CGUIComponentList::DeleteComponent(int32_t number)
{
  CPartsList* page = FindPartsList(number);
  return page && page->DeleteComponent(number);
}

bool CGUIComponentList::DeleteNonRootComponent(int32_t number)
{
  CPartsList* page = FindPartsList(number);
  return page && page->DeleteNonRootComponent(number);
}

void CGUIComponentList::DeleteNumbers(const std::vector<int32_t>& numbers)
{
  for (const auto& [index, page] : m_pages) page->DeleteNumbers(numbers);
}

bool CGUIComponentList::AllocateAutoNumberPair(int32_t& first, int32_t& second)
{
  first = m_autoNumbers.Allocate();
  second = first < 0 ? -1 : m_autoNumbers.Allocate();
  if (second >= 0) return true;
  if (first >= 0) m_autoNumbers.Free(first);
  first = second = -1;
  return false;
}

void CGUIComponentList::AddClipperRef(int32_t number)
{
  if (number > 0) ++m_clippers[number];
}

void CGUIComponentList::RemoveClipperRefOf(int32_t number)
{
  auto it = m_clippers.find(number);
  if (it != m_clippers.end()) --it->second;
}

}  // namespace parts::core
