#pragma once
// CPage: one reference-counted unit of script data (global area, local frame, string,
// array, struct object or delegate list), addressed by a page number in CPageManager.
//
// Slots are 32-bit cells; a string page holds NUL-terminated CP932 text in the same
// buffer; a delegate page holds 12-byte entries. The buffer is kept in 32-bit words so
// slot access needs no unaligned reads, and is viewed as bytes for texts.
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/common/interface.h"
#include "vm/memory/fast_memory.h"

namespace korv43vm {

class CPageManager;
class CResumeBuilder;

enum PageKind : int32_t {
  kPageGlobal = 0,
  kPageLocal = 1,
  kPageString = 2,
  kPageArray = 3,
  kPageStruct = 4,
  kPageDelegate = 5,
};

// A slot declaration as pages need it: the declared type code and, for struct-typed
// slots and struct arrays, the struct number.
struct SlotDecl {
  int32_t type = -1;
  int32_t structNo = -1;
};

// Objects attached to a page on demand (script views, the memory view); the page owns
// them, they live as long as the page object and survive its reuse from the pool.
class CPageView {
public:
  virtual ~CPageView() = default;
};

// The page's growable byte buffer, read as 32-bit slots or as text. Growth keeps the
// contents and zero-fills; shrinking never frees. The heap block is suitably aligned for
// the slots.
class CPageData {
public:
  uint32_t Size() const { return uint32_t(m_memory.Size()); }
  uint32_t SlotCount() const { return Size() >> 2; }
  int32_t* Slots() { return reinterpret_cast<int32_t*>(m_memory.Data()); }
  const int32_t* Slots() const { return reinterpret_cast<const int32_t*>(m_memory.Data()); }
  char* Bytes() { return reinterpret_cast<char*>(m_memory.Data()); }
  const char* Bytes() const { return reinterpret_cast<const char*>(m_memory.Data()); }
  // False, with the buffer unchanged, when memory runs out.
  [[nodiscard]] bool Resize(uint32_t bytes);
  void Clear() { m_memory.Clear(); }
  void Swap(CPageData& other) noexcept { std::swap(m_memory, other.m_memory); }
  memory::CFastMemory& Memory() { return m_memory; }

private:
  memory::CFastMemory m_memory;
};

// One delegate entry: the object page (-1 for a plain function), the function number and
// the object page's serial when the entry was made.
struct DelegateEntry {
  int32_t object;
  int32_t function;
  int32_t serial;
};

class CPage {
public:
  static constexpr int kViewCount = 5;
  // The script views take slots 0 to 3; the raw memory view keeps its own slot so a
  // page can carry both.
  static constexpr int kMemoryView = 4;

  CPage(CPageManager* manager, int32_t kind, int32_t serial);
  CPage(const CPage&) = delete;
  CPage& operator=(const CPage&) = delete;

  // Makes a pooled page new: empty data (a string page gets its NUL), the given kind,
  // count 1, the serial, every attribute back to -1. Views stay.
  void Reset(int32_t kind, int32_t serial)
  {
    m_data.Clear();
    if (kind == kPageString) StartText();
    ResetAttributes(kind, serial, -1, nullptr, false);
  }

  // --- attributes
  int32_t Kind() const { return m_kind; }
  int32_t RefCount() const { return m_refCount; }
  int32_t Serial() const { return m_serial; }
  int32_t TypeNumber() const { return m_typeNumber; }
  int32_t OwnerObject() const { return m_ownerObject; }
  void SetOwnerObject(int32_t p) { m_ownerObject = p; }
  CPageManager* Manager() const { return m_manager; }
  CPageData& Data() { return m_data; }
  const CPageData& Data() const { return m_data; }
  // The declared slot types: the page's own list, or the layout every frame of one
  // function shares (held by the manager, so frames need not copy it).
  std::span<const int32_t> SlotTypes() const
  {
    return m_sharedTypes ? std::span<const int32_t>(*m_sharedTypes) : std::span<const int32_t>(m_slotTypes);
  }
  // The declared type of slot i, -1 when the page has no declaration for it.
  int32_t SlotType(uint32_t i) const
  {
    const std::span<const int32_t> types = SlotTypes();
    return i < types.size() ? types[i] : -1;
  }
  // True when a declared layout put no page in any slot: releasing the page runs nothing.
  bool HoldsNoPages() const { return m_noPageSlots; }

  // --- slots (bounds-tested; false or nothing on a bad index)
  uint32_t SlotCount() const { return m_data.SlotCount(); }
  bool GetSlot(int32_t i, int32_t& value) const;
  bool SetSlot(int32_t i, int32_t value);
  bool GetSlotPair(int32_t i, int32_t& a, int32_t& b) const;

  // Global and struct pages: one slot per declaration, each set to its type's default,
  // then owned pages created (strings, structs with constructors as asked, unallocated
  // arrays, delegate lists). False on a type that has no slot form.
  bool InitSlots(std::span<const SlotDecl> vars, int32_t typeNumber, bool runConstructors);
  // Local pages: as InitSlots, but struct slots stay -1 until created by the program.
  bool InitLocalSlots(std::span<const SlotDecl> vars, int32_t functionNumber);
  // As InitLocalSlots for a layout of plain types only (every slot 0), which the page
  // reads in place; the layout must outlive the page's use of it.
  bool InitPlainLocalSlots(const std::vector<int32_t>& layout, int32_t functionNumber)
  {
    m_typeNumber = functionNumber;
    if (layout.size() > UINT32_MAX / 4) return false;
    const uint32_t count = uint32_t(layout.size());
    if (!m_data.Memory().Resize(size_t(count) * 4)) return false;
    int32_t* slots = m_data.Slots();
    for (uint32_t i = 0; i < count; ++i) slots[i] = 0;
    m_slotTypes.clear();
    m_sharedTypes = &layout;
    m_renewableAs = count == 0 || size_t(count) * 4 < m_data.Memory().Capacity() ? functionNumber : -1;
    m_noPageSlots = true;
    return true;
  }
  // A pooled page made a frame of plain slots in one step: Reset(kPageLocal, serial) and
  // InitPlainLocalSlots(layout, functionNumber), for a buffer whose capacity holds the
  // slots (count, the layout's size). Slots below `filled` are left for the caller, which
  // writes them next.
  void ResetPlainFrame(int32_t serial, const std::vector<int32_t>& layout, uint32_t count, int32_t functionNumber,
                       uint32_t filled)
  {
    assert(count == 0 || size_t(count) * 4 < m_data.Memory().Capacity());
    m_data.Memory().SetSizeWithinCapacity(size_t(count) * 4);
    int32_t* slots = m_data.Slots();
    for (uint32_t i = filled; i < count; ++i) slots[i] = 0;
    m_renewableAs = functionNumber;
    if (!m_sharedTypes) {
      ResetAttributes(kPageLocal, serial, functionNumber, &layout, true);
      return;
    }
    // Only a frame of plain slots shares a layout, and nothing changes a frame's kind or
    // array attributes, so a page that was one has all but these already.
    assert(m_kind == kPageLocal && m_slotTypes.empty() && m_noPageSlots && m_remainingDims == -1 &&
           m_elementType == -1 && m_elementStruct == -1 && m_rank == -1 && !m_allocated);
    m_refCount = 1;
    m_serial = serial;
    m_typeNumber = functionNumber;
    m_sharedTypes = &layout;
    m_ownerObject = -1;
  }
  // The function this frame of plain slots may be made a frame of again in place
  // (RenewPlainFrame): its own, where its buffer was above its slots when it was made (a
  // buffer never shrinks), else -1. Its size may have changed since (the debugger's
  // memory view can resize it): a renewed frame is sized again.
  int32_t RenewableAs() const { return m_renewableAs; }
  // ResetPlainFrame for the function RenewableAs named, whose layout the page has already.
  void RenewPlainFrame(int32_t serial, uint32_t count, uint32_t filled)
  {
    assert(m_kind == kPageLocal && m_sharedTypes && m_sharedTypes->size() == count &&
           (count == 0 || size_t(count) * 4 < m_data.Memory().Capacity()));
    m_data.Memory().SetSizeWithinCapacity(size_t(count) * 4);
    int32_t* slots = m_data.Slots();
    for (uint32_t i = filled; i < count; ++i) slots[i] = 0;
    m_refCount = 1;
    m_serial = serial;
    m_ownerObject = -1;
  }
  // A pooled page made a string page holding the text in one step: Reset(kPageString,
  // serial) and SetText(text), for a buffer whose capacity is above the text and its NUL
  // (so neither step would grow it).
  void ResetText(int32_t serial, std::string_view text)
  {
    const size_t len = text.size();
    m_data.Memory().SetSizeWithinCapacity(len + 1);
    char* bytes = m_data.Bytes();
    bytes[0] = 0;
    if (len != 0) std::memmove(bytes, text.data(), len);
    bytes[len] = 0;
    ResetAttributes(kPageString, serial, -1, nullptr, false);
  }
  // Moves popped argument cells into the first count slots; values[0] (the last pushed)
  // goes to slot count - 1. Page-valued arguments take over the caller's reference,
  // references gain one.
  bool SetArguments(const int32_t* values, int32_t count);

  // --- texts (string pages)
  const char* GetString() const;
  bool SetString(const char* text);
  // SetString for a text of known length, without a NUL.
  bool SetText(std::string_view text);
  bool CopyString(int32_t sourcePage);
  // On success the buffer holds exactly the joined text and its NUL.
  bool AppendString(int32_t sourcePage);
  // AppendString for a text of known length, without a NUL, from outside this page.
  bool AppendText(std::string_view text);
  // The n-th character; a CP932 pair counts as one and reads as lead + 256 * trail.
  int32_t GetChar(int32_t n) const;
  // Replaces the n-th character; below 256 one byte, else two (low byte first).
  bool SetChar(int32_t n, int32_t c);
  // Length of the text in bytes.
  uint32_t TextLength() const;

  // --- arrays
  int32_t RemainingDims() const { return m_remainingDims; }
  int32_t ElementTypeField() const { return m_elementType; }
  int32_t ElementStruct() const { return m_elementStruct; }
  int32_t Rank() const { return m_rank; }
  bool Allocated() const { return m_allocated; }
  void SetArrayType(int32_t elementType, int32_t elementStruct)
  {
    m_elementType = elementType;
    m_elementStruct = elementStruct;
  }
  int32_t GetElementType() const;
  int32_t GetElementCount() const { return m_allocated ? int32_t(m_data.SlotCount()) : 0; }
  // sizes[rank - 1] is this level's size (outermost), sizes[0] the innermost.
  bool AllocArray(int32_t rank, const int32_t* sizes, bool runConstructors);
  bool FreeArray();
  bool ResizeArray(int32_t n);
  // Sizes of every dimension, outermost first.
  std::vector<int32_t> GetDimensions() const;
  // d counts from 1 (outermost) to the rank.
  int32_t GetDimensionSize(int32_t d) const;
  bool CopyArray(int32_t sourcePage);

  // --- delegate lists (delegate pages)
  int32_t DelegateCount() const { return int32_t(m_data.Size() / sizeof(DelegateEntry)); }
  bool GetDelegateEntry(int32_t i, DelegateEntry& e) const;
  void setDelegateMethod(int32_t object, int32_t function, int32_t serial);
  void addDelegateMethod(int32_t object, int32_t function, int32_t serial);
  bool eraseDelegateMethod(int32_t object, int32_t function);
  bool existDelegateMethod(int32_t object, int32_t function) const;
  bool copyDelegatePage(int32_t sourcePage);
  bool addDelegatePage(int32_t sourcePage);
  bool subDelegatePage(int32_t sourcePage);
  // Drops entries whose function is not above 0 or whose object page is gone or reused.
  void gcDelegate();

  // --- views
  // The IMemory view of the data, created once and kept by the page; Release never
  // deletes it.
  IMemory* GetMemory();
  CPageView* View(int i) const { return m_views[i].get(); }
  void SetView(int i, std::unique_ptr<CPageView> v) { m_views[i] = std::move(v); }

private:
  friend class CPageManager;
  // Every attribute of a page made new: count 1, the given kind, serial, type number and
  // slot layout, the rest back to -1. Data and views are the caller's.
  void ResetAttributes(int32_t kind, int32_t serial, int32_t typeNumber, const std::vector<int32_t>* sharedTypes,
                       bool noPageSlots)
  {
    m_kind = kind;
    m_refCount = 1;
    m_serial = serial;
    m_typeNumber = typeNumber;
    m_slotTypes.clear();
    m_sharedTypes = sharedTypes;
    if (!sharedTypes) m_renewableAs = -1;
    m_remainingDims = -1;
    m_elementType = -1;
    m_elementStruct = -1;
    m_rank = -1;
    m_allocated = false;
    m_noPageSlots = noPageSlots;
    m_ownerObject = -1;
  }
  // A string page's empty text: the one NUL, in a buffer just cleared.
  void StartText()
  {
    if (!m_data.Memory().Resize(1)) throw std::bad_alloc();
    m_data.Bytes()[0] = 0;
  }
  friend class CResumeBuilder;  // rebuilds pages from a resume snapshot
  // Sizes a text buffer to the text's length plus the added bytes and the NUL.
  bool SizeForAppend(uint32_t length, size_t added);
  bool CreateOwnedSlotPages(std::span<const SlotDecl> vars, bool local, bool runConstructors);
  bool FillLastLevel(uint32_t from, uint32_t to, bool runConstructors);
  DelegateEntry EntryAt(int32_t i) const;
  void RemoveEntryAt(int32_t i);
  void AppendEntry(const DelegateEntry& e);
  int32_t FindEntry(int32_t object, int32_t function) const;

  CPageData m_data;
  int32_t m_kind;
  int32_t m_refCount = 1;
  CPageManager* m_manager;
  int32_t m_serial;
  int32_t m_typeNumber = -1;
  int32_t m_renewableAs = -1;  // RenewableAs(); -1 while m_sharedTypes is null
  std::vector<int32_t> m_slotTypes;
  const std::vector<int32_t>* m_sharedTypes = nullptr;  // when set, read instead of m_slotTypes
  int32_t m_remainingDims = -1;
  int32_t m_elementType = -1;
  int32_t m_elementStruct = -1;
  int32_t m_rank = -1;
  bool m_allocated = false;
  // Set by a declared layout in which no slot holds a page: creating and releasing such
  // a page need not walk its slots. Anything else that writes the slot types leaves it
  // false, so the walk stays the rule.
  bool m_noPageSlots = false;
  int32_t m_ownerObject = -1;
  std::array<std::unique_ptr<CPageView>, kViewCount> m_views;
};

}  // namespace korv43vm
