#pragma once
// A scene's numbered parts: pages of 10,000 slots made on first use (a number's page is
// number / 10000, with the last page used kept at hand), automatic numbers from
// 1,000,010,000, the reference counts of parts used as alpha clippers, and the part maker
// that is told of each creation and deletion. The table holds one reference to each part.
// Numbers of 0 or less name no part and never make a page.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "foundation/common/id_manager.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/core/geometry/part_blocks.h"
#include "parts/core/tree/host.h"

namespace parts::core {

class CGUIComponent;
struct SInputFrame;
class CGUIComponentList;
class IEventObserver;

// Told of every part the table makes and deletes (the controller stack); null while a
// controller makes its own parts, while save data loads and while the table is torn down.
class IMakeGUIComponent {
public:
  virtual void OnDeleteComponent(CGUIComponent& part) = 0;
  virtual void OnCreateComponent(CGUIComponent& part) = 0;

protected:
  ~IMakeGUIComponent() = default;
};

using PartCallback = std::function<void(CGUIComponent&)>;

// One page: the parts numbered first .. first + 9999.
class CPartsList {
public:
  static constexpr int32_t kSlotCount = 10000;

  CPartsList(CGUIComponentList& table, int32_t pageIndex);
  virtual ~CPartsList();
  CPartsList(const CPartsList&) = delete;
  CPartsList& operator=(const CPartsList&) = delete;

  int32_t GetFirstNumber() const { return m_first; }
  bool Holds(int32_t number) const { return number >= m_first && number - m_first < kSlotCount; }
  // Null for numbers outside the page or empty slots.
  CGUIComponent* Find(int32_t number) const
  {
    return Holds(number) ? m_slots[static_cast<size_t>(number - m_first)] : nullptr;
  }
  // Only for an empty slot. Without `withView` the part has no view until its record is
  // read, unless the table's part maker is on (the maker sees the part at once).
  CGUIComponent& CreateComponent(int32_t number, bool withView = true);
  bool DeleteComponent(int32_t number);
  // As DeleteComponent, but false (nothing done) for a controller's part.
  bool DeleteNonRootComponent(int32_t number);
  void DeleteAllComponents();
  // Inside the table's DeleteAll: deletes the parts that are not a controller's and lists
  // the numbers of those that are, in slot order.
  void DeleteNonRootForAll(std::vector<int32_t>& controllerParts);
  void ForEachComponent(const PartCallback& callback) const;
  void CollectNumbers(std::vector<int32_t>& out) const;
  void DeleteNumbers(const std::vector<int32_t>& numbers);

private:
  bool DeleteSlot(int32_t slot, bool keepControllerParts);

  std::span<CGUIComponent*> Slots() const { return {m_slots.get(), kSlotCount}; }

  CGUIComponentList& m_table;
  int32_t m_first;
  // Every slot null when the page is made (see parts_table.cpp for where the room comes from).
  std::unique_ptr<CGUIComponent*[]> m_slots;
  // The parts in the slots.
  int32_t m_count = 0;
};

class CGUIComponentList {
public:
  static constexpr int32_t kFirstAutoNumber = 1000010000;
  static constexpr int32_t kAutoNumberCount = 1000000;

  explicit CGUIComponentList(IPartsHost& host);
  virtual ~CGUIComponentList();
  CGUIComponentList(const CGUIComponentList&) = delete;
  CGUIComponentList& operator=(const CGUIComponentList&) = delete;

  CPartsList* GetOrCreatePartsList(int32_t number)
  {
    // The page made or found here last is at hand without a call.
    if (number > 0 && m_cachedPage && number / CPartsList::kSlotCount == m_cachedIndex) return m_cachedPage;
    return MakePartsList(number);
  }
  // Never creates a page and leaves the creating cache alone (finds keep their own).
  CPartsList* FindPartsList(int32_t number) const;
  // Null only for numbers of 0 or less.
  CGUIComponent* GetOrCreateComponent(int32_t number);
  // The existing part or null; makes nothing. The part found last and the page at hand
  // are looked at in line (a walk finds part after part on one page).
  CGUIComponent* FindComponent(int32_t number) const
  {
    if (number == m_lastNumber && m_lastPart) return m_lastPart;
    const CPartsList* page = number > 0 && m_found[0].page && number / CPartsList::kSlotCount == m_found[0].index
                                 ? m_found[0].page
                                 : FindPartsList(number);
    CGUIComponent* part = page ? page->Find(number) : nullptr;
    if (part) {
      m_lastNumber = number;
      m_lastPart = part;
    }
    return part;
  }
  // Pages ascending, slots ascending.
  void ForEachComponent(const PartCallback& callback) const;
  // Parts outside controllers first, then the controllers' parts; every page goes.
  void DeleteAll();
  // Inside DeleteAll: the parts that go leave the others' child lists alone.
  bool IsDeletingAll() const { return m_deleting; }
  bool DeleteComponent(int32_t number);
  bool DeleteNonRootComponent(int32_t number);
  void DeleteNumbers(const std::vector<int32_t>& numbers);
  void SetComponentMaker(IMakeGUIComponent* maker) { m_maker = maker; }
  // Every new part gets this observer (the scene's message list); a deleted part loses it.
  void SetNewPartObserver(IEventObserver* observer) { m_newPartObserver = observer; }
  IEventObserver* GetNewPartObserver() const { return m_newPartObserver; }
  IMakeGUIComponent* GetComponentMaker() const { return m_maker; }

  // The lowest free automatic number; -1 when all are in use.
  int32_t AllocateAutoNumber() { return m_autoNumbers.Allocate(); }
  // Two numbers (a controller's root and input part) or none: false, nothing kept, when
  // fewer than two are free.
  bool AllocateAutoNumberPair(int32_t& first, int32_t& second);
  bool IsAutoNumberUsed(int32_t number) const { return m_autoNumbers.IsUsed(number); }
  void ReserveAutoNumber(int32_t number) { m_autoNumbers.Reserve(number); }
  void ReleaseAutoNumber(int32_t number) { m_autoNumbers.Free(number); }

  // Alpha clippers: number -> reference count; an entry stays when its count reaches 0.
  void AddClipperRef(int32_t number);
  // A part without a clipper (most, and every part as it goes) costs no call.
  void RemoveClipperRef(int32_t number)
  {
    if (number > 0) RemoveClipperRefOf(number);
  }
  bool HasClipperEntry(int32_t number) const { return m_clippers.count(number) != 0; }
  const std::map<int32_t, int32_t>& GetClippers() const { return m_clippers; }
  void SetClippers(std::map<int32_t, int32_t> clippers) { m_clippers = std::move(clippers); }

  // The table's record of the save data: the clipper map (count, then number and
  // reference count per entry, ascending), the part count and, per part in ascending
  // number, an int32 kept flag and for a kept part its number and record. `keep` null
  // keeps every part. False when a part's record fails.
  bool SaveParts(fileimage::CFileImageMaker& out, bool (*keep)(const CGUIComponent&)) const;
  // Deletes every part, then reads the record back (the table's part maker should be off).
  // False at the first short or damaged read; counts are read entry by entry, never
  // allocated ahead beyond what the bytes left could hold.
  bool LoadParts(fileimage::CFileImageAnalyser& in, int32_t version);

  int32_t GetPartCount() const { return m_partCount; }
  // Moves on whenever a slot gets or loses a part: a part found by number before is still
  // the one found while it stays.
  uint64_t GetSlotSerial() const { return m_slotSerial; }
  size_t GetPageCount() const { return m_pages.size(); }
  IPartsHost& GetHost() const { return m_host; }
  // A fresh mark for one walk over the tree (parts remember the last walk that saw them).
  uint32_t NewWalk() { return ++m_walk; }

  // The input frame of the controller stack's per-frame update over this table, set by
  // the stack for the length of the update (views that cache during it read it); null
  // outside the update.
  const SInputFrame* GetUpdatingInput() const { return m_updatingInput; }
  bool IsUpdatingControllers() const { return m_updatingInput != nullptr; }
  void SetUpdatingInput(const SInputFrame* input) { m_updatingInput = input; }

  // While a part's update runs, the table lets go of the parts it deletes only when the
  // outermost update returns: the update may still be inside a deleted part, its view or
  // an ancestor whose walk goes on. Everything else about the delete happens at once.
  class CUpdateScope {
  public:
    explicit CUpdateScope(CGUIComponentList* table) : m_table(table)
    {
      if (m_table) ++m_table->m_updates;
    }
    ~CUpdateScope()
    {
      if (m_table && --m_table->m_updates == 0 && !m_table->m_deletedInUpdate.empty()) m_table->ReleaseDeleted();
    }
    CUpdateScope(const CUpdateScope&) = delete;
    CUpdateScope& operator=(const CUpdateScope&) = delete;

  private:
    CGUIComponentList* m_table;
  };

private:
  friend class CPartsList;
  friend class CGUIComponent;
  // GetOrCreatePartsList for a page other than the one at hand.
  CPartsList* MakePartsList(int32_t number);
  // Takes the part in `slot` out of the table (slot cleared) and lets the table's
  // reference go.
  void DeletePart(CGUIComponent*& slot);

  // Lets go of the parts deleted during the updates, in the order they were deleted.
  void ReleaseDeleted();
  // Lets go of the table's reference to a part it no longer holds in a slot; a part held
  // elsewhere too is noted until it goes, so that it can forget the table should the table
  // go first.
  void LetGo(CGUIComponent& part);
  void NoteOutliving(CGUIComponent& part);
  // A noted part goes: the one at `at` in the list leaves it.
  void ForgetOutliving(uint32_t at);
  void RemoveClipperRefOf(int32_t number);

  IPartsHost& m_host;
  // Room for the parts (a part may outlive the table; see CPartBlocks).
  CPartBlocks m_blocks;
  IMakeGUIComponent* m_maker = nullptr;
  IEventObserver* m_newPartObserver = nullptr;
  std::map<int32_t, int32_t> m_clippers;
  std::map<int32_t, std::unique_ptr<CPartsList>> m_pages;
  int32_t m_cachedIndex = 0;
  CPartsList* m_cachedPage = nullptr;
  // The two pages found last (a frame's walks go between a controller root's page and
  // the parts' own), the more recent first.
  struct SFoundPage {
    int32_t index = 0;
    CPartsList* page = nullptr;
  };
  mutable SFoundPage m_found[2];
  // The part found or made last (number 0: none). Library calls mostly name one part
  // several times in a row; a part is forgotten here before its slot is cleared.
  mutable int32_t m_lastNumber = 0;
  mutable CGUIComponent* m_lastPart = nullptr;
  common::CIDManager m_autoNumbers{kFirstAutoNumber, kAutoNumberCount};
  int32_t m_partCount = 0;
  uint64_t m_slotSerial = 1;
  uint32_t m_walk = 0;
  bool m_deleting = false;
  // Updates running, and the parts deleted while one ran that the table still holds.
  int32_t m_updates = 0;
  std::vector<CGUIComponent*> m_deletedInUpdate;
  // The parts let go of that others still held then, in no order (see LetGo).
  std::vector<CGUIComponent*> m_outliving;
  const SInputFrame* m_updatingInput = nullptr;
};

}  // namespace parts::core
