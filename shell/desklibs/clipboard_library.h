#pragma once
// The "Clipboard" script library over the process-wide clipboard object, which the
// component order makes and destroys. Texts are code page 932.
#include <string>

namespace desklibs::clipboard {

// Replaces any existing instance by a new one; true.
bool CreateClipboard();
// True when an instance existed and was deleted.
bool DestroyClipboard();

// Clipboard_SetText: does nothing while no instance exists.
void SetText(const std::string& text);
// Clipboard_GetText and the native callers' paste: "" when the clipboard holds no text.
std::string GetClipboardText();

}  // namespace desklibs::clipboard
