/*
 * Shows the runtime's message boxes with a shared caption and owner window. Both are read anew for
 * each box, so a change applies from the next box on. The owner is a plain pointer that is not
 * owned here, so it must be set to null before that window is destroyed.
 */
#include "services/usernotice/message_boxes.h"

#include "foundation/desktop/message_box.h"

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
  return desktop::RunMessageBox(Owner(), text, Caption(), desktop::kBoxTopmost | desktop::kBoxToFront);
}

int ShowMessageBoxOkCancel(const std::string& text)
{
  return desktop::RunMessageBox(Owner(), text, Caption(),
                                desktop::kBoxTopmost | desktop::kBoxToFront | desktop::kBoxOkCancel);
}

int ShowMessageBoxOk(const std::string& text)
{
  return desktop::RunMessageBox(Owner(), text, Caption(), desktop::kBoxOk);
}

void SetCaption(const std::string& caption) { Caption() = caption; }

const std::string& GetCaption() { return Caption(); }

void SetOwnerWindow(platform::window::Window* window) { Owner() = window; }

platform::window::Window* GetOwnerWindow() { return Owner(); }

}  // namespace usernotice
