/*
 * Keeps one process-wide record of which keys and mouse buttons are down, written by ObserveEvent
 * and read by GetKeyState. Keys are stored by scancode and translated through the key table when
 * asked about, so several virtual keys can share one stored state. Each public function takes the
 * lock once; the helpers do not take it, as the mutex is not recursive.
 */
#include "platform/input/input_state.h"

#include <SDL.h>

#include <array>
#include <mutex>

#include "platform/input/event_feed.h"
#include "platform/input/key_table.h"

namespace platform::input {
namespace {

constexpr int kMouseButtons = 6;  // indexed by virtual key 1..5 (3 is Cancel, never a button)

// A button sits at its virtual key minus one, so key 5 uses slot 4 and slot 2 stays unused.
struct State {
  std::array<bool, SDL_NUM_SCANCODES> keys{};
  std::array<bool, kMouseButtons> buttons{};
};

// The pump and the readers run on the entry thread; the lock only keeps a stray reader
// on another thread from tearing a read.
std::mutex& Lock()
{
  static std::mutex lock;
  return lock;
}

State& Current()
{
  static State state;
  return state;
}

int ButtonKey(uint8_t sdlButton)
{
  switch (sdlButton) {
  case SDL_BUTTON_LEFT: return 1;
  case SDL_BUTTON_RIGHT: return 2;
  case SDL_BUTTON_MIDDLE: return 4;
  case SDL_BUTTON_X1: return 5;
  case SDL_BUTTON_X2: return 6;
  default: return 0;
  }
}

}  // namespace

void ObserveEvent(const SDL_Event& e)
{
  std::lock_guard<std::mutex> guard(Lock());
  State& s = Current();
  switch (e.type) {
  case SDL_KEYDOWN:
  case SDL_KEYUP:
    // The range check keeps the index inside the array and leaves out scancode 0, SDL's unknown
    // key.
    if (e.key.keysym.scancode > 0 && e.key.keysym.scancode < SDL_NUM_SCANCODES) {
      s.keys[size_t(e.key.keysym.scancode)] = e.type == SDL_KEYDOWN;
    }
    break;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP:
    if (int key = ButtonKey(e.button.button)) s.buttons[size_t(key - 1)] = e.type == SDL_MOUSEBUTTONDOWN;
    break;
  default: break;
  }
}

uint16_t GetKeyState(uint32_t virtualKey)
{
  std::lock_guard<std::mutex> guard(Lock());
  const State& s = Current();
  if (virtualKey >= 1 && virtualKey <= kMouseButtons && virtualKey != 3) {
    return s.buttons[virtualKey - 1] ? 0x8000 : 0;
  }
  // Any matching row is enough: Shift reads as down while either Shift key is held.
  for (const KeyRow& r : KeyTable()) {
    if (r.virtualKey == virtualKey && s.keys[size_t(r.scancode)]) return 0x8000;
  }
  return 0;
}

void ClearKeyStates(std::span<const uint32_t> virtualKeys)
{
  std::lock_guard<std::mutex> guard(Lock());
  State& s = Current();
  for (uint32_t vk : virtualKeys) {
    for (const KeyRow& r : KeyTable()) {
      // Clearing Shift releases both scancodes, so the separate left and right Shift codes read as
      // up too.
      if (r.virtualKey == vk) s.keys[size_t(r.scancode)] = false;
    }
  }
}

void ResetKeyStates()
{
  std::lock_guard<std::mutex> guard(Lock());
  Current() = State{};
}

}  // namespace platform::input
