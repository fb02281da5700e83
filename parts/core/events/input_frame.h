#pragma once
// One frame of input as the parts engine sees it: the cursor and whether it is valid (the
// window is active and the cursor over the game view), which keys are down, and the wheel
// notches. The engine reads it once per frame from the input engine (ReadInputFrame) and
// hands it to the controllers, so tests script input frame by frame.
#include <bitset>
#include <cstdint>

namespace parts::core {

struct SInputFrame {
  int32_t x = 0;
  int32_t y = 0;
  bool positionValid = false;
  int32_t wheelForward = 0;
  int32_t wheelBackward = 0;
  std::bitset<256> keys;

  bool IsKeyDown(int32_t code) const { return code >= 0 && code < 256 && keys[static_cast<size_t>(code)]; }
  void SetKey(int32_t code, bool down)
  {
    if (code >= 0 && code < 256) keys[static_cast<size_t>(code)] = down;
  }
};

// The virtual-key codes the parts engine polls, in table order: the three mouse buttons,
// backspace, tab, enter, shift, control, escape, space .. down, insert, delete, 0-9, A-Z,
// keypad 0-9, multiply and add, keypad subtract, decimal, divide and F1-F9.
inline constexpr int32_t kPolledKeyCount = 80;
extern const int32_t kPolledKeys[kPolledKeyCount];

// Reads a frame from an input engine (GetMousePos, IsKeyDown, GetWheelCount as the shell's
// input engine offers them); only the polled keys are read.
template <class InputEngine>
SInputFrame ReadInputFrame(InputEngine& engine)
{
  SInputFrame frame;
  int x = 0, y = 0;
  frame.positionValid = engine.GetMousePos(&x, &y);
  frame.x = x;
  frame.y = y;
  for (int32_t code : kPolledKeys) frame.SetKey(code, engine.IsKeyDown(code));
  int forward = 0, backward = 0;
  engine.GetWheelCount(&forward, &backward);
  frame.wheelForward = forward;
  frame.wheelBackward = backward;
  return frame;
}

}  // namespace parts::core
