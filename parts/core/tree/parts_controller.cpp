/*
 * Turns per-frame input calls into events on the subject and into the view's visual state. Hover,
 * press, focus, drag, drop and swipe each keep their own flag between frames, and most events are
 * raised before their flag changes, so a handler still sees the old state. AddFrameTime belongs
 * before UpdateKeys in a frame, because it clears the click flag that a key release sets. A swipe
 * collects samples while the button is held, fixes a velocity on release and then runs on time
 * alone until EndSwipe.
 */
#include "parts/core/tree/parts_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/math/float_to_int.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/core/tree/part.h"

namespace parts::core {

namespace {

// The sum is made in 64 bits and then clamped, so 2,147,483,647 plus 16 stays at 2,147,483,647
// instead of wrapping.
int32_t AddSaturating(int32_t a, int64_t b)
{
  return static_cast<int32_t>(
      std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The inertia offset factor after t milliseconds: (0.997^(t+1) - 1) x -333.331, in float.
float InertiaFactor(int32_t t) { return (std::pow(0.997f, static_cast<float>(t) + 1.0f) - 1.0f) * -333.331f; }

}  // namespace

// The life token is shared only with weak handles, so they expire when this controller goes. The
// double click worker gets the subject, which must therefore be declared before it.
CPartsController::CPartsController(CGUIComponent& part, CGUIView& view)
    : m_part(part), m_view(view), m_life(std::make_shared<char>(0)), m_subject(this), m_doubleClick(m_subject)
{
}

CPartsController::~CPartsController()
{
  // A controller destroyed while focused takes itself off the count without raising a lost focus
  // event; otherwise IsAnyFocused would stay true.
  if (m_focused) focusedCount.fetch_sub(1, std::memory_order_relaxed);
}

CPartsControllerRef CPartsController::GetRef() const
{
  CPartsControllerRef ref;
  ref.m_controller = const_cast<CPartsController*>(this);
  ref.m_life = m_life;
  return ref;
}

void CPartsController::SetCatchArea(int32_t width, int32_t height)
{
  m_catchWidth = width;
  m_catchHeight = height;
}

bool CPartsController::HitTest(int32_t x, int32_t y) const
{
  const SDrawState& state = m_part.GetDrawState();
  if (!state.IsShown() || state.GetAlpha() <= 0) return false;
  if (m_view.HitTest(x, y, 1)) return true;
  // A width or height of 0 leaves the catch area off.
  return m_catchWidth > 0 && m_catchHeight > 0 && HitTestProjectedRect(x, y, state, m_catchWidth, m_catchHeight);
}

int32_t CPartsController::GetDraggedNumber() const { return m_part.GetTopOwnerNumber(); }

int32_t CPartsController::GetSwipeMode() const { return m_part.GetModel().Data().swipe; }

void CPartsController::SetViewState(int32_t state) { m_view.SetState(state); }

void CPartsController::AddFrameTime(int32_t ms)
{
  m_onCursorTime = AddSaturating(m_onCursorTime, ms);
  m_keys.AddTime(ms);
  m_doubleClick.AddTime(ms);
  m_clickedThisFrame = false;
}

void CPartsController::OnCursor(const SInputFrame& frame)
{
  if (frame.positionValid) {
    const int32_t x = frame.x, y = frame.y;
    if (!m_onCursor) {
      Raise(SMouseEnterEventArgs(x, y));
      if (m_sounds) m_sounds->PlayOnCursorSound();
      // Zeroed before the on-cursor event below, so the first one after entering reports 0 ms.
      m_onCursorTime = 0;
    }
    SetViewState(m_pressed ? 3 : 2);
    Raise(SMouseOnCursorEventArgs(x, y, m_onCursorTime));
    // The last position survives a leave, so coming back at the same point raises enter but no
    // move.
    if (x != m_lastX || y != m_lastY) {
      Raise(SMouseMoveEventArgs(x, y));
      m_lastX = x;
      m_lastY = y;
    }
  }
  m_onCursor = true;
}

void CPartsController::OnLeave(const SInputFrame& frame)
{
  // During a drop hover the leave is held back; DropLeave clears the flag first and then calls
  // here.
  if (m_dropHovered) return;
  if (m_onCursor) Raise(SMouseLeaveEventArgs(frame.x, frame.y));
  SetViewState(1);
  m_onCursor = false;
}

void CPartsController::SetFocus()
{
  if (m_focused) return;
  Raise(SFocusEventArgs());
  SetFocusedFlag(true);
}

void CPartsController::SetFocusedFlag(bool on)
{
  // Counted on the flag's changes only, so an event handler that moves the focus itself
  // leaves the count right.
  if (m_focused == on) return;
  m_focused = on;
  focusedCount.fetch_add(on ? 1 : -1, std::memory_order_relaxed);
}

void CPartsController::KillFocus()
{
  if (!m_focused) return;
  Raise(SLostFocusEventArgs());
  SetFocusedFlag(false);
}

void CPartsController::SetPosition(float x, float y)
{
  CGUIModel& model = m_part.GetModel();
  // An unchanged position must not mark the model as changed.
  if (model.Data().x != x || model.Data().y != y) {
    model.SetPosition(x, y);
    model.SetChanged(true);
  }
}

void CPartsController::Drag(int32_t pressX, int32_t pressY, int32_t x, int32_t y)
{
  if (!m_dragging) Raise(SDragBeginEventArgs());
  Raise(SDragingEventArgs(pressX, pressY, x, y));
  m_dragging = true;
}

void CPartsController::EndDrag()
{
  if (m_dragging) Raise(SDragEndEventArgs());
  m_dragging = false;
}

// The first call with a dragged part raises drop enter, and later ones raise drop on. Without a
// dragged part the hover is still recorded, but no drop event goes out.
void CPartsController::DropOver(CPartsController* dragged, int32_t x, int32_t y, const SInputFrame& frame)
{
  if (dragged) {
    const int32_t number = dragged->GetDraggedNumber();
    if (m_dropHovered)
      Raise(SDropOnEventArgs(number, x, y));
    else
      Raise(SDropEnterEventArgs(number));
  }
  m_dropHovered = true;
  OnCursor(frame);
}

void CPartsController::Drop(CPartsController* dragged, int32_t x, int32_t y)
{
  if (m_dropHovered && dragged) Raise(SDroppedEventArgs(dragged->GetDraggedNumber(), x, y));
}

void CPartsController::DropLeave(CPartsController* dragged, const SInputFrame& frame)
{
  if (m_dropHovered && dragged) {
    Raise(SDropLeaveEventArgs(dragged->GetDraggedNumber()));
    m_dropHovered = false;
  }
  OnLeave(frame);
}

bool CPartsController::ProcessSwipe(int32_t frameMs, int32_t pressX, int32_t pressY, int32_t x, int32_t y,
                                    bool leftHeld, bool moved)
{
  const int32_t mode = GetSwipeMode();
  if (mode == 0 || mode == 4) return false;
  if (!m_swiping) {
    Raise(SSwipeBeginEventArgs());
    m_sampleCount = 0;
    m_swiping = true;
  }
  // Once the inertia clock runs, the button and cursor position no longer matter.
  if (m_inertiaTime >= 0) return InertiaStep(frameMs, pressX, pressY);
  if (moved) Raise(SSwipingEventArgs({pressX, pressY, x, y}, false));
  if (m_sampleCount == m_samples.size()) {
    std::move(m_samples.begin() + 1, m_samples.end(), m_samples.begin());
    --m_sampleCount;
  }
  m_samples[m_sampleCount++] = {frameMs, x, y};
  if (leftHeld) {
    // Holding keeps the newest 5 samples, so the release sample makes 6, which gives at most 5
    // pairs to measure.
    if (m_sampleCount > 5) {
      std::move(m_samples.begin() + 1, m_samples.begin() + static_cast<ptrdiff_t>(m_sampleCount), m_samples.begin());
      --m_sampleCount;
    }
    return true;
  }
  m_inertiaTime = 0;
  m_releaseX = x;
  m_releaseY = y;
  FixVelocity();
  return true;
}

// Takes the fastest neighbouring pair, in pixels per millisecond. From x 100 to 132 over 16 ms
// gives a velocity of 2. On equal speeds the later pair wins.
void CPartsController::FixVelocity()
{
  m_velocityX = 0.0f;
  m_velocityY = 0.0f;
  float best = 0.0f;
  for (size_t i = 1; i < m_sampleCount; ++i) {
    const SSample& a = m_samples[i - 1];
    const SSample& b = m_samples[i];
    // A pair over a frame of no time has no speed; it is skipped.
    if (b.ms <= 0) continue;
    const float f = 1.0f / static_cast<float>(b.ms);
    // Widened before subtracting, since the difference of two 32-bit positions may not fit in 32
    // bits.
    const float vx = static_cast<float>(int64_t{b.x} - a.x) * f;
    const float vy = static_cast<float>(int64_t{b.y} - a.y) * f;
    const float s = vx * vx + vy * vy;
    if (!(s < best)) {
      m_velocityX = vx;
      m_velocityY = vy;
      best = s;
    }
  }
}

// The offset is worked out from the release point and the total time, so rounding does not build
// up. At velocity 2, 16 ms after release the factor is about 16.6 and the offset 33 pixels. It
// answers false when neither whole-pixel offset changed, which includes a frame of 0 ms.
bool CPartsController::InertiaStep(int32_t frameMs, int32_t pressX, int32_t pressY)
{
  const int32_t t0 = m_inertiaTime;
  const float f0 = InertiaFactor(t0);
  const int32_t t1 = AddSaturating(t0, std::max(frameMs, 0));
  m_inertiaTime = t1;
  const float f1 = InertiaFactor(t1);
  const int32_t dx1 = math::TruncateSaturating(m_velocityX * f1);
  const int32_t dy1 = math::TruncateSaturating(m_velocityY * f1);
  Raise(SSwipingEventArgs({pressX, pressY, AddSaturating(m_releaseX, dx1), AddSaturating(m_releaseY, dy1)}, true));
  return dx1 != math::TruncateSaturating(m_velocityX * f0) || dy1 != math::TruncateSaturating(m_velocityY * f0);
}

void CPartsController::EndSwipe()
{
  if (!m_swiping) return;
  Raise(SSwipeEndEventArgs());
  m_sampleCount = 0;
  m_releaseX = m_releaseY = 0;
  // -1 means no inertia; 0 would already count as running.
  m_inertiaTime = -1;
  m_swiping = false;
}

void CPartsController::UpdateKeys(const SInputFrame& frame)
{
  m_trigger.clear();
  m_up.clear();
  m_down.clear();
  m_press.clear();
  m_keys.Poll(frame, m_trigger, m_up, m_down, m_press);
  // Triggers go first and releases last, so a press is recorded before a release in the same frame
  // ends it.
  for (int32_t code : m_trigger) OnKeyTrigger(code);
  for (int32_t code : m_down) Raise(SKeyDownEventArgs(code));
  for (int32_t code : m_press) OnKeyPress(code);
  for (int32_t code : m_up) OnKeyUp(code, frame);
}

// Held keys take the normal release path, so a held left button over a clickable part still raises
// a click.
void CPartsController::ReleaseKeys(const SInputFrame& frame)
{
  std::vector<int32_t> held;
  m_keys.CollectPressed(held);
  for (int32_t code : held) OnKeyUp(code, frame);
}

void CPartsController::OnKeyTrigger(int32_t code)
{
  // Only the pressed look depends on hovering and the click setting; the trigger event goes out
  // either way.
  if (code == 1 && m_onCursor && m_part.GetModel().Data().click) {
    SetViewState(3);
    m_pressed = true;
  }
  Raise(SKeyTriggerEventArgs(code));
}

void CPartsController::OnKeyPress(int32_t code)
{
  const bool mouse = code == 1 || code == 2 || code == 4;
  // Mouse buttons repeat only while the cursor is on the part, other keys regardless of it.
  if (mouse && !m_onCursor) return;
  Raise(SKeyPressEventArgs(code));
}

void CPartsController::OnKeyUp(int32_t code, const SInputFrame& frame)
{
  const int32_t x = frame.x, y = frame.y;
  // A part that takes no clicks still reports the key release.
  if (!m_part.GetModel().Data().click) {
    Raise(SKeyUpEventArgs(code));
    return;
  }
  if (code == 1) {
    m_pressed = false;
    // Letting go outside the part cancels the press: the normal look returns and no click is
    // raised.
    if (!m_onCursor) {
      SetViewState(1);
    } else if (frame.positionValid) {
      Raise(SMouseClickEventArgs(x, y, 1));
      SetViewState(2);
      if (m_sounds) m_sounds->PlayClickSound();
      m_clickedThisFrame = true;
      m_doubleClick.OnClick(x, y);
    }
  } else if ((code == 2 || code == 4) && m_onCursor && frame.positionValid) {
    // These buttons raise a click only, with no change of look, sound or double click.
    Raise(SMouseClickEventArgs(x, y, code));
  }
  Raise(SKeyUpEventArgs(code));
}

}  // namespace parts::core
