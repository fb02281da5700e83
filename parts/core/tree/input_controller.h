#pragma once
// Turns a frame's mouse, wheel and keys into events for the parts of one controller: the
// global events on its own subject (observed by the scene's message list, so they reach
// the program without sender), and the part events through each part's parts controller:
// which part is hovered, pressed, focused, dragged, dropped on and swiped. Only the
// active controller's input controller runs each frame. Drag source, drop target and
// swipe target are weak handles: a part deleted meanwhile simply stops being one.
#include <cstdint>
#include <vector>

#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/core/events/event_subject.h"
#include "parts/core/events/input_frame.h"
#include "parts/core/events/key_table.h"
#include "parts/core/tree/parts_controller.h"

namespace parts::core {

class CGUIComponent;
class CZSortData;

class CGUIInputController : public IEventSender {
public:
  static constexpr int32_t kDefaultSwipeStartWidth = 10;

  // Takes a reference on the input part and makes it the full-screen catcher.
  explicit CGUIInputController(CGUIComponent& inputPart);
  ~CGUIInputController() override;
  CGUIInputController(const CGUIInputController&) = delete;
  CGUIInputController& operator=(const CGUIInputController&) = delete;

  CEventSubject& GetSubject() { return m_subject; }
  CGUIComponent& GetInputPart() const { return m_inputPart; }
  // The input part's parts controller; null while the input part has none.
  CPartsController* GetHomeController();

  // Disabled, targets back home, the swipe start width read again.
  void Reset();
  void SetupInputPart();
  // `now` gives the buttons held at this moment, which do not count as new presses.
  void EnableInput(const SInputFrame& now);
  // KeyUp for every key held, then as after Reset (no drag, drop or swipe end events).
  void DisableInput();
  bool IsEnabled() const { return m_enabled; }
  // One frame: `parts` are the controller's parts in draw order (the last is on top).
  void Update(int32_t elapsedMs, const std::vector<CZSortData*>& parts, const SInputFrame& frame);
  // KeyUp on the own subject for every key held.
  void ReleaseKeys();
  // Ends a swipe from outside (the script).
  void ReleaseCapture();
  int32_t GetClickedPartNumber() const { return m_clickedPart; }
  int32_t GetSwipeStartWidth() const { return m_swipeStartWidth; }
  // Current targets (the home controller when none).
  CPartsController* GetDragSource() { return Resolve(m_dragSource); }
  CPartsController* GetDropTarget() { return Resolve(m_dropTarget); }
  CPartsController* GetSwipeTarget() { return Resolve(m_swipeTarget); }

  // The 10-byte record: enabled, position valid last frame (one byte each), last x, y.
  void Save(fileimage::CFileImageMaker& out) const;
  // Resets first; false when the record ends early.
  bool Load(fileimage::CFileImageAnalyser& in);

private:
  template <class Hit, class Miss>
  void HitWalk(int32_t x, int32_t y, Hit&& hit, Miss&& miss, const CPartsController* excluded);
  CPartsController* Resolve(const CPartsControllerRef& ref);
  bool IsHome(const CPartsControllerRef& ref);
  void SetTarget(CPartsControllerRef& ref, CPartsController* controller);
  bool InList(const CPartsController* controller) const;
  void UpdateKeys(const SInputFrame& frame);
  CPartsController* UpdatePointer(int32_t x, int32_t y, CPartsController* focused, bool anyPressed, bool leftPressed,
                                  bool leftHeld, bool moved, const SInputFrame& frame);
  CPartsController* PressSearch(int32_t x, int32_t y);
  bool UpdateSwipe(int32_t elapsedMs, int32_t x, int32_t y, bool leftHeld, bool moved, const SInputFrame& frame);
  void EndDrag(int32_t x, int32_t y, const SInputFrame& frame);
  void CancelDrag(const SInputFrame& frame);
  void ClearState();

  CGUIComponent& m_inputPart;
  CEventSubject m_subject;
  CPartsDoubleClickWorker m_doubleClick;
  CKey m_keys;
  CPartsControllerRef m_home;
  CPartsControllerRef m_dragSource;
  CPartsControllerRef m_dropTarget;
  CPartsControllerRef m_swipeTarget;
  int32_t m_clickedPart = 0;
  int32_t m_lastX = 0, m_lastY = 0;
  int32_t m_dragPressX = 0, m_dragPressY = 0;
  int32_t m_swipePressX = 0, m_swipePressY = 0;
  bool m_buttons[3] = {};  // left, right, middle as read last frame
  bool m_validLast = false;
  bool m_dragStarted = false;
  float m_dragStartX = 0.0f, m_dragStartY = 0.0f;
  bool m_waitingRightRelease = false;
  int32_t m_swipeStartWidth = kDefaultSwipeStartWidth;
  bool m_enabled = false;
  std::vector<CPartsController*> m_list;
  std::vector<int32_t> m_trigger, m_up, m_down, m_press;
};

}  // namespace parts::core
