#pragma once
// The one table between virtual-key codes (the numbers game code asks about) and the
// keyboard's scancodes (SDL's numbers for a key's place on the keyboard). Letters and
// digits follow their place on a US layout, so a game's keys stay where its players
// expect them whatever the keyboard's layout.
#include <cstdint>
#include <span>

namespace platform::input {

struct KeyRow {
  uint32_t virtualKey;
  int scancode;
};

// A virtual key may stand for several places (Shift for both Shift keys, Return for the
// keypad's Enter too); the first row of a scancode names the key in window messages.
std::span<const KeyRow> KeyTable();

// The virtual key of a scancode for window messages; 0 for a key without one.
uint32_t VirtualKeyOfScancode(int scancode);
// The first scancode of a virtual key; 0 for none.
int ScancodeOfVirtualKey(uint32_t virtualKey);

}  // namespace platform::input
