/*
 * Shows message boxes that share one caption and one owner window, both kept for the whole
 * process. Until they are set, boxes have an empty caption and no owner.
 */
#include "shell/notices/message_boxes.h"

#include "foundation/win32only/message_box.h"

namespace usernotice {
namespace {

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

}  // namespace

int ShowMessageBox(const std::string& text)
{
  return win32only::MessageBoxA(Owner(), text, Caption(),
                                win32only::MB_TOPMOST | win32only::MB_SETFOREGROUND);
}

int ShowMessageBoxOkCancel(const std::string& text)
{
  return win32only::MessageBoxA(
      Owner(), text, Caption(),
      win32only::MB_TOPMOST | win32only::MB_SETFOREGROUND | win32only::MB_OKCANCEL);
}

int ShowMessageBoxOk(const std::string& text)
{
  // Unlike the two above, this box asks for neither the topmost place nor the foreground.
  return win32only::MessageBoxA(Owner(), text, Caption(), win32only::MB_OK);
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
  // Only the pointer is kept, so set it to null before the window is destroyed.
  Owner() = window;
}

platform::window::Window* GetOwnerWindow()
{
  return Owner();
}

}  // namespace usernotice
