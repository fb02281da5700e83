#include "platform/window/window.h"
#include "platform/window/gl_driver.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/input/event_feed.h"
#include "platform/input/key_table.h"
#include "platform/input/text_input.h"
#include "platform/text/encoding.h"
#include "platform/window/window_loss.h"

namespace platform::window {
namespace {

std::map<uint32_t, Window*>& Windows()
{
  static std::map<uint32_t, Window*> windows;
  return windows;
}

// Guards the queue and the timers: PostMessage may come from any thread.
std::recursive_mutex& QueueLock()
{
  static std::recursive_mutex lock;
  return lock;
}

// A queued message, and the key or button event it came from. The event's change of the
// key state waits until the message is taken from the queue, so that a program reading
// the state after each message it pumps sees a press and its release apart, even when the
// window system delivered both at once (a quick click or tap). An entry without a window
// and message id 0 carries only a state change (a key without a virtual key, a side
// button) and is passed over.
struct Queued {
  Message message;
  std::optional<SDL_Event> input;
};

std::deque<Queued>& Queue()
{
  static std::deque<Queued> queue;
  return queue;
}

struct Timer {
  Window* window;
  uintptr_t id;
  std::chrono::milliseconds period;
  std::chrono::steady_clock::time_point due;
};

std::vector<Timer>& Timers()
{
  static std::vector<Timer> timers;
  return timers;
}

void RemoveTimers(Window* w)
{
  std::lock_guard<std::recursive_mutex> guard(QueueLock());
  std::vector<Timer>& t = Timers();
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.window == w; }), t.end());
}

// Queues kMsgTimer for every timer that is due.
void FireTimers()
{
  std::lock_guard<std::recursive_mutex> guard(QueueLock());
  auto now = std::chrono::steady_clock::now();
  for (Timer& t : Timers()) {
    if (t.due <= now) {
      Queue().push_back({Message{t.window, kMsgTimer, t.id, 0}, std::nullopt});
      t.due = now + t.period;
    }
  }
}

// Milliseconds until the next timer is due; -1 without timers.
int UntilNextTimer()
{
  std::lock_guard<std::recursive_mutex> guard(QueueLock());
  if (Timers().empty()) return -1;
  auto now = std::chrono::steady_clock::now();
  auto next = Timers().front().due;
  for (const Timer& t : Timers()) next = std::min(next, t.due);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
  return ms < 0 ? 0 : static_cast<int>(ms);
}

Window* Find(uint32_t nativeId)
{
  auto it = Windows().find(nativeId);
  return it == Windows().end() ? nullptr : it->second;
}

// Keys are named by their place on the keyboard (platform/input's key table); an event
// made without a scancode is placed by its key code.
uint32_t VirtualKey(const SDL_Keysym& key)
{
  SDL_Scancode code = key.scancode != SDL_SCANCODE_UNKNOWN ? key.scancode : SDL_GetScancodeFromKey(key.sym);
  return input::VirtualKeyOfScancode(code);
}

void Push(Window* w, uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0)
{
  std::lock_guard<std::recursive_mutex> guard(QueueLock());
  Queue().push_back({Message{w, id, wParam, lParam}, std::nullopt});
}

// A message whose event changes the key state when the message is taken; without a
// window or message the entry carries the state change alone.
void PushInput(const SDL_Event& e, Window* w = nullptr, uint32_t id = 0, uintptr_t wParam = 0, intptr_t lParam = 0)
{
  std::lock_guard<std::recursive_mutex> guard(QueueLock());
  Queue().push_back({Message{w, id, wParam, lParam}, e});
}

// The event type that stands for a window destroyed from outside, for tests.
uint32_t LostEventType()
{
  static const uint32_t type = SDL_RegisterEvents(1);
  return type;
}

// X windows known to be gone: requests on them (a destruction among them) keep failing.
std::vector<uint64_t>& LostXWindows()
{
  static std::vector<uint64_t> lost;
  return lost;
}

bool OnXWindowLost(uint64_t xWindow)
{
  if (xWindow == 0) return false;
  if (std::find(LostXWindows().begin(), LostXWindows().end(), xWindow) != LostXWindows().end()) return true;
  for (auto& [id, w] : Windows()) {
    if (w->XWindow() == xWindow) {
      w->MarkLost();
      return true;
    }
  }
  return false;
}

// Turns one SDL event into the messages Windows would have sent.
void Translate(const SDL_Event& e)
{
  if (const uint64_t gone = DestroyedXWindow(e)) {
    OnXWindowLost(gone);
    return;
  }
  if (e.type == LostEventType() && e.type != uint32_t(-1)) {
    if (Window* w = Find(e.user.windowID)) w->MarkLost();
    return;
  }
  switch (e.type) {
  case SDL_WINDOWEVENT: {
    Window* w = Find(e.window.windowID);
    if (!w) return;
    switch (e.window.event) {
    case SDL_WINDOWEVENT_CLOSE: Push(w, kMsgClose); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: Push(w, kMsgSize, 0, MakeLParam(e.window.data1, e.window.data2)); break;
    case SDL_WINDOWEVENT_MOVED: Push(w, kMsgMove, 0, MakeLParam(e.window.data1, e.window.data2)); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      Push(w, kMsgActivate, 1);
      Push(w, kMsgFocusGained);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Push(w, kMsgActivate, 0);
      Push(w, kMsgFocusLost);
      break;
    case SDL_WINDOWEVENT_EXPOSED: Push(w, kMsgPaint); break;
    case SDL_WINDOWEVENT_SHOWN: Push(w, kMsgShowWindow, 1); break;
    case SDL_WINDOWEVENT_HIDDEN: Push(w, kMsgShowWindow, 0); break;
    // The maximise box is the one system command the desktop gives us.
    case SDL_WINDOWEVENT_MAXIMIZED: Push(w, kMsgSystemCommand, SC_MAXIMIZE); break;
    default: break;
    }
    return;
  }
  case SDL_KEYDOWN:
  case SDL_KEYUP: {
    Window* w = Find(e.key.windowID);
    uint32_t vk = VirtualKey(e.key.keysym);
    if (!w || vk == 0) {
      PushInput(e);
      return;
    }
    // lParam bit 29: Alt is down (then the "system" key messages are used, as on
    // Windows); bit 30: the key was already down (auto-repeat); bit 31: released.
    bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    intptr_t l = 1 | (e.key.repeat ? (1 << 30) : 0) | (alt ? (1 << 29) : 0);
    if (e.type == SDL_KEYUP) l |= static_cast<intptr_t>(0xC0000000u);
    bool down = e.type == SDL_KEYDOWN;
    uint32_t id = alt ? (down ? kMsgSystemKeyDown : kMsgSystemKeyUp) : (down ? kMsgKeyDown : kMsgKeyUp);
    PushInput(e, w, id, vk, l);
    return;
  }
  case SDL_TEXTINPUT: {
    // Typed text arrives as code page 932 bytes, one kMsgChar each; text the input method
    // commits ends its composition.
    if (Window* w = Find(e.text.windowID)) {
      for (char c : text::Utf8ToCp932(e.text.text)) Push(w, kMsgChar, static_cast<uint8_t>(c));
      if (input::IsComposing()) {
        input::SetComposition("", 0);
        Push(w, kMsgCompositionEnd);
      }
    }
    return;
  }
  case SDL_TEXTEDITING: {
    Window* w = Find(e.edit.windowID);
    if (!w) return;
    const bool was = input::IsComposing();
    input::SetComposition(e.edit.text, e.edit.start);
    const bool now = input::IsComposing();
    if (now && !was) Push(w, kMsgCompositionStart);
    if (now) Push(w, kMsgComposition);
    if (was && !now) Push(w, kMsgCompositionEnd);
    return;
  }
  case SDL_MOUSEMOTION: {
    if (Window* w = Find(e.motion.windowID)) {
      Push(w, kMsgMouseMove, 0, MakeLParam(e.motion.x, e.motion.y));
    }
    return;
  }
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP: {
    Window* w = Find(e.button.windowID);
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    uint32_t id = 0;
    if (e.button.button == SDL_BUTTON_LEFT) id = down ? kMsgLeftButtonDown : kMsgLeftButtonUp;
    if (e.button.button == SDL_BUTTON_RIGHT) id = down ? kMsgRightButtonDown : kMsgRightButtonUp;
    if (e.button.button == SDL_BUTTON_MIDDLE) id = down ? kMsgMiddleButtonDown : kMsgMiddleButtonUp;
    if (w && id) {
      PushInput(e, w, id, 0, MakeLParam(e.button.x, e.button.y));
    } else {
      PushInput(e);
    }
    return;
  }
  case SDL_MOUSEWHEEL: {
    if (Window* w = Find(e.wheel.windowID)) {
      int delta = e.wheel.y * 120;
      Push(w, kMsgMouseWheel, static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16);
    }
    return;
  }
  default: return;
  }
}

void Drain()
{
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e);
}

}  // namespace

intptr_t DefaultWindowProc(Window& window, const Message& message)
{
  switch (message.id) {
  case kMsgFrameCreate: return 1;
  case kMsgClose:
  case kMsgNativeGone: window.Destroy(); return 0;
  default: return 0;
  }
}

Window::~Window() { Destroy(); }

bool Window::Create(const Params& params, IWindowCallback* callback)
{
  Destroy();
  Uint32 flags = params.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (params.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (params.opengl) flags |= SDL_WINDOW_OPENGL;
  std::string title = text::Cp932ToUtf8(params.title);
  SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, params.width,
                                   params.height, flags);
  if (!w) return false;
  if (params.opengl) KeepGlDriverLoaded();
  m_native = w;
  m_nativeId = SDL_GetWindowID(w);
  m_xWindow = XWindowOf(w);
  m_lost = false;
  WatchForWindowLoss(OnXWindowLost);
  m_callback = callback;
  Windows()[m_nativeId] = this;
  if (Send(kMsgFrameCreate) == 0 || Send(kMsgCreate) == -1) {
    Destroy();
    return false;
  }
  return true;
}

void Window::Destroy()
{
  if (!m_native) return;
  // The object counts as destroyed before the last two messages, so a callback that
  // destroys the window again from kMsgDestroy changes nothing, and no event reaches it.
  auto* native = static_cast<SDL_Window*>(std::exchange(m_native, nullptr));
  Windows().erase(std::exchange(m_nativeId, 0));
  Send(kMsgDestroy);
  Send(kMsgFrameDestroy);
  m_callback = nullptr;
  RemoveTimers(this);
  std::lock_guard<std::recursive_mutex> guard(QueueLock());
  std::deque<Queued>& q = Queue();
  for (auto it = q.begin(); it != q.end();) {
    if (it->message.window != this) {
      ++it;
      continue;
    }
    // A release that was on its way must not leave its key held.
    if (it->input) input::ObserveEvent(*it->input);
    it = q.erase(it);
  }
  SDL_DestroyWindow(native);
}

void Window::MarkLost()
{
  if (m_lost || !m_native) return;
  m_lost = true;
  if (m_xWindow) LostXWindows().push_back(m_xWindow);
  Push(this, kMsgNativeGone);
}

intptr_t Window::Send(uint32_t id, uintptr_t wParam, intptr_t lParam)
{
  Message m{this, id, wParam, lParam};
  if (m_callback) return m_callback->WindowProc(*this, m);
  return DefaultWindowProc(*this, m);
}

void Window::SetTitle(const std::string& cp932Title)
{
  if (m_native) SDL_SetWindowTitle(static_cast<SDL_Window*>(m_native), text::Cp932ToUtf8(cp932Title).c_str());
}

void Window::Show(bool visible)
{
  if (!m_native) return;
  if (visible) {
    SDL_ShowWindow(static_cast<SDL_Window*>(m_native));
  } else {
    SDL_HideWindow(static_cast<SDL_Window*>(m_native));
  }
}

bool Window::GetClientSize(int& width, int& height) const
{
  if (!m_native) return false;
  SDL_GetWindowSize(static_cast<SDL_Window*>(m_native), &width, &height);
  return true;
}

bool PeekMessage(Message& out)
{
  std::lock_guard<std::recursive_mutex> guard(QueueLock());
  for (;;) {
    if (Queue().empty()) Drain();
    if (Queue().empty()) FireTimers();
    if (Queue().empty()) return false;
    Queued next = Queue().front();
    Queue().pop_front();
    if (next.input) input::ObserveEvent(*next.input);
    if (next.message.id == 0 && next.message.window == nullptr && next.input) continue;
    out = next.message;
    return true;
  }
}

bool HasWaitingMessage()
{
  {
    std::lock_guard<std::recursive_mutex> guard(QueueLock());
    if (!Queue().empty()) return true;
  }
  return SDL_WasInit(SDL_INIT_EVENTS) && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

bool WaitMessage(Message& out, int timeoutMs)
{
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (PeekMessage(out)) return true;
    int left = -1;
    if (timeoutMs >= 0) {
      auto spent =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
      left = timeoutMs - static_cast<int>(spent);
      if (left <= 0) return false;
    }
    int timer = UntilNextTimer();
    if (timer >= 0 && (left < 0 || timer < left)) left = timer;
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
      if (left < 0) return false;  // nothing could ever arrive
      SDL_Delay(static_cast<Uint32>(left));
      continue;
    }
    SDL_Event e;
    bool got = left < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, std::max(left, 1));
    if (got) Translate(e);
  }
}

intptr_t DispatchMessage(const Message& message)
{
  if (!message.window || !message.window->IsCreated()) return 0;
  return message.window->Send(message.id, message.wParam, message.lParam);
}

void PostMessage(Window* window, uint32_t id, uintptr_t wParam, intptr_t lParam)
{
  Push(window, id, wParam, lParam);
  // Wakes a pump waiting for window-system events; the event itself carries nothing.
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
  }
}

void PostQuitMessage(int exitCode) { Push(nullptr, kMsgQuit, static_cast<uintptr_t>(static_cast<intptr_t>(exitCode))); }

bool SetTimer(Window* window, uintptr_t id, uint32_t periodMs)
{
  if (!window || !window->IsCreated()) return false;
  std::lock_guard<std::recursive_mutex> guard(QueueLock());
  KillTimer(window, id);
  auto period = std::chrono::milliseconds(std::max<uint32_t>(periodMs, 1));
  Timers().push_back(Timer{window, id, period, std::chrono::steady_clock::now() + period});
  return true;
}

bool KillTimer(Window* window, uintptr_t id)
{
  std::lock_guard<std::recursive_mutex> guard(QueueLock());
  std::vector<Timer>& t = Timers();
  auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.window == window && x.id == id; });
  if (it == t.end()) return false;
  t.erase(it);
  return true;
}

uint32_t GetKeyModifiers()
{
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
  SDL_Keymod m = SDL_GetModState();
  return ((m & KMOD_SHIFT) ? kModShift : 0) | ((m & KMOD_CTRL) ? kModControl : 0) | ((m & KMOD_ALT) ? kModAlt : 0);
}

bool InjectKey(const Window& window, uint32_t virtualKey, bool down, uint32_t modifiers)
{
  if (!SDL_WasInit(SDL_INIT_EVENTS) || !window.IsCreated()) return false;
  const int scancode = input::ScancodeOfVirtualKey(virtualKey);
  if (scancode == 0) return false;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = window.NativeId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
  e.key.keysym.mod =
      static_cast<Uint16>(((modifiers & kModShift) ? KMOD_LSHIFT : 0) | ((modifiers & kModControl) ? KMOD_LCTRL : 0) |
                          ((modifiers & kModAlt) ? KMOD_LALT : 0));
  return SDL_PushEvent(&e) == 1;
}

bool InjectText(const Window& window, const std::string& utf8)
{
  if (!SDL_WasInit(SDL_INIT_EVENTS) || !window.IsCreated()) return false;
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = window.NativeId();
  SDL_strlcpy(e.text.text, utf8.c_str(), sizeof e.text.text);
  return SDL_PushEvent(&e) == 1;
}

bool InjectTextEditing(const Window& window, const std::string& utf8, int cursor)
{
  if (!SDL_WasInit(SDL_INIT_EVENTS) || !window.IsCreated()) return false;
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  e.edit.windowID = window.NativeId();
  SDL_strlcpy(e.edit.text, utf8.c_str(), sizeof e.edit.text);
  e.edit.start = cursor;
  return SDL_PushEvent(&e) == 1;
}

bool InjectMouseButton(const Window& window, int button, bool down, int x, int y)
{
  if (!SDL_WasInit(SDL_INIT_EVENTS) || !window.IsCreated() || button < 1 || button > 3) return false;
  static const Uint8 kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = window.NativeId();
  e.button.button = kButtons[button - 1];
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return SDL_PushEvent(&e) == 1;
}

bool InjectMouseWheel(const Window& window, int notches)
{
  if (!SDL_WasInit(SDL_INIT_EVENTS) || !window.IsCreated()) return false;
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = window.NativeId();
  e.wheel.y = notches;
  return SDL_PushEvent(&e) == 1;
}

bool InjectNativeEvent(const Window& window, NativeEvent event, int data1, int data2)
{
  if (!SDL_WasInit(SDL_INIT_EVENTS) || !window.IsCreated()) return false;
  SDL_Event e{};
  if (event == NativeEvent::Destroyed) {
    e.type = LostEventType();
    e.user.windowID = window.NativeId();
    return e.type != uint32_t(-1) && SDL_PushEvent(&e) == 1;
  }
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window.NativeId();
  e.window.data1 = data1;
  e.window.data2 = data2;
  switch (event) {
  case NativeEvent::CloseRequest: e.window.event = SDL_WINDOWEVENT_CLOSE; break;
  case NativeEvent::Resized: e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED; break;
  case NativeEvent::FocusGained: e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
  case NativeEvent::FocusLost: e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
  case NativeEvent::Exposed: e.window.event = SDL_WINDOWEVENT_EXPOSED; break;
  case NativeEvent::Maximized: e.window.event = SDL_WINDOWEVENT_MAXIMIZED; break;
  case NativeEvent::Destroyed: break;
  }
  return SDL_PushEvent(&e) == 1;
}

}  // namespace platform::window
