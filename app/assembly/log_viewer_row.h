#pragma once
// The log viewer's row of the component order: the program's log window, its script
// library, its window drawn on the desktop and saved through the game window's save dialog.
namespace assembly {

void InstallLogViewer();

}  // namespace assembly
