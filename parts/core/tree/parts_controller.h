#pragma once
// The input state of one plain part and the source of its mouse, key, focus, drag, drop
// and swipe events: hover (enter, on cursor, move, leave), the visual state (1 normal,
// 2 on cursor, 3 key down), a click on release over the part, drag and drop events and a
// swipe with inertia. It decides nothing about what is under the cursor: the input
// controller of the part's controller calls it every frame. Its events go to its subject,
// which the owning view observes and passes on to the part.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "parts/core/events/event_subject.h"
#include "parts/core/events/input_frame.h"
#include "parts/core/events/key_table.h"

namespace parts::core {

class CGUIComponent;
class CGUIView;
class CPartsController;

// The sounds a part plays on input (its sprite holder's); the owning view gives them.
class IPartSounds {
public:
  virtual void PlayOnCursorSound() = 0;
  virtual void PlayClickSound() = 0;

protected:
  ~IPartSounds() = default;
};

// A handle that stops answering once its parts controller is gone (a part deleted, a view
// replaced), also when a new controller takes the old address.
class CPartsControllerRef {
public:
  CPartsControllerRef() = default;
  CPartsController* Get() const { return m_life.expired() ? nullptr : m_controller; }
  void Reset()
  {
    m_controller = nullptr;
    m_life.reset();
  }

private:
  friend class CPartsController;
  CPartsController* m_controller = nullptr;
  std::weak_ptr<const void> m_life;
};

class CPartsController : public IEventSender {
public:
  // Whether any live parts controller has the focus. Every view's focus is a parts
  // controller's, so while none has it, searches for the focused part can stop at once.
  static bool IsAnyFocused() { return focusedCount.load(std::memory_order_relaxed) != 0; }

  // Made by a plain view for its part; the view observes the subject.
  CPartsController(CGUIComponent& part, CGUIView& view);
  ~CPartsController() override;
  CPartsController(const CPartsController&) = delete;
  CPartsController& operator=(const CPartsController&) = delete;

  CEventSubject& GetSubject() { return m_subject; }
  CGUIComponent& GetPart() const { return m_part; }
  CGUIView& GetView() const { return m_view; }
  CPartsControllerRef GetRef() const;
  void SetSounds(IPartSounds* sounds) { m_sounds = sounds; }
  // Whether a left click on this part is reported as the frame's clicked part (its
  // topmost owner's number). On at first; buttons switch it off on their faces.
  bool GetClickReport() const { return m_clickReport; }
  void SetClickReport(bool on) { m_clickReport = on; }
  // Makes the part also catch every point of a width x height rectangle at its place (a
  // controller's full-screen input part).
  void SetCatchArea(int32_t width, int32_t height);

  // Shown, alpha above 0, and the view (or the catch area) hit in state 1.
  bool HitTest(int32_t x, int32_t y) const;
  // The number of the part's topmost owner (dragged part numbers, clicked part).
  int32_t GetDraggedNumber() const;

  // Called by the input controller, in the order it gives.
  void AddFrameTime(int32_t ms);
  void OnCursor(const SInputFrame& frame);
  void OnLeave(const SInputFrame& frame);
  void SetFocus();
  void KillFocus();
  void SetPosition(float x, float y);
  void Drag(int32_t pressX, int32_t pressY, int32_t x, int32_t y);
  void DropOver(CPartsController* dragged, int32_t x, int32_t y, const SInputFrame& frame);
  void Drop(CPartsController* dragged, int32_t x, int32_t y);
  void DropLeave(CPartsController* dragged, const SInputFrame& frame);
  // One swipe step; false when the swipe does not go on.
  bool ProcessSwipe(int32_t frameMs, int32_t pressX, int32_t pressY, int32_t x, int32_t y, bool leftHeld, bool moved);
  void EndSwipe();
  void UpdateKeys(const SInputFrame& frame);
  void ReleaseKeys(const SInputFrame& frame);
  // Raises DragEnd when dragging and clears the flag.
  void EndDrag();

  bool IsFocused() const { return m_focused; }
  bool IsOnCursor() const { return m_onCursor; }
  bool IsPressed() const { return m_pressed; }
  bool IsSwiping() const { return m_swiping; }
  bool IsDragging() const { return m_dragging; }
  bool IsDropHovered() const { return m_dropHovered; }
  bool IsClickedThisFrame() const { return m_clickedThisFrame; }
  int32_t GetInertiaTime() const { return m_inertiaTime; }
  bool IsInertiaRunning() const { return m_inertiaTime >= 0; }
  float GetVelocityX() const { return m_velocityX; }
  float GetVelocityY() const { return m_velocityY; }
  // The part's swipe mode (0 none, 1 any, 2 vertical, 3 horizontal, 4 catch only).
  int32_t GetSwipeMode() const;

private:
  struct SSample {
    int32_t ms = 0;
    int32_t x = 0;
    int32_t y = 0;
  };

  void Raise(const IEventArgs& args) { m_subject.Notify(args); }
  void SetViewState(int32_t state);
  void SetFocusedFlag(bool on);
  bool InertiaStep(int32_t frameMs, int32_t pressX, int32_t pressY);
  void FixVelocity();
  void OnKeyTrigger(int32_t code);
  void OnKeyPress(int32_t code);
  void OnKeyUp(int32_t code, const SInputFrame& frame);

  // The number of live controllers whose focus flag is set.
  static inline std::atomic<int64_t> focusedCount{0};

  // Asked of every part every frame (the scene's focus search): first, near its view's front.
  bool m_focused = false;
  CGUIComponent& m_part;
  CGUIView& m_view;
  IPartSounds* m_sounds = nullptr;
  std::shared_ptr<const void> m_life;
  CEventSubject m_subject;
  CPartsDoubleClickWorker m_doubleClick;
  CKey m_keys;
  bool m_clickReport = true;
  bool m_pressed = false;
  bool m_clickedThisFrame = false;
  bool m_onCursor = false;
  int32_t m_onCursorTime = 0;
  int32_t m_lastX = 0;
  int32_t m_lastY = 0;
  bool m_swiping = false;
  int32_t m_releaseX = 0;
  int32_t m_releaseY = 0;
  std::array<SSample, 6> m_samples{};
  size_t m_sampleCount = 0;
  float m_velocityX = 0.0f;
  float m_velocityY = 0.0f;
  int32_t m_inertiaTime = -1;
  bool m_dragging = false;
  bool m_dropHovered = false;
  int32_t m_catchWidth = 0;
  int32_t m_catchHeight = 0;
  std::vector<int32_t> m_trigger, m_up, m_down, m_press;
};

}  // namespace parts::core
