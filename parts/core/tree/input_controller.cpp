/*
 * Turns each frame's raw input into focus, hover, click, drag, drop, swipe and key events for a
 * controller's parts. Update rebuilds m_list, bottom first, from the input part's own controller
 * (home) and the sorted parts, sends the global events, then settles the swipe before the pointer,
 * because a held swipe shuts pointer handling out. The drag source, drop target and swipe target
 * last between frames as references, an empty one standing for home. Update does nothing until
 * input is enabled, and EnableInput takes the buttons held at that moment as the starting state.
 */
#include "parts/core/tree/input_controller.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/common/sjis.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/z_sort.h"

namespace parts::core {

namespace {

constexpr int32_t kButtonCodes[3] = {1, 2, 4};

// Widened to 64 bits so that coordinates far apart cannot overflow. From (10, 10) to (13, 14) is 3
// + 4 = 7.
int64_t Manhattan(int32_t x, int32_t y, int32_t fromX, int32_t fromY)
{
  return std::llabs(int64_t{x} - fromX) + std::llabs(int64_t{y} - fromY);
}

bool PassesCursor(const CPartsController& c) { return c.GetPart().GetModel().Data().passCursor; }

}  // namespace

CGUIInputController::CGUIInputController(CGUIComponent& inputPart) : m_inputPart(inputPart), m_doubleClick(m_subject)
{
  m_inputPart.AddRef();
  for (int32_t type : {kMouseEnter, kMouseLeave}) m_subject.Mute(type);
  // This loop and the next run over ranges of the event enumeration, so a type added inside either
  // range is muted here too.
  for (int32_t type = kMouseOnCursor; type <= kDropLeave; ++type) m_subject.Mute(type);
  for (int32_t type = kFocus; type <= kSwipeEnd; ++type) m_subject.Mute(type);
  Reset();
  SetupInputPart();
}

CGUIInputController::~CGUIInputController() { m_inputPart.Release(); }

CPartsController* CGUIInputController::GetHomeController()
{
  if (CPartsController* home = m_home.Get()) return home;
  // The input part's view was replaced: its new view's controller takes over.
  CGUIView* view = m_inputPart.GetView();
  if (!view) return nullptr;
  std::vector<CPartsController*> controllers;
  view->GetControllers(controllers);
  if (controllers.empty() || !controllers.front()) return nullptr;
  CPartsController* home = controllers.front();
  m_home = home->GetRef();
  // Clicks that reach home are not reported, so a click on no other part leaves the clicked number
  // at 0.
  home->SetClickReport(false);
  home->SetCatchArea(m_inputPart.GetHost().GetClientWidth(), m_inputPart.GetHost().GetClientHeight());
  return home;
}

// The result is null only without a home controller. Update rules that out before the steps that
// use the result unchecked.
CPartsController* CGUIInputController::Resolve(const CPartsControllerRef& ref)
{
  CPartsController* c = ref.Get();
  return c ? c : GetHomeController();
}

bool CGUIInputController::IsHome(const CPartsControllerRef& ref) { return Resolve(ref) == GetHomeController(); }

// Home is stored as an empty reference, so a target does not cling to the old controller when the
// input part's view is replaced.
void CGUIInputController::SetTarget(CPartsControllerRef& ref, CPartsController* controller)
{
  if (controller && controller != GetHomeController())
    ref = controller->GetRef();
  else
    ref.Reset();
}

bool CGUIInputController::InList(const CPartsController* controller) const
{
  return std::find(m_list.begin(), m_list.end(), controller) != m_list.end();
}

void CGUIInputController::ClearState()
{
  m_dragSource.Reset();
  m_dropTarget.Reset();
  m_swipeTarget.Reset();
  m_lastX = m_lastY = 0;
  m_dragPressX = m_dragPressY = 0;
  m_swipePressX = m_swipePressY = 0;
  m_dragStartX = m_dragStartY = 0.0f;
  m_waitingRightRelease = false;
  m_dragStarted = false;
  m_doubleClick.Reset();
}

void CGUIInputController::Reset()
{
  ClearState();
  m_enabled = false;
  m_clickedPart = 0;
  const int32_t width =
      m_inputPart.GetHost().GetDefinitionInt(common::SJIS("Ｅ＿スワイプ開始幅"), kDefaultSwipeStartWidth);
  // With a width of 0 every press would count as moved far enough, as a distance of 0 already
  // reaches it.
  m_swipeStartWidth = width > 0 ? width : kDefaultSwipeStartWidth;
}

void CGUIInputController::SetupInputPart()
{
  m_inputPart.SetType(14, 1);
  // Emptied so that GetHomeController below adopts the current view's controller and sets its
  // catch area again.
  m_home.Reset();
  CGUIModel& model = m_inputPart.GetModel();
  model.Set(&SModelData::z, 0);
  model.Set(&SModelData::click, true);
  if (CGUIView* view = m_inputPart.GetView()) view->SetSpriteType(21, 1);
  GetHomeController();
  IPartsHost& host = m_inputPart.GetHost();
  m_inputPart.Update(0, false, SDrawState(host.GetBaseWidth(), host.GetBaseHeight()), 0.0f, 0.0f);
  m_dragSource.Reset();
  m_dropTarget.Reset();
}

void CGUIInputController::EnableInput(const SInputFrame& now)
{
  if (m_enabled) return;
  m_enabled = true;
  ClearState();
  // A button held now is no press in the next frame, yet its release still sends a click event.
  for (int i = 0; i < 3; ++i) m_buttons[i] = now.IsKeyDown(kButtonCodes[i]);
}

void CGUIInputController::DisableInput()
{
  // Listeners that saw a key go down get its key-up before input stops.
  ReleaseKeys();
  for (bool& b : m_buttons) b = false;
  m_enabled = false;
  ClearState();
}

void CGUIInputController::ReleaseKeys()
{
  std::vector<int32_t> held;
  m_keys.CollectPressed(held);
  for (int32_t code : held) m_subject.Notify(SKeyUpEventArgs(code));
}

void CGUIInputController::ReleaseCapture()
{
  if (IsHome(m_swipeTarget)) return;
  if (CPartsController* target = m_swipeTarget.Get()) target->EndSwipe();
  m_swipeTarget.Reset();
}

// Walks the list from the top and gives each controller but the excluded one exactly one of the
// two calls. Hits go on down until a controller that does not pass the cursor, or one with inertia
// running; all below it miss, even under the point. With home, A and B from the bottom, all under
// the point and only B passing the cursor, B and A are hit and home misses.
template <class Hit, class Miss>
void CGUIInputController::HitWalk(int32_t x, int32_t y, Hit&& hit, Miss&& miss, const CPartsController* excluded)
{
  bool blocked = false;
  for (size_t i = m_list.size(); i-- > 0;) {
    CPartsController* c = m_list[i];
    if (c == excluded) continue;
    if (!blocked && c->HitTest(x, y)) {
      hit(*c);
      if (c->IsInertiaRunning() || !PassesCursor(*c)) blocked = true;
    } else {
      miss(*c);
    }
  }
}

CPartsController* CGUIInputController::PressSearch(int32_t x, int32_t y)
{
  for (size_t i = m_list.size(); i-- > 0;) {
    CPartsController* c = m_list[i];
    const SModelData& d = c->GetPart().GetModel().Data();
    // A part that neither takes clicks nor stops the cursor lets the press fall through, unless
    // its inertia is running. One without click that stops the cursor still takes the press.
    if (!d.click && d.passCursor && !c->IsInertiaRunning()) continue;
    if (c->HitTest(x, y)) return c;
  }
  return nullptr;
}

void CGUIInputController::UpdateKeys(const SInputFrame& frame)
{
  m_trigger.clear();
  m_up.clear();
  m_down.clear();
  m_press.clear();
  m_keys.Poll(frame, m_trigger, m_up, m_down, m_press);
  for (int32_t code : m_trigger) m_subject.Notify(SKeyTriggerEventArgs(code));
  for (int32_t code : m_down) m_subject.Notify(SKeyDownEventArgs(code));
  for (int32_t code : m_press) m_subject.Notify(SKeyPressEventArgs(code));
  for (int32_t code : m_up) m_subject.Notify(SKeyUpEventArgs(code));
}

void CGUIInputController::Update(int32_t elapsedMs, const std::vector<CZSortData*>& parts, const SInputFrame& frame)
{
  if (!m_enabled) return;
  CPartsController* home = GetHomeController();
  if (!home) return;

  // 1-2. This frame's controllers, bottom first; targets whose part left fall back home.
  m_list.clear();
  m_list.push_back(home);
  for (const CZSortData* z : parts)
    if (CGUIView* view = z->GetPart()->GetView()) view->GetControllers(m_list);
  std::erase(m_list, nullptr);
  // A controller that still exists but is not in this frame's list loses its role too.
  for (CPartsControllerRef* ref : {&m_dragSource, &m_dropTarget, &m_swipeTarget})
    if (CPartsController* c = ref->Get(); !c || !InList(c)) ref->Reset();

  // 3-4. Time, then the global key events.
  for (CPartsController* c : m_list) c->AddFrameTime(elapsedMs);
  m_doubleClick.AddTime(elapsedMs);
  m_keys.AddTime(elapsedMs);
  UpdateKeys(frame);

  // 5-8. Cursor, buttons, wheel and the global mouse events.
  m_clickedPart = 0;
  const bool valid = frame.positionValid;
  // Without a valid position the last one stands in, so nothing counts as moved.
  const int32_t x = valid ? frame.x : m_lastX;
  const int32_t y = valid ? frame.y : m_lastY;
  const bool moved = x != m_lastX || y != m_lastY;
  bool held[3], pressed[3], released[3];
  for (int i = 0; i < 3; ++i) {
    held[i] = frame.IsKeyDown(kButtonCodes[i]);
    pressed[i] = !m_buttons[i] && held[i];
    released[i] = m_buttons[i] && !held[i];
    m_buttons[i] = held[i];
  }
  const bool wheel = frame.wheelForward != 0 || frame.wheelBackward != 0;
  if (wheel) m_subject.Notify(SMouseWheelEventArgs(frame.wheelForward, frame.wheelBackward));
  if (valid) {
    if (moved) m_subject.Notify(SMouseMoveEventArgs(x, y));
    if (released[0]) {
      m_subject.Notify(SMouseClickEventArgs(x, y, 1));
      m_doubleClick.OnClick(x, y);
    }
    if (released[1]) m_subject.Notify(SMouseClickEventArgs(x, y, 2));
    if (released[2]) m_subject.Notify(SMouseClickEventArgs(x, y, 4));
  }

  // 9-13. Focus, drag cancel, swipe and the pointer.
  CPartsController* focused = home;
  for (CPartsController* c : m_list)
    if (c->IsFocused()) {
      focused = c;
      break;
    }
  CPartsController* target = focused;
  // CancelDrag sets m_waitingRightRelease, and the right button is held in this same frame, so the
  // next line keeps the flag and UpdatePointer is skipped until that button is up.
  if (pressed[1] && !IsHome(m_dragSource)) CancelDrag(frame);
  if (!held[1]) m_waitingRightRelease = false;
  if (UpdateSwipe(elapsedMs, x, y, held[0], moved, frame)) {
    CPartsController* swipe = Resolve(m_swipeTarget);
    if (!swipe->IsFocused()) {
      focused->KillFocus();
      swipe->SetFocus();
      target = swipe;
    }
  }
  // Looked up again, as UpdateSwipe may have chosen or dropped the target. Inertia does not shut
  // out the pointer, so a press can end a swipe that is running out.
  CPartsController* swipe = Resolve(m_swipeTarget);
  const bool swipeHeld = swipe != home && swipe->IsSwiping() && !swipe->IsInertiaRunning();
  if (!m_waitingRightRelease && !swipeHeld) {
    if (valid) {
      target = UpdatePointer(x, y, focused, pressed[0] || pressed[1] || pressed[2], pressed[0], held[0], moved, frame);
    } else {
      CPartsController* source = Resolve(m_dragSource);
      // The drag is only paused: both references stay, so it goes on or ends once the position is
      // valid again.
      Resolve(m_dropTarget)->DropLeave(source, frame);
      if (source == target) target->OnLeave(frame);
    }
  }

  // 14-16. The key target's keys and wheel; the old focus lets its keys go.
  target->UpdateKeys(frame);
  if (wheel) target->GetSubject().Notify(SMouseWheelEventArgs(frame.wheelForward, frame.wheelBackward));
  if (focused != target) focused->ReleaseKeys(frame);

  // 17-18. Last position and the clicked part.
  if (valid && m_validLast) {
    m_lastX = x;
    m_lastY = y;
  }
  m_validLast = valid;
  CPartsController* clicked = home;
  for (CPartsController* c : m_list)
    if (c->IsClickedThisFrame()) {
      clicked = c;
      break;
    }
  // The lowest clicked controller wins; home sits at the bottom with its report off, so its own
  // click gives 0.
  m_clickedPart = clicked->GetClickReport() ? clicked->GetDraggedNumber() : 0;
}

CPartsController* CGUIInputController::UpdatePointer(int32_t x, int32_t y, CPartsController* focused, bool anyPressed,
                                                     bool leftPressed, bool leftHeld, bool moved,
                                                     const SInputFrame& frame)
{
  CPartsController* home = GetHomeController();
  CPartsController* target = focused;
  if (anyPressed) {
    // A press of any button can move the focus, but only the left one sets up a new drag.
    m_dragSource.Reset();
    if (CPartsController* pressed = PressSearch(x, y)) {
      if (leftPressed) {
        SetTarget(m_dragSource, pressed);
        m_dragStartX = pressed->GetPart().GetModel().Data().x;
        m_dragStartY = pressed->GetPart().GetModel().Data().y;
        m_dragPressX = x;
        m_dragPressY = y;
      }
      target = pressed;
      if (!IsHome(m_swipeTarget)) {
        Resolve(m_swipeTarget)->EndSwipe();
        m_swipeTarget.Reset();
      }
    } else {
      target = home;
    }
    if (focused != target) {
      focused->KillFocus();
      target->SetFocus();
    }
  } else if (!leftHeld) {
    // Runs in every frame without a press and with the left button up, not just at the release;
    // after the first such frame both ends resolve to home.
    EndDrag(x, y, frame);
    m_dragStarted = false;
  }

  // Swipe candidate: the lowest part of the unblocked chain that has a swipe mode.
  if (leftPressed) {
    CPartsController* candidate = nullptr;
    HitWalk(
        x, y,
        [&](CPartsController& c) {
          if (c.GetSwipeMode() != 0) candidate = &c;
        },
        [](CPartsController&) {}, nullptr);
    if (candidate && candidate != Resolve(m_swipeTarget)) {
      if (!IsHome(m_swipeTarget)) {
        Resolve(m_swipeTarget)->EndSwipe();
        m_swipeTarget.Reset();
      }
      if (candidate->GetSwipeMode() != 4) {
        SetTarget(m_swipeTarget, candidate);
        m_swipePressX = x;
        m_swipePressY = y;
      }
    }
  } else if (!leftHeld && !Resolve(m_swipeTarget)->IsSwiping()) {
    // A candidate whose press ended before a swipe began is forgotten.
    m_swipeTarget.Reset();
  }

  // Stays set until the left button is up or the drag is cancelled, so moving back does not stop
  // it. With a width of 8, a press at (100, 100) starts the drag at (105, 103), as 5 + 3 = 8.
  if (!m_dragStarted && leftHeld) m_dragStarted = Manhattan(x, y, m_dragPressX, m_dragPressY) >= m_swipeStartWidth;

  CPartsController* source = Resolve(m_dragSource);
  if (source != home && source == target && moved && m_dragStarted) {
    // The position is counted from the press, not from the last frame: a part at 50 pressed at 100
    // stands at 80 with the cursor at 130. Without the drag flag the part stays put, but Drag and
    // the drop search still run.
    if (source->GetPart().GetModel().Data().drag)
      source->SetPosition(m_dragStartX + static_cast<float>(int64_t{x} - m_dragPressX),
                          m_dragStartY + static_cast<float>(int64_t{y} - m_dragPressY));
    source->Drag(m_dragPressX, m_dragPressY, x, y);
    m_dropTarget.Reset();
    // The source is left out, since it lies under the cursor and could block the parts below from
    // taking the drop.
    HitWalk(
        x, y,
        [&](CPartsController& c) {
          c.DropOver(source, x, y, frame);
          // The lowest part of the chain takes the drop; the catcher only when no part did.
          if (&c != home || m_dropTarget.Get() == nullptr) SetTarget(m_dropTarget, &c);
        },
        [&](CPartsController& c) { c.DropLeave(source, frame); }, source);
  }

  HitWalk(
      x, y, [&](CPartsController& c) { c.OnCursor(frame); }, [&](CPartsController& c) { c.OnLeave(frame); }, nullptr);
  return target;
}

void CGUIInputController::EndDrag(int32_t x, int32_t y, const SInputFrame& frame)
{
  CPartsController* source = Resolve(m_dragSource);
  CPartsController* drop = Resolve(m_dropTarget);
  drop->Drop(source, x, y);
  drop->DropLeave(source, frame);
  source->EndDrag();
  m_dragSource.Reset();
  m_dropTarget.Reset();
}

void CGUIInputController::CancelDrag(const SInputFrame& frame)
{
  CPartsController* source = Resolve(m_dragSource);
  if (source->GetPart().GetModel().Data().drag) source->SetPosition(m_dragStartX, m_dragStartY);
  // The source, back at its start, is told of a drag with no travel. The target gets a leave but
  // no drop, and the press position is zeroed only after this use.
  source->Drag(m_dragPressX, m_dragPressY, m_dragPressX, m_dragPressY);
  source->EndDrag();
  Resolve(m_dropTarget)->DropLeave(source, frame);
  m_dragSource.Reset();
  m_dropTarget.Reset();
  m_dragPressX = m_dragPressY = 0;
  m_dragStartX = m_dragStartY = 0.0f;
  m_dragStarted = false;
  m_waitingRightRelease = true;
}

bool CGUIInputController::UpdateSwipe(int32_t elapsedMs, int32_t x, int32_t y, bool leftHeld, bool moved,
                                      const SInputFrame& frame)
{
  if (IsHome(m_swipeTarget)) return false;
  if (!Resolve(m_swipeTarget)->IsSwiping()) {
    if (Manhattan(x, y, m_swipePressX, m_swipePressY) < m_swipeStartWidth) return false;
    // A tie counts as vertical, as with a travel of 5 across and -5 down.
    const bool vertical = std::llabs(int64_t{y} - m_swipePressY) >= std::llabs(int64_t{x} - m_swipePressX);
    // The press chose a candidate before the direction was known; now the lowest part whose mode
    // fits replaces it. Mode 2 takes vertical travel only, mode 3 horizontal only, other nonzero
    // modes either.
    m_swipeTarget.Reset();
    HitWalk(
        x, y,
        [&](CPartsController& c) {
          const int32_t m = c.GetSwipeMode();
          if (m != 0 && !(m == 2 && !vertical) && !(m == 3 && vertical)) SetTarget(m_swipeTarget, &c);
        },
        [](CPartsController&) {}, nullptr);
    if (IsHome(m_swipeTarget)) return false;
  }
  CPartsController* swipe = Resolve(m_swipeTarget);
  if (!swipe->ProcessSwipe(elapsedMs, m_dragPressX, m_dragPressY, x, y, leftHeld, moved)) {
    swipe->EndSwipe();
    m_swipeTarget.Reset();
    return false;
  }
  // While a swipe is held every other part loses its hover.
  if (!swipe->IsFocused() && swipe->IsSwiping() && !swipe->IsInertiaRunning())
    for (size_t i = m_list.size(); i-- > 0;)
      if (m_list[i] != swipe) m_list[i]->OnLeave(frame);
  return true;
}

void CGUIInputController::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteBool(m_enabled);
  out.WriteBool(m_validLast);
  out.WriteInt(m_lastX);
  out.WriteInt(m_lastY);
}

// The record: docs/save-format.md, "Input state".
bool CGUIInputController::Load(fileimage::CFileImageAnalyser& in)
{
  // Reset clears m_enabled and the last position, so it has to come before the reads that fill
  // them.
  Reset();
  return in.ReadBool(m_enabled) && in.ReadBool(m_validLast) && in.ReadInt(m_lastX) && in.ReadInt(m_lastY);
}

}  // namespace parts::core
