#pragma once
// The message boxes every part of the runtime uses to tell the player something. Each is
// captioned with the game name (empty until it is known) and owned by the main window
// (none until it exists). Texts are code page 932.
//
// Tests answer the boxes with a platform::window::RecordingMessageBoxSink installed by
// platform::window::ScopedMessageBoxSink; headless runs answer from BRENVIK_ANSWERS.
#include <string>

namespace platform::window {
class Window;
}

namespace usernotice {

// Results of the boxes and dialogs.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Topmost box with one OK button; the result is the button pressed (IDOK).
int ShowMessageBox(const std::string& text);
// Topmost box with OK and Cancel; IDOK or IDCANCEL (closing the box is Cancel).
int ShowMessageBoxOkCancel(const std::string& text);
// A box with one OK button that is not kept on top; IDOK.
int ShowMessageBoxOk(const std::string& text);

// The caption of every box (the game name, code page 932).
void SetCaption(const std::string& caption);
const std::string& GetCaption();
// The main window, owner of every box and dialog; null before it exists and after it goes.
void SetOwnerWindow(platform::window::Window* window);
platform::window::Window* GetOwnerWindow();

}  // namespace usernotice
