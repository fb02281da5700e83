#pragma once
// The text clipboard. Texts are code page 932 inside the system and UTF-8 on the desktop.
// Before the video part of SDL is started (and in headless runs, where SDL keeps the text
// itself), the text stays inside the process, so tests can read back what was copied.
#include <string>
#include <string_view>

namespace platform::system {

bool SetClipboardText(std::string_view cp932);
// "" when the clipboard holds no text.
std::string GetClipboardText();

}  // namespace platform::system
