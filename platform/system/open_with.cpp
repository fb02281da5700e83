#include "platform/system/open_with.h"

#include "platform/system/start_program.h"

namespace platform::system {
namespace {

DesktopOpener& Override()
{
  static DesktopOpener opener;
  return opener;
}

}  // namespace

void SetDesktopOpenerForTesting(DesktopOpener opener) { Override() = std::move(opener); }

bool OpenWithDesktop(const std::string& utf8Target)
{
  if (Override()) return Override()(utf8Target);
  return StartProgram({"xdg-open", utf8Target});
}

}  // namespace platform::system
