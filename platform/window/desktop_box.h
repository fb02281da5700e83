#pragma once
// A message box on the desktop. SDL's box comes first; SDL cannot open it on every display
// (its X11 box needs the server's core fonts), and then the desktop's dialog program
// ("zenity", as the file dialogs use it) shows the box; only when neither can does the box
// become its headless line (ShowUnshownBox).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/message_box.h"

namespace platform::window {

// One way of showing a box: false when it cannot show it, else true with the id of the
// chosen button in `chosen`.
using DesktopBoxWay = std::function<bool(const BoxRequest& request, int& chosen)>;

// Shows the box by the first of `ways` that can, in order; when none can, ShowUnshownBox.
int ShowOnDesktop(const BoxRequest& request, const std::vector<DesktopBoxWay>& ways);

// The ways the desktop sink uses, in its order. The dialog program is tried only when the
// display it would open (DISPLAY, else WAYLAND_DISPLAY) takes a connection.
bool ShowSdlBox(const BoxRequest& request, int& chosen);
bool ShowProgramBox(const BoxRequest& request, int& chosen);
// The dialog program's box without that check: false without a display named, without the
// program, or when it cannot be started.
bool RunProgramBox(const BoxRequest& request, int& chosen);

// The dialog program's arguments for a box (without the program itself), UTF-8: a box
// with one button (or none) is a plain note of its icon; with more, a question whose OK
// is the default button, whose Cancel is the escape button (else the first other one),
// with the rest as extra buttons in order. The texts are never read as markup.
std::vector<std::string> ProgramBoxArguments(const BoxRequest& request);
// The button answered by the program's exit status and standard output (an extra
// button's label). An exit that is no answer (a signal, an error) counts as closing the
// box: the escape button, else the default.
int ProgramBoxAnswer(const BoxRequest& request, int exitCode, std::string_view output);

}  // namespace platform::window
