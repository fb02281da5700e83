#pragma once
// Hands a web address or a document to the desktop's opener ("xdg-open"), started by
// argument vector: the target is one argument, never read by a shell. Returns at once;
// false when the opener could not be started.
#include <functional>
#include <string>

namespace platform::system {

bool OpenWithDesktop(const std::string& utf8Target);

// Replaces the starter (tests record the targets instead); null restores xdg-open.
using DesktopOpener = std::function<bool(const std::string& utf8Target)>;
void SetDesktopOpenerForTesting(DesktopOpener opener);

}  // namespace platform::system
