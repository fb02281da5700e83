#pragma once
// A keyboard accelerator table: key presses that become kMsgCommand messages (high word
// of wParam 1, low word the command id) instead of key messages.
#include <cstdint>
#include <vector>

#include "foundation/desktop/types.h"

namespace desktop {

inline constexpr uint8_t FVIRTKEY = 0x01;
inline constexpr uint8_t FSHIFT = 0x04;
inline constexpr uint8_t FCONTROL = 0x08;
inline constexpr uint8_t FALT = 0x10;

struct SAccel {
  uint8_t flags;  // FVIRTKEY and the modifiers that must be held (the others must not be)
  uint16_t key;   // virtual-key code
  uint16_t command;
};

class CAccelerator {
public:
  CAccelerator() = default;
  virtual ~CAccelerator() = default;

  void Load(std::vector<SAccel> table) { m_table = std::move(table); }
  const std::vector<SAccel>& GetTable() const { return m_table; }

  // For a key-down message matching an entry with exactly its modifiers (platform::window
  // kMod* bits; Alt is also taken from the message), sends kMsgCommand to the window and
  // returns true; the message must then not be dispatched.
  bool Translate(HWND window, const platform::window::Message& message, uint32_t modifiers) const;

private:
  std::vector<SAccel> m_table;
};

}  // namespace desktop
