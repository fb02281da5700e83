#pragma once
// Key and mouse-button state as the window's message queue has handed it out: a key counts
// as down from the moment its key-down message is taken from the queue until its key-up's
// is, so a program that reads a state after pumping sees the keys of the messages it was
// given (injected events included), and a press and release that arrived together are
// seen apart by a pump that stops after each.
#include <cstdint>
#include <span>

namespace platform::input {

// 0x8000 while the key is down, else 0. Virtual keys 1, 2, 4, 5, 6 are the left, right,
// middle and two side mouse buttons.
uint16_t GetKeyState(uint32_t virtualKey);
// Forgets that these keys are down (until their next key-down).
void ClearKeyStates(std::span<const uint32_t> virtualKeys);
// Forgets every key and button.
void ResetKeyStates();

}  // namespace platform::input
