/*
 * Builds the list of virtual-key and scancode pairs at compile time and searches it from the top
 * in both directions. Row order therefore carries meaning: when a key or scancode occurs more than
 * once, its first row is the answer for a single lookup. Callers that need every place of a
 * virtual key walk KeyTable themselves.
 */
#include "platform/input/key_table.h"

#include <SDL.h>

#include <array>

#include "platform/window/messages.h"

namespace platform::input {
namespace {

using namespace platform::window;

// Other names used below, such as VK_SHIFT and VK_F1, come from the window header.
constexpr uint32_t VK_CAPITAL = 0x14, VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D,
                   VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_SCROLL = 0x91, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3,
                   VK_LMENU = 0xA4, VK_RMENU = 0xA5, VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D,
                   VK_SNAPSHOT = 0x2C, VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC,
                   VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB,
                   VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE;

constexpr auto MakeTable()
{
  // The array is larger than needed: 70 rows from the loops and single entries plus 52 from the
  // list fill 122 of 160 slots. Being evaluated at compile time, a write past the end would stop
  // the build.
  std::array<KeyRow, 160> t{};
  size_t n = 0;
  for (uint32_t i = 0; i < 26; ++i) t[n++] = {'A' + i, int(SDL_SCANCODE_A + i)};
  t[n++] = {'0', SDL_SCANCODE_0};
  // SDL numbers the digit row 1 to 9 and then 0, while the virtual keys start at 0, so 0 has its
  // own row. Here i = 1 pairs '1' with SDL_SCANCODE_1. The keypad digits below follow the same
  // pattern.
  for (uint32_t i = 1; i < 10; ++i) t[n++] = {'0' + i, int(SDL_SCANCODE_1 + i - 1)};
  for (uint32_t i = 0; i < 12; ++i) t[n++] = {VK_F1 + i, int(SDL_SCANCODE_F1 + i)};
  // F13 to F24 need a second loop because SDL's scancodes for them do not follow on from F12,
  // though the virtual keys do.
  for (uint32_t i = 0; i < 12; ++i) t[n++] = {VK_F1 + 12 + i, int(SDL_SCANCODE_F13 + i)};
  t[n++] = {VK_NUMPAD0, SDL_SCANCODE_KP_0};
  for (uint32_t i = 1; i < 10; ++i) t[n++] = {VK_NUMPAD0 + i, int(SDL_SCANCODE_KP_1 + i - 1)};
  const KeyRow rest[] = {
      // Generic modifier keys first: they name both keys in window messages.
      {VK_SHIFT, SDL_SCANCODE_LSHIFT},
      {VK_SHIFT, SDL_SCANCODE_RSHIFT},
      {VK_CONTROL, SDL_SCANCODE_LCTRL},
      {VK_CONTROL, SDL_SCANCODE_RCTRL},
      {VK_MENU, SDL_SCANCODE_LALT},
      {VK_MENU, SDL_SCANCODE_RALT},
      {VK_LSHIFT, SDL_SCANCODE_LSHIFT},
      {VK_RSHIFT, SDL_SCANCODE_RSHIFT},
      {VK_LCONTROL, SDL_SCANCODE_LCTRL},
      {VK_RCONTROL, SDL_SCANCODE_RCTRL},
      {VK_LMENU, SDL_SCANCODE_LALT},
      {VK_RMENU, SDL_SCANCODE_RALT},
      {VK_LWIN, SDL_SCANCODE_LGUI},
      {VK_RWIN, SDL_SCANCODE_RGUI},
      {VK_APPS, SDL_SCANCODE_APPLICATION},
      {VK_BACK, SDL_SCANCODE_BACKSPACE},
      {VK_TAB, SDL_SCANCODE_TAB},
      {VK_RETURN, SDL_SCANCODE_RETURN},
      {VK_RETURN, SDL_SCANCODE_KP_ENTER},
      {VK_PAUSE, SDL_SCANCODE_PAUSE},
      {VK_CAPITAL, SDL_SCANCODE_CAPSLOCK},
      {VK_ESCAPE, SDL_SCANCODE_ESCAPE},
      {VK_SPACE, SDL_SCANCODE_SPACE},
      {VK_PRIOR, SDL_SCANCODE_PAGEUP},
      {VK_NEXT, SDL_SCANCODE_PAGEDOWN},
      {VK_END, SDL_SCANCODE_END},
      {VK_HOME, SDL_SCANCODE_HOME},
      {VK_LEFT, SDL_SCANCODE_LEFT},
      {VK_UP, SDL_SCANCODE_UP},
      {VK_RIGHT, SDL_SCANCODE_RIGHT},
      {VK_DOWN, SDL_SCANCODE_DOWN},
      {VK_SNAPSHOT, SDL_SCANCODE_PRINTSCREEN},
      {VK_INSERT, SDL_SCANCODE_INSERT},
      {VK_DELETE, SDL_SCANCODE_DELETE},
      {VK_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY},
      {VK_ADD, SDL_SCANCODE_KP_PLUS},
      {VK_SUBTRACT, SDL_SCANCODE_KP_MINUS},
      {VK_DECIMAL, SDL_SCANCODE_KP_PERIOD},
      {VK_DIVIDE, SDL_SCANCODE_KP_DIVIDE},
      {VK_NUMLOCK, SDL_SCANCODE_NUMLOCKCLEAR},
      {VK_SCROLL, SDL_SCANCODE_SCROLLLOCK},
      {VK_OEM_1, SDL_SCANCODE_SEMICOLON},
      {VK_OEM_PLUS, SDL_SCANCODE_EQUALS},
      {VK_OEM_COMMA, SDL_SCANCODE_COMMA},
      {VK_OEM_MINUS, SDL_SCANCODE_MINUS},
      {VK_OEM_PERIOD, SDL_SCANCODE_PERIOD},
      {VK_OEM_2, SDL_SCANCODE_SLASH},
      {VK_OEM_3, SDL_SCANCODE_GRAVE},
      {VK_OEM_4, SDL_SCANCODE_LEFTBRACKET},
      {VK_OEM_5, SDL_SCANCODE_BACKSLASH},
      {VK_OEM_6, SDL_SCANCODE_RIGHTBRACKET},
      {VK_OEM_7, SDL_SCANCODE_APOSTROPHE},
  };
  for (const KeyRow& r : rest) t[n++] = r;
  // The count travels with the array so that readers stop before the unused zero rows.
  return std::pair{t, n};
}

constexpr auto kBuilt = MakeTable();

}  // namespace

// The span points into a constant that lives as long as the program, so callers may keep it.
std::span<const KeyRow> KeyTable() { return {kBuilt.first.data(), kBuilt.second}; }

uint32_t VirtualKeyOfScancode(int scancode)
{
  for (const KeyRow& r : KeyTable()) {
    // The left Shift scancode gives VK_SHIFT, not VK_LSHIFT, because the generic rows stand first.
    // Moving them would change the keys named in window messages.
    if (r.scancode == scancode) return r.virtualKey;
  }
  return 0;
}

int ScancodeOfVirtualKey(uint32_t virtualKey)
{
  for (const KeyRow& r : KeyTable()) {
    // VK_RETURN gives the main Return key, as the keypad's Enter stands in a later row.
    if (r.virtualKey == virtualKey) return r.scancode;
  }
  return 0;
}

}  // namespace platform::input
