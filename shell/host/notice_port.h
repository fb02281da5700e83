#pragma once
// The message boxes the start-up code shows, captioned with the process-wide caption
// text (empty until the game name is known). A narrow seam kept here until the shared
// notice functions are in place; each function then forwards to them.
//
// Headless form: one line "[message box] <caption> | <text>" in UTF-8 on standard
// error, line breaks written as "\n", answered with the box's default button.
#include <functional>
#include <initializer_list>
#include <string>

namespace shellnotice {

enum class Kind { Plain, OkCancel, Ok };

// Button results as the boxes give them.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Texts are code page 932.
int ShowMessageBox(const std::string& text);
int ShowMessageBoxOkCancel(const std::string& text);
int ShowMessageBoxOk(const std::string& text);

void SetCaption(const std::string& caption);
const std::string& Caption();

// Replaces where boxes go (tests record them); an empty function restores the default.
using Sink = std::function<int(Kind kind, const std::string& caption, const std::string& text)>;
void SetSink(Sink sink);

// Each "%s" replaced by the next argument, the way the typed formatter fills strings.
std::string FormatText(const char* format, std::initializer_list<std::string> arguments);

}  // namespace shellnotice
