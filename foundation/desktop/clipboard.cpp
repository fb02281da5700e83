/*
 * Forwards clipboard text both ways to the platform layer, keeping no state of its own.
 */
#include "foundation/desktop/clipboard.h"

#include "platform/system/clipboard.h"

namespace desktop {

void CClipboard::SetText(std::string_view text) { platform::system::SetClipboardText(text); }

std::string CClipboard::GetText() { return platform::system::GetClipboardText(); }

}  // namespace desktop
