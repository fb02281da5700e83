#pragma once
// The virtual-key codes the controls react to, as the key events carry them.
#include <cstdint>

namespace parts::controls {

enum EControlKey : int32_t {
  kKeyLeftButton = 1,
  kKeyBackspace = 8,
  kKeyEnter = 13,
  kKeyShift = 16,
  kKeyCtrl = 17,
  kKeyEnd = 35,
  kKeyHome = 36,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyDelete = 46,
  kKeyA = 65,
  kKeyC = 67,
  kKeyV = 86,
  kKeyX = 88,
};

}  // namespace parts::controls
