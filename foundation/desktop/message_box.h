#pragma once
// A modal message box: owner, text, caption (code page 932) and kBox* flags in;
// the ID* of the chosen button out. Buttons, answer words and defaults:
//   kBoxOk            OK ("ok")                      default OK
//   kBoxOkCancel      OK, Cancel ("ok", "cancel")    default OK, closing = Cancel
//   kBoxYesNoCancel   Yes, No, Cancel                default Yes, closing = Cancel
//   kBoxYesNo         Yes, No ("yes", "no")          default Yes, closing = No
// See platform/window/message_box.h for where the box goes (desktop, headless, tests).
#include <cstdint>
#include <string>

#include "foundation/desktop/types.h"

namespace desktop {

inline constexpr uint32_t kBoxOk = 0x0;
inline constexpr uint32_t kBoxOkCancel = 0x1;
inline constexpr uint32_t kBoxYesNoCancel = 0x3;
inline constexpr uint32_t kBoxYesNo = 0x4;
inline constexpr uint32_t kBoxErrorIcon = 0x10;
inline constexpr uint32_t kBoxQuestionIcon = 0x20;
inline constexpr uint32_t kBoxWarningIcon = 0x30;
inline constexpr uint32_t kBoxInformationIcon = 0x40;
inline constexpr uint32_t kBoxToFront = 0x10000;
inline constexpr uint32_t kBoxTopmost = 0x40000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

int RunMessageBox(HWND owner, const std::string& text, const std::string& caption, uint32_t flags);

}  // namespace desktop
