/*
 * Walks the accelerator table in order and turns the first entry matching a key press into a
 * command message sent to the window.
 */
#include "foundation/desktop/accelerator.h"

namespace desktop {

bool CAccelerator::Translate(HWND window, const platform::window::Message& message, uint32_t modifiers) const
{
  namespace pw = platform::window;
  if (!window || (message.id != pw::kMsgKeyDown && message.id != pw::kMsgSystemKeyDown)) return false;
  // Bit 29 of lParam marks Alt as held during the key press.
  if (message.id == pw::kMsgSystemKeyDown || (message.lParam & (1 << 29))) modifiers |= pw::kModAlt;
  for (const SAccel& a : m_table) {
    if (a.key != message.wParam) continue;
    bool shift = (a.flags & FSHIFT) != 0, control = (a.flags & FCONTROL) != 0, alt = (a.flags & FALT) != 0;
    // All three modifiers must agree: a Ctrl entry does not fire while Shift is also held.
    if (shift != ((modifiers & pw::kModShift) != 0) || control != ((modifiers & pw::kModControl) != 0) ||
        alt != ((modifiers & pw::kModAlt) != 0))
      continue;
    window->Send(pw::kMsgCommand, (WPARAM{1} << 16) | a.command, 0);
    return true;
  }
  return false;
}

}  // namespace desktop
