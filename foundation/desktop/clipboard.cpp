#include "foundation/win32only/clipboard.h"

#include "platform/system/clipboard.h"

namespace win32only {

void CClipboard::SetText(std::string_view text)
{
  platform::system::SetClipboardText(text);
}

std::string CClipboard::GetText()
{
  return platform::system::GetClipboardText();
}

}  // namespace win32only
