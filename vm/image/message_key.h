#pragma once
// Scramble of the message texts of program images ("MSG1"): the stored byte at
// position i of a text is plain + i + kMessageTextKey (mod 256). Images already
// written rely on this value; it never changes. Shared by the reader and by the
// writers of test images.

#include <cstdint>

namespace korv43vm {

inline constexpr uint8_t kMessageTextKey = 0x60;

}  // namespace korv43vm
