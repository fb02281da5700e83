#pragma once
// One numbered part: its model, exactly one view, its place in the tree, its draw state
// and z-sort key, and the per-frame update that walks down its subtree. The parts table
// holds one reference; controllers hold more on their root and input parts. Elapsed time
// and every outside service come in as arguments (no clocks inside).
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/common/ref_forms.h"
#include "parts/core/events/event_subject.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/core/geometry/part_blocks.h"
#include "parts/core/geometry/part_geometry.h"
#include "parts/core/tree/host.h"
#include "parts/core/tree/part_model.h"
#include "parts/core/tree/part_tree.h"
#include "parts/core/tree/part_view.h"
#include "parts/core/tree/parts_table.h"
#include "parts/core/tree/z_sort.h"

namespace parts::core {

class CGUIComponent;
class CGUIComponentList;
class CGUIController;

// Where a part stands in a walk down the tree taken earlier (the places in tree order):
// enough to go on down the tree itself from any part, as the recursive walk would.
struct SWalkPlace {
  static constexpr uint32_t kTop = UINT32_MAX;
  CGUIComponent* part = nullptr;
  // The parent's place (kTop: the part the walk started from), the part's index in the
  // parent's child list and that list's length.
  uint32_t parent = kTop;
  uint32_t childIndex = 0;
  uint32_t parentLength = 0;
  // The place after the part's subtree.
  uint32_t end = 0;
};

// The offsets a part's update hands its children (its change of size as a container).
struct SChildOffsets {
  float x = 0.0f;
  float y = 0.0f;
};

// A part observes its view and passes every event on to its own observers (the scene's
// message list among them) with itself as sender.
// Final: a part's address is its block's, which its plain view may be placed beside.
class CGUIComponent final : public common::CPlainRefCount<IClipperPart>, public IEventObserver {
public:
  // A part of a table (owner null) or a part a control makes for itself (number 1). It
  // starts as a plain part; `withView` false leaves the view out for a part whose record
  // is read at once (Load makes the view the record names).
  CGUIComponent(int32_t number, CGUIComponentList* table, CGUIComponent* owner, IPartsHost& host, bool withView = true);
  ~CGUIComponent() override;
  CGUIComponent(const CGUIComponent&) = delete;
  // A table's parts take their room from the table's blocks; other parts from the heap.
  static void* operator new(size_t size) { return CPartBlocks::TakeAlone(size); }
  static void* operator new(size_t size, CPartBlocks& blocks) { return blocks.Take(size); }
  static void operator delete(void* block) { CPartBlocks::Give(block); }
  static void operator delete(void* block, CPartBlocks&) { CPartBlocks::Give(block); }
  // What a table keeps beside each part's block: the draw state's first transform stack
  // and, while the stand-in is the plain view, the view.
  static size_t RoomBeside();
  CGUIComponent& operator=(const CGUIComponent&) = delete;

  int32_t GetNumber() const { return m_number; }
  CGUIModel& GetModel() { return m_model; }
  const CGUIModel& GetModel() const { return m_model; }
  // Null only after AdoptView(nullptr).
  CGUIView* GetView() const { return m_view; }
  // Null for a part of no table, and once the table went while the part lived on.
  CGUIComponentList* GetTable() const { return m_table; }
  CGUIComponent* GetOwner() const { return m_owner; }
  IPartsHost& GetHost() const { return m_host; }
  CGUIComponentTreeUnit& GetTreeUnit() { return m_tree; }
  const SDrawState& GetDrawState() const { return m_drawState; }
  CZSortData& GetZSortData() { return m_zSort; }

  // Takes the part out of the tree when the table deletes it. The part may live on for a
  // while (another part's draw state can hold it as alpha clipper); it then leaves the
  // tree alone when it goes, since a new part may have taken its number.
  void DetachFromTree()
  {
    // When the whole table goes no child needs handing on to a controller root.
    if (!m_table || !m_table->IsDeletingAll()) m_tree.Detach();
    m_detached = true;
    // A part that leaves the table is drawn no more: the clipper its draw state holds is
    // let go, so parts that clip themselves or each other do not keep each other alive.
    m_drawState.SetClipper(nullptr, nullptr);
  }

  // A controller's root or input part: never a child, never deleted by the ordinary delete.
  bool IsControllerPart() const { return m_systemLock; }
  void SetControllerPart(bool on) { m_systemLock = on; }
  // The controller whose root or input part this is (null for other parts).
  CGUIController* GetController() const { return m_controller; }
  void SetController(CGUIController* controller) { m_controller = controller; }

  // Events: the part's observers see every event of its view, sent by the part.
  CEventSubject& GetSubject() { return m_subject; }
  void AddObserver(IEventObserver* observer) { m_subject.AddObserver(observer); }
  void RemoveObserver(IEventObserver* observer) { m_subject.RemoveObserver(observer); }
  void OnEvent(IEventSender* sender, const IEventArgs& args) override { m_subject.Notify(args); }
  const CGUIComponent* GetSendingPart() const override { return this; }

  // Makes the view for a type (0..14 views, 15..26 sprite kinds of the plain view's slot
  // `state`). False for a negative type and for types without a view in this build (the
  // part keeps its view either way).
  bool SetType(int32_t type, int32_t state);
  // Replaces the view by one made elsewhere, taking over the caller's reference (null
  // leaves the part without a view).
  void AdoptView(CGUIView* view);
  // The view's state-1 type; -1 without a view.
  int32_t GetViewTypeOfState1() const;
  void RefreshSize();
  int32_t GetCachedWidth() const { return m_cachedWidth; }
  int32_t GetCachedHeight() const { return m_cachedHeight; }

  void SetOnCursorFadeTime(int32_t ms) { m_fadeTime = ms; }
  void Update(int32_t elapsedMs, bool skip, const SDrawState& parent, float offsetX, float offsetY);
  // As Update, going down `places` (a walk of this part's descendants that met no part
  // twice, taken at the table's slot serial `slots` and the child-list serial
  // `childLists`) instead of down the tree. A part's update that moves either serial sends
  // the rest of the update down the tree from that part on. `offsets` is room for each
  // place's child offsets.
  void UpdateAlong(const std::vector<SWalkPlace>& places, uint64_t slots, uint64_t childLists,
                   std::vector<SChildOffsets>& offsets, int32_t elapsedMs, bool skip, const SDrawState& parent,
                   float offsetX, float offsetY);
  void UpdateOnCursorShowLink(int32_t elapsedMs, bool skip);

  void SetComponentPos(float x, float y) { m_model.SetPosition(x, y); }
  void SetPixelPos(float x, float y);
  float GetPixelX() const;
  float GetPixelY() const;
  float GetScrolledX() const { return GetPixelX() - static_cast<float>(m_scrollX); }
  float GetScrolledY() const { return GetPixelY() - static_cast<float>(m_scrollY); }
  void SetLayoutOffset(float x, float y)
  {
    if (x != m_layoutX || y != m_layoutY) {
      m_valuesStale = true;
      m_quiet = false;
    }
    m_layoutX = x;
    m_layoutY = y;
  }
  void SetExtraOffset(float x, float y)
  {
    if (x != m_extraX || y != m_extraY) {
      m_valuesStale = true;
      m_quiet = false;
    }
    m_extraX = x;
    m_extraY = y;
  }

  // Links, looked up by number without making parts.
  int32_t GetScrollLinkValue(int32_t link) const;
  float GetScrollAlphaLinkValue(int32_t link) const;
  bool IsCheckBoxShowLinkOn() const;

  // The view's rectangle for a state placed by the origin mode: first corner, and the four
  // corners (x, y), (x + w, y), (x, y + h), (x + w, y + h) on the screen.
  SPoint2 GetScreenPos(const SDrawState& state, int32_t viewState) const;
  void GetScreenCorners(int32_t viewState, SPoint2 (&corners)[4]) const;
  SOriginOffset GetLocalCorner(int32_t viewState) const;
  int32_t GetInheritedState() const;
  // Whether plain children show this part's state instead of their own (its view's type
  // is above 13).
  bool GivesStateToChildren() const { return m_view && TypeGivesStateToChildren(m_view->GetType(1)); }
  static bool TypeGivesStateToChildren(int32_t type) { return type > 13; }
  bool IsSizedComponentType() const;

  // The drawable of this part as an alpha clipper (none from the plain view stand-in).
  IInterface* GetClipperDrawable() const override { return m_view ? m_view->GetClipperDrawable() : nullptr; }
  void SetAlphaClipper(int32_t number);

  // The binary envelope: model record, int32 view type (0..14), view record.
  bool Save(fileimage::CFileImageMaker& out) const;
  // On failure the part keeps a fresh plain view, never none.
  bool Load(fileimage::CFileImageAnalyser& in, int32_t version);
  bool Dump(const std::string& indent, std::string& text, const PartNamer& name) const;
  bool LoadEX(IEXTreeReader* node, int32_t fileVersion, const PartResolver& resolve);

  // Tree walks (children by number, in child-list order; every walk is bounded, so a
  // cycle read from data ends it).
  CGUIComponent* GetParent() const;
  // The parent without a lookup: true while the parent GetParent found last is sure to be
  // it still (or the part names none); false, `parent` unset, when it must be looked up.
  bool FindKeptParent(CGUIComponent*& parent) const
  {
    const int32_t number = m_model.Data().parent;
    if (number <= 0 || !m_table) {
      parent = nullptr;
      return true;
    }
    if (number != m_parentFoundNumber || m_table->GetSlotSerial() != m_parentFoundSlots) return false;
    parent = m_parentFound;
    if constexpr (kCheckKept) {
      if (parent != m_table->FindComponent(number))
        KeptPathDiffers("the part's kept parent (FindKeptParent)", "the part the table holds under the number");
    }
    return true;
  }
  CGUIComponent* GetControllerRoot();
  int32_t GetAbsoluteZ() const;
  // The part's z plus its ancestors', unsaturated; false (z its own) when the chain loops.
  bool SumAbsoluteZ(int64_t& z) const;
  int32_t GetMaxSubtreeZ();
  void ClearFocusTree();
  CGUIComponent* FindFocused();
  // Refreshes the z-sort keys of the part and its descendants and lists the descendants'
  // in tree order.
  void CollectZSortData(std::vector<CZSortData*>& out);
  // The descendants in tree order with the keys each is refreshed under, keys untouched:
  // the walk stays right while the table's slots and every child list stay as they were.
  // `places`, when given, gets each one's place; false when the walk met a part twice.
  bool CollectZSortSteps(std::vector<SZSortStep>& out, std::vector<SWalkPlace>* places = nullptr);
  void CollectUserValues(std::vector<int32_t>& out);
  void CollectDescendantNumbers(std::vector<int32_t>& out);
  bool IsAlphaClipperInUse();
  int32_t GetTopOwnerNumber() const;

private:
  // The public constructor with the host's base game size asked once.
  CGUIComponent(int32_t number, CGUIComponentList* table, CGUIComponent* owner, IPartsHost& host, bool withView,
                int32_t baseWidth, int32_t baseHeight);
  friend class CGUIComponentTreeUnit;
  // The table notes the parts it let go of that live on (m_outlivingAt) and, when it goes
  // first, makes them forget it.
  friend class CGUIComponentList;
  static constexpr uint32_t kNotOutliving = UINT32_MAX;
  void ForgetTable();
  // Calls fn(child) for each existing child, skipping parts this walk has seen.
  template <class Fn>
  void ForEachChild(uint32_t walk, Fn&& fn)
  {
    ForEachChildFrom(walk, 0, m_model.Data().children.size(), [&](CGUIComponent& child, size_t) { fn(child); });
  }
  // As ForEachChild from the child-list index `from`, the list's length taken as `length`,
  // calling fn(child, index); true when it skipped a part the walk had seen.
  template <class Fn>
  bool ForEachChildFrom(uint32_t walk, size_t from, size_t length, Fn&& fn);
  // The per-frame walks recurse through members: they allocate nothing.
  CGUIComponent* FindFocusedIn(uint32_t walk);
  // `place`: this part's place in `places`.
  bool CollectChildZSortSteps(uint32_t walk, std::vector<SZSortStep>& out, std::vector<SWalkPlace>* places,
                              uint32_t place, bool inTable);
  bool MakeView(int32_t type);
  void ReleaseView();
  // Ends a load: on failure the part gets a fresh plain view.
  bool LoadFinished(bool ok);
  void UpdateSubtree(uint32_t walk, int32_t elapsedMs, bool skip, const SDrawState& parent, float offsetX,
                     float offsetY);
  // The update of the part alone, giving the offsets its children take; false when the
  // part is locked (its subtree is left alone).
  bool UpdateSelf(int32_t elapsedMs, bool skip, const SDrawState& parent, float offsetX, float offsetY,
                  SChildOffsets& childOffsets);
  // UpdateSelf of a part that is not quiet (see m_quiet) or is handed offsets.
  [[gnu::noinline]] bool UpdateSelfFully(int32_t elapsedMs, bool skip, const SDrawState& parent, float offsetX,
                                         float offsetY, SChildOffsets& childOffsets);
  // The offsets the part hands its children once its view was updated: the view's, moved
  // by the view's update, for a layout box; a panel's or form's change of size.
  SChildOffsets ContainerOffsets(bool layoutBox, float viewX, float viewY);
  // The children's updates from the child-list index `from`, the list's length taken as
  // `length`.
  void UpdateChildren(uint32_t walk, size_t from, size_t length, int32_t elapsedMs, bool skip,
                      SChildOffsets childOffsets);
  SPartValues MakePartValues() const;
  // The view's state-1 type (-1 without a view) as last asked, while the view and every
  // view's type stay (see NoteViewTypeChanged).
  int32_t KeptViewType()
  {
    if (m_viewTypeSerial != GetViewTypeSerial()) {
      AskViewType();
    } else if constexpr (kCheckKept) {
      if (m_viewType != GetViewTypeOfState1())
        KeptPathDiffers("the part's view type (KeptViewType)", "the view's type");
    }
    return m_viewType;
  }
  [[gnu::noinline]] void AskViewType();
  // The values as last made when nothing they are made from changed since (`kept`), else
  // made again.
  const SPartValues& CurrentPartValues(bool& kept);
  // The kept-path checks (see kept_check.h): the kept values are what MakePartValues makes
  // now; a quiet part's update would find nothing to do before the draw state's.
  [[gnu::noinline]] void CheckKeptValues(const char* cache) const;
  [[gnu::noinline]] void CheckQuiet() const;
  // CurrentPartValues with the screen size and the clipper looked at.
  [[gnu::noinline]] const SPartValues& CheckedPartValues(bool& kept);

  // What a frame where nothing changes reads of the part lies together: its z-sort keys,
  // the fields below, the front of its model; and apart from them the clipper its values
  // name followed by the front of its draw state.
  CZSortData m_zSort;
  CGUIView* m_view = nullptr;
  CGUIComponentList* m_table;
  uint32_t m_walkSeen = 0;
  // What KeptViewType answers and the view type serial it was asked at (0: ask again).
  int32_t m_viewType = -1;
  uint64_t m_viewTypeSerial = 0;
  // The model's data serial the values were last made at; stale when a member they read
  // changed.
  uint64_t m_valuesSerial = 0;
  bool m_valuesStale = true;
  bool m_messageWindowShown = false;
  bool m_checkBoxShow = false;
  // The part was quiet at the data serial its values were made at: no link to follow, the
  // values a link sets at their neutral ones, values made from the model alone and no
  // gaze. While that serial is the model's, an update handed no offsets and no lock has
  // nothing to do before the view's update but the draw state's.
  bool m_quiet = false;
  float m_messageWindowBrightness = 1.0f;
  float m_messageWindowAlpha = 1.0f;
  int32_t m_scrollX = 0;
  int32_t m_scrollY = 0;
  float m_scrollAlpha = 0.0f;
  // The parent GetParent found last: its number and the table's slot serial then.
  mutable int32_t m_parentFoundNumber = 0;
  mutable CGUIComponent* m_parentFound = nullptr;
  mutable uint64_t m_parentFoundSlots = 0;
  CGUIModel m_model;
  // The values last made (the clipper last) and the client size (a position as a rate)
  // they were made at. A new part's are stale: the values are left unwritten until first
  // made (every read looks at the flag first).
  static_assert(std::is_trivially_copyable_v<SPartValues> && std::is_trivially_destructible_v<SPartValues>);
  union {
    SPartValues m_values;
  };
  SDrawState m_drawState;
  int32_t m_valuesClientWidth = 0;
  int32_t m_valuesClientHeight = 0;

  CEventSubject m_subject;
  int32_t m_number;
  int32_t m_fadeTime = 100;
  CGUIComponentTreeUnit m_tree;
  CGUIComponent* m_owner;
  IPartsHost& m_host;
  bool m_systemLock = false;
  CGUIController* m_controller = nullptr;
  float m_layoutX = 0.0f, m_layoutY = 0.0f;
  float m_extraX = 0.0f, m_extraY = 0.0f;
  int32_t m_cachedWidth = 0;
  int32_t m_cachedHeight = 0;
  bool m_detached = false;
  // The part's place in its table's list of parts let go of that live on.
  uint32_t m_outlivingAt = kNotOutliving;
};

// Children by number in list order; the length is taken when the walk starts.
template <class Fn>
inline bool CGUIComponent::ForEachChildFrom(uint32_t walk, size_t from, size_t length, Fn&& fn)
{
  if (!m_table) return false;
  bool seen = false;
  const auto& children = m_model.Data().children;
  for (size_t i = from; i < length && i < children.size(); ++i) {
    CGUIComponent* child = m_table->FindComponent(children[i]);
    if (!child) continue;
    if (child->m_walkSeen == walk) {
      seen = true;
      continue;
    }
    child->m_walkSeen = walk;
    fn(*child, i);
  }
  return seen;
}

}  // namespace parts::core
