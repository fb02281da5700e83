#pragma once
// A top-level window and the message queue that feeds it.
//
// The window's callback sees every message from kMsgFrameCreate (during Create) to
// kMsgFrameDestroy (during Destroy). A window without a callback, and any message its callback
// passes on to DefaultWindowProc, gets the default handling: kMsgFrameCreate succeeds and
// kMsgClose destroys the window. Messages are delivered on the thread that pumps the queue.
#include <cstdint>
#include <string>

#include "platform/window/messages.h"

namespace platform::window {

class IWindowCallback {
public:
  virtual ~IWindowCallback() = default;
  // Returning 0 for kMsgFrameCreate or -1 for kMsgCreate aborts the creation.
  virtual intptr_t WindowProc(Window& window, const Message& message) = 0;
};

intptr_t DefaultWindowProc(Window& window, const Message& message);

class Window {
public:
  struct Params {
    std::string title;  // code page 932
    int width = 640;
    int height = 480;
    bool visible = false;
    bool resizable = false;
    bool opengl = false;  // the renderer draws into it through a GL context of its own
  };

  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  // Destroys an earlier window of this object first. Not owned: the callback must outlive
  // the window.
  bool Create(const Params& params, IWindowCallback* callback);
  void Destroy();
  bool IsCreated() const { return m_native != nullptr; }

  // Delivers a message at once, to the callback or to the default handling.
  intptr_t Send(uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0);

  void SetTitle(const std::string& cp932Title);
  void Show(bool visible);
  bool GetClientSize(int& width, int& height) const;
  // The SDL window, for other parts of the platform layer; null while not created.
  void* NativeHandle() const { return m_native; }
  uint32_t NativeId() const { return m_nativeId; }
  // Whether the window system destroyed the window from outside (kMsgNativeGone was sent).
  bool IsLost() const { return m_lost; }
  uint64_t XWindow() const { return m_xWindow; }
  // Marks the window lost and queues kMsgNativeGone, once.
  void MarkLost();

private:
  void* m_native = nullptr;
  uint32_t m_nativeId = 0;
  uint64_t m_xWindow = 0;  // the X11 window, 0 off X11
  bool m_lost = false;
  IWindowCallback* m_callback = nullptr;
};

// The queue: posted messages and the window system's events turned into messages. It is
// pumped on the thread that created the windows; PostMessage may be called from any thread.
// False when nothing is waiting.
bool PeekMessage(Message& out);
// Whether a message waits: a posted one, or a window-system event already taken in. Cheap:
// it fetches nothing from the window system and fires no timers (PeekMessage does both).
bool HasWaitingMessage();
// Waits up to `timeoutMs` (negative: for ever) for a message; false on a timeout.
bool WaitMessage(Message& out, int timeoutMs);
intptr_t DispatchMessage(const Message& message);
void PostMessage(Window* window, uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0);
// Queues kMsgQuit (no window) with the exit code in wParam.
void PostQuitMessage(int exitCode);

// Window timers: kMsgTimer with wParam = id reaches the window every period, generated when
// the queue is otherwise empty (one message however many periods were missed). Setting a
// running id restarts it; a window's timers end with the window.
bool SetTimer(Window* window, uintptr_t id, uint32_t periodMs);
bool KillTimer(Window* window, uintptr_t id);

// The modifier keys held now (kMod* bits).
inline constexpr uint32_t kModShift = 1;
inline constexpr uint32_t kModControl = 2;
inline constexpr uint32_t kModAlt = 4;
uint32_t GetKeyModifiers();

// Puts a key press or release into the native event queue, as the keyboard would; false
// for a key without a place in platform/input's key table.
bool InjectKey(const Window& window, uint32_t virtualKey, bool down, uint32_t modifiers);

// Puts a window-system event into the native event queue, as the desktop would, so that
// tests drive the same translation path. False when events are not running.
// Destroyed: the window system destroyed the window from outside (a window manager or
// another client did), which becomes kMsgNativeGone.
enum class NativeEvent { CloseRequest, Resized, FocusGained, FocusLost, Exposed, Maximized, Destroyed };
bool InjectNativeEvent(const Window& window, NativeEvent event, int data1 = 0, int data2 = 0);
// Typed text (UTF-8), a mouse button (1 left, 2 right, 3 middle) at a client point, and
// wheel notches (positive: away from the player), through the same native queue.
bool InjectText(const Window& window, const std::string& utf8);
// The input method's unfinished text (UTF-8, at most 31 bytes) with the cursor in
// characters; an empty text ends the composition.
bool InjectTextEditing(const Window& window, const std::string& utf8, int cursor);
bool InjectMouseButton(const Window& window, int button, bool down, int x, int y);
bool InjectMouseWheel(const Window& window, int notches);

}  // namespace platform::window
