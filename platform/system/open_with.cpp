/*
 * Passes a target to xdg-open through StartProgram, unless an opener set by
 * SetDesktopOpenerForTesting is in place, which then receives the target and decides the result.
 */
#include "platform/system/open_with.h"

#include "platform/system/start_program.h"

namespace platform::system {
namespace {

DesktopOpener& DesktopOpenerOverride()
{
  static DesktopOpener opener;
  return opener;
}

}  // namespace

void SetDesktopOpenerForTesting(DesktopOpener opener) { DesktopOpenerOverride() = std::move(opener); }

bool OpenWithDesktop(const std::string& utf8Target)
{
  if (DesktopOpenerOverride()) return DesktopOpenerOverride()(utf8Target);
  return StartProgram({"xdg-open", utf8Target});
}

}  // namespace platform::system
