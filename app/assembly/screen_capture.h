#pragma once
// Screen images (Alt+S and the window service's SaveScreenImage) drawn by the real
// renderer. The sprite engine is to install the capturer; until it exists, its row does
// only that: on creation it points the capturer at the main system's graphics engine,
// which draws its plug-ins into a surface of the view size.
namespace app {

void InstallScreenCapture();

}  // namespace app
