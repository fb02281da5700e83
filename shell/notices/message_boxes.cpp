#include "shell/notices/message_boxes.h"

#include "foundation/common/sjis.h"
#include "platform/window/message_box.h"

namespace usernotice {
namespace {

using platform::window::BoxButton;
using platform::window::BoxRequest;

std::string& Caption()
{
  static std::string caption;
  return caption;
}

platform::window::Window*& Owner()
{
  static platform::window::Window* owner = nullptr;
  return owner;
}

BoxButton OkButton()
{
  return {IDOK, "ok", "OK", true, false};
}

int Show(std::vector<BoxButton> buttons, bool topmost, const std::string& text)
{
  BoxRequest r;
  r.caption = Caption();
  r.text = text;
  r.buttons = std::move(buttons);
  r.topmost = topmost;
  r.owner = Owner();
  return platform::window::ShowBox(r);
}

}  // namespace

int ShowMessageBox(const std::string& text)
{
  BoxButton ok = OkButton();
  ok.isEscape = true;
  return Show({ok}, true, text);
}

int ShowMessageBoxOkCancel(const std::string& text)
{
  return Show({OkButton(), {IDCANCEL, "cancel", common::SJIS("キャンセル"), false, true}}, true,
              text);
}

int ShowMessageBoxOk(const std::string& text)
{
  BoxButton ok = OkButton();
  ok.isEscape = true;
  return Show({ok}, false, text);
}

void SetCaption(const std::string& caption)
{
  Caption() = caption;
}

const std::string& GetCaption()
{
  return Caption();
}

void SetOwnerWindow(platform::window::Window* window)
{
  Owner() = window;
}

platform::window::Window* GetOwnerWindow()
{
  return Owner();
}

}  // namespace usernotice
