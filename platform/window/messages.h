#pragma once
// Window message numbers and virtual-key codes, with the values the game code expects.
#include <cstdint>

namespace platform::window {

enum : uint32_t {
  kMsgCreate = 0x0001,
  kMsgDestroy = 0x0002,
  kMsgMove = 0x0003,
  kMsgSize = 0x0005,
  kMsgActivate = 0x0006,
  kMsgFocusGained = 0x0007,
  kMsgFocusLost = 0x0008,
  kMsgPaint = 0x000F,
  kMsgClose = 0x0010,
  kMsgQuit = 0x0012,
  kMsgShowWindow = 0x0018,
  kMsgFrameCreate = 0x0081,
  kMsgFrameDestroy = 0x0082,
  // The window system destroyed the window from outside; its default handling destroys
  // the window object. No Windows message has this number.
  kMsgNativeGone = 0x0090,
  kMsgKeyDown = 0x0100,
  kMsgKeyUp = 0x0101,
  kMsgChar = 0x0102,
  kMsgSystemKeyDown = 0x0104,
  kMsgSystemKeyUp = 0x0105,
  kMsgCompositionStart = 0x010D,
  kMsgCompositionEnd = 0x010E,
  kMsgComposition = 0x010F,
  kMsgCommand = 0x0111,
  kMsgSystemCommand = 0x0112,
  kMsgTimer = 0x0113,
  kMsgMenuSelect = 0x011F,
  kMsgMouseMove = 0x0200,
  kMsgLeftButtonDown = 0x0201,
  kMsgLeftButtonUp = 0x0202,
  kMsgRightButtonDown = 0x0204,
  kMsgRightButtonUp = 0x0205,
  kMsgMiddleButtonDown = 0x0207,
  kMsgMiddleButtonUp = 0x0208,
  kMsgMouseWheel = 0x020A,
  kMsgSizing = 0x0214,
  kMsgFirstCustom = 0x0400,
};

enum : uint32_t {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_PAUSE = 0x13,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_F1 = 0x70,  // F1..F12 follow in order
  VK_NUMLOCK = 0x90,
  VK_LSHIFT = 0xA0,
  VK_RSHIFT = 0xA1,
};

// kMsgSystemCommand commands (wParam with its low four bits cleared).
enum : uint32_t {
  SC_MINIMIZE = 0xF020,
  SC_MAXIMIZE = 0xF030,
  SC_CLOSE = 0xF060,
  SC_SCREENSAVE = 0xF140,
  SC_RESTORE = 0xF120,
  SC_MONITORPOWER = 0xF170,
};

// One message for a window. lParam packs two 16-bit values as Windows does (x | y << 16).
class Window;
struct Message {
  Window* window = nullptr;
  uint32_t id = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

inline intptr_t MakeLParam(int lo, int hi)
{
  return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(lo)) |
                               static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16);
}

}  // namespace platform::window
