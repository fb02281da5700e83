/*
 * Turns a flags word into a box request and returns the box's answer. The low four bits choose the
 * buttons, the next four the icon, and the topmost bit is read apart: 0x40034 gives a topmost
 * Yes/No box with the warning icon.
 */
#include "foundation/desktop/message_box.h"

#include "foundation/common/sjis.h"
#include "platform/window/message_box.h"

namespace desktop {

int RunMessageBox(HWND owner, const std::string& text, const std::string& caption, uint32_t flags)
{
  using platform::window::BoxButton;
  using platform::window::BoxRequest;
  const BoxButton ok{IDOK, "ok", "OK", true, false};
  const BoxButton cancel{IDCANCEL, "cancel", common::SJIS("キャンセル"), false, true};
  const BoxButton yes{IDYES, "yes", common::SJIS("はい"), true, false};
  const BoxButton no{IDNO, "no", common::SJIS("いいえ"), false, false};
  BoxRequest r;
  r.owner = owner;
  r.text = text;
  r.caption = caption;
  r.topmost = (flags & kBoxTopmost) != 0;
  switch (flags & 0xF) {
  case kBoxOkCancel: r.buttons = {ok, cancel}; break;
  case kBoxYesNoCancel: r.buttons = {yes, no, cancel}; break;
  case kBoxYesNo:
    r.buttons = {yes, no};
    // With no Cancel button, No answers closing; only this copy in the request is changed.
    r.buttons[1].isEscape = true;
    break;
  // Other button codes also get a lone OK, which then answers closing too.
  default:
    r.buttons = {ok};
    r.buttons[0].isEscape = true;
    break;
  }
  switch (flags & 0xF0) {
  case kBoxErrorIcon: r.icon = BoxRequest::Icon::Error; break;
  case kBoxWarningIcon: r.icon = BoxRequest::Icon::Warning; break;
  case kBoxQuestionIcon:
  case kBoxInformationIcon: r.icon = BoxRequest::Icon::Information; break;
  default: break;
  }
  return platform::window::ShowBox(r);
}

}  // namespace desktop
