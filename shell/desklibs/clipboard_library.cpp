/*
 * Keeps one clipboard object for the process and passes text to it. Reading goes through a static
 * function instead, so GetClipboardText does not depend on CreateClipboard having run.
 */
#include "shell/desklibs/clipboard_library.h"

#include <memory>

#include "foundation/desktop/clipboard.h"

namespace desklibs::clipboard {
namespace {

std::unique_ptr<desktop::CClipboard>& Instance()
{
  static std::unique_ptr<desktop::CClipboard> instance;
  return instance;
}

}  // namespace

bool CreateClipboard()
{
  Instance() = std::make_unique<desktop::CClipboard>();
  return true;
}

bool DestroyClipboard()
{
  if (!Instance()) return false;
  Instance().reset();
  return true;
}

void SetText(const std::string& text)
{
  if (Instance()) Instance()->SetText(text);
}

std::string GetClipboardText() { return desktop::CClipboard::GetText(); }

}  // namespace desklibs::clipboard
