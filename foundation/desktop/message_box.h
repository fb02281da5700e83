#pragma once
// A message box in the Win32 form: owner, text, caption (code page 932) and MB_* flags in;
// the ID* of the chosen button out. Buttons, answer words and defaults:
//   MB_OK            OK ("ok")                      default OK
//   MB_OKCANCEL      OK, Cancel ("ok", "cancel")    default OK, closing = Cancel
//   MB_YESNOCANCEL   Yes, No, Cancel                default Yes, closing = Cancel
//   MB_YESNO         Yes, No ("yes", "no")          default Yes, closing = No
// See platform/window/message_box.h for where the box goes (desktop, headless, tests).
#include <cstdint>
#include <string>

#include "foundation/desktop/types.h"

namespace desktop {

inline constexpr uint32_t MB_OK = 0x0;
inline constexpr uint32_t MB_OKCANCEL = 0x1;
inline constexpr uint32_t MB_YESNOCANCEL = 0x3;
inline constexpr uint32_t MB_YESNO = 0x4;
inline constexpr uint32_t MB_ICONERROR = 0x10;
inline constexpr uint32_t MB_ICONQUESTION = 0x20;
inline constexpr uint32_t MB_ICONWARNING = 0x30;
inline constexpr uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr uint32_t MB_SETFOREGROUND = 0x10000;
inline constexpr uint32_t MB_TOPMOST = 0x40000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

int MessageBoxA(HWND owner, const std::string& text, const std::string& caption, uint32_t flags);

}  // namespace desktop
