#pragma once
// A layer of parts: a root part (the invisible top of the layer's tree), a full-screen
// input part under everything, and the input controller that turns input into events for
// the parts under the root. Each frame it sorts its parts, lets the input controller work
// (when active), updates focus and the draw states, draws and clears the changed flags.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/core/tree/input_controller.h"
#include "parts/core/tree/parts_table.h"
#include "parts/core/tree/z_sort.h"

namespace parts::core {

class CGUIComponent;
struct SChildOffsets;
struct SWalkPlace;

// The frame values a controller's update hands down with its draw state.
struct SControllerFrame {
  int32_t elapsedMs = 0;
  bool skip = false;
  bool messageWindowShown = false;
  float brightness = 1.0f;
  float alpha = 1.0f;
};

// The scene's drawing pass: queues what the part's view shows. Given as the draw callback
// of an update, it is not called through the callback: each part's view is drawn (when
// shown) and ends its frame in one call (CGUIView::EndFrame).
void DrawPartView(CGUIComponent& part);

class CGUIController {
public:
  // Takes a reference on both parts and marks them as this controller's; the observer
  // (the scene's message list) hears the input controller's global events.
  CGUIController(CGUIComponent& inputPart, CGUIComponent& rootPart, CGUIComponentList& table, IEventObserver* observer);
  virtual ~CGUIController();
  CGUIController(const CGUIController&) = delete;
  CGUIController& operator=(const CGUIController&) = delete;

  CGUIComponent& GetRootPart() const { return m_root; }
  CGUIComponent& GetInputPart() const { return m_inputPart; }
  CGUIInputController& GetInput() { return m_input; }
  CGUIComponent* GetFocusedPart() const { return m_focused; }

  // `draw` is called for each shown part with alpha in drawing order (may be empty).
  void Update(const SControllerFrame& frame, bool isActive, const std::string& clickSound, const SInputFrame& input,
              const PartCallback& draw);
  // The draw-state pass alone.
  void UpdateTree(const SControllerFrame& frame);
  // Takes focus from a part and its subtree (LostFocus, EndInput), forgetting it when it
  // was the focused part.
  void ReleaseFocusOf(CGUIComponent& part);
  // The parts of the last update in drawing order.
  const std::vector<CZSortData*>& GetDrawOrder() const { return m_order; }

  void SaveInput(fileimage::CFileImageMaker& out) const { m_input.Save(out); }
  // The input controller's record, then the root's child links rebuilt.
  bool LoadInput(fileimage::CFileImageAnalyser& in);

private:
  // A part's sort keys as collected this frame, packed so that they compare as
  // ZSortLessInTreeOrder: z and screen y above, screen x and the tree index below, each
  // signed key moved into the unsigned range.
  struct SSortKey {
    uint64_t high, low;

    SSortKey() = default;
    SSortKey(int32_t z, int32_t screenY, int32_t screenX, int32_t treeIndex)
        : high(Raised(z) << 32 | Raised(screenY)), low(Raised(screenX) << 32 | Raised(treeIndex))
    {
    }
    static uint64_t Raised(int32_t key) { return static_cast<uint32_t>(key) ^ 0x80000000u; }
    int32_t GetTreeIndex() const { return static_cast<int32_t>(static_cast<uint32_t>(low) ^ 0x80000000u); }
    bool operator<(const SSortKey& other) const { return high < other.high || (high == other.high && low < other.low); }
  };

  // Fills m_order with the root's descendants, keys refreshed, each at its place in last
  // frame's drawing order (m_keys a copy of each one's keys and tree index at the same
  // place), walking the tree only when it may have changed since the last walk. With
  // `findFocus`, answers FindFocusedInTreeOrder as it would answer right after; else null.
  CGUIComponent* CollectTreeOrder(bool findFocus);
  // Whether the kept walk still gives the tree's order.
  bool IsTreeWalkKept() const;
  // Whether `draw` is DrawPartView, which DrawViews runs without the callback.
  static bool IsViewDrawing(const PartCallback& draw);
  // The drawing pass of DrawPartView: each part's view ends its frame, drawn when shown.
  void DrawViews();
  // Sorts m_order (as collected) into drawing order, and keeps each part's place for the
  // next collection.
  void SortDrawOrder();
  // The kept-path checks (see kept_check.h): the kept walk is the one a walk of the tree
  // makes now, the order the sort kept is the plain sort's.
  void CheckKeptWalk();
  void CheckDrawOrder();
  // The focused part in this frame's tree order, read from the collection (the tree must
  // not have changed since).
  CGUIComponent* FindFocusedInTreeOrder() const;
  void UpdateFocus(CGUIComponent* now);
  void SetFocused(CGUIComponent* part);

  CGUIComponent& m_root;
  CGUIComponentList& m_table;
  CGUIComponent& m_inputPart;
  CGUIInputController m_input;
  CGUIComponent* m_focused = nullptr;  // one reference held
  std::vector<CZSortData*> m_order;
  std::vector<SSortKey> m_keys;
  // The last walk down the tree, each part's place in it, whether it met a part twice, and
  // the table's slot serial and the child-list serial it was taken at (0: none taken).
  std::vector<SZSortStep> m_treeWalk;
  std::vector<SWalkPlace> m_treeWalkPlaces;
  bool m_treeWalkRepeats = false;
  uint64_t m_treeWalkSlots = 0;
  uint64_t m_treeWalkChildLists = 0;
  // The place in last frame's drawing order of the part at each tree index (a permutation
  // when its size is the number of parts), where the collection puts the part.
  std::vector<uint32_t> m_drawPlaces;
  // Room for the child offsets of an update along the kept walk.
  std::vector<SChildOffsets> m_childOffsets;
  std::optional<SDrawState> m_rootState;
  int32_t m_rootWidth = 0;
  int32_t m_rootHeight = 0;
};

}  // namespace parts::core
