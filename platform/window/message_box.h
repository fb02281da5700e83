#pragma once
// Message boxes and the simple dialogs built from them. Every box goes to one sink:
//   - on a desktop, a box with the same caption, text and buttons: SDL's, else the dialog
//     program's (desktop_box.h); one neither can show is written as headless and answered
//     with its default button;
//   - headless (see IsHeadless), one line "[message box] <caption> | <text>" on standard
//     error (UTF-8, escaped by text::EscapeForLine: a backslash as \\, each line break as
//     \n), answered from the comma-separated words of BRENVIK_ANSWERS, one word per box in
//     order, and with the box's default button once the words are used up or absent;
//   - in unit tests, a RecordingMessageBoxSink installed with ScopedMessageBoxSink.
// Texts of a request are code page 932, as everywhere inside the system.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace platform::window {

class Window;

struct BoxButton {
  int id = 0;              // what Show returns when this button is chosen
  std::string word;        // the answer word that picks it ("ok", "cancel", "stop", ...)
  std::string label;       // code page 932
  bool isDefault = false;  // chosen by Return, and when no answer is given
  bool isEscape = false;   // chosen by Escape or by closing the box
};

struct BoxRequest {
  enum class Icon { None, Information, Warning, Error };
  std::string caption;  // code page 932
  std::string text;     // code page 932
  std::vector<BoxButton> buttons;
  Icon icon = Icon::None;
  bool topmost = false;
  Window* owner = nullptr;
};

class IMessageBoxSink {
public:
  virtual ~IMessageBoxSink() = default;
  // The id of the chosen button.
  virtual int Show(const BoxRequest& request) = 0;
};

// Shows a box through the current sink.
int ShowBox(const BoxRequest& request);

// Replaces the sink; null restores the built-in choice (headless or SDL). Not owned.
void SetMessageBoxSink(IMessageBoxSink* sink);
IMessageBoxSink* GetMessageBoxSink();

// The id of the default button (the first button when none is marked; 0 without buttons).
int DefaultButtonId(const BoxRequest& request);
// The id of the button answered by `word` (ignoring ASCII case); the default otherwise.
int ButtonIdForWord(const BoxRequest& request, std::string_view word);

// The stderr line of a headless box, without its line end (UTF-8).
std::string HeadlessLine(const BoxRequest& request);

// A box the desktop could not show (no display fonts, a display that went away): its
// headless line goes to standard error, so that what it said is not lost, and the answer
// is its default button.
int ShowUnshownBox(const BoxRequest& request);

// While one lives (a desktop box is on screen), a child process forked by any thread ends
// when this process does.
class BoxOnScreen {
public:
  BoxOnScreen();
  ~BoxOnScreen();
  BoxOnScreen(const BoxOnScreen&) = delete;
  BoxOnScreen& operator=(const BoxOnScreen&) = delete;
};

// Remembers every request and answers from a list of words, like the headless sink.
class RecordingMessageBoxSink : public IMessageBoxSink {
public:
  RecordingMessageBoxSink() = default;
  explicit RecordingMessageBoxSink(std::deque<std::string> answerWords) : answers(std::move(answerWords)) {}
  int Show(const BoxRequest& request) override;

  std::vector<BoxRequest> shown;
  std::deque<std::string> answers;
};

// Installs a sink for the life of the object, then restores the one before.
class ScopedMessageBoxSink {
public:
  explicit ScopedMessageBoxSink(IMessageBoxSink* sink) : m_before(GetMessageBoxSink()) { SetMessageBoxSink(sink); }
  ~ScopedMessageBoxSink() { SetMessageBoxSink(m_before); }
  ScopedMessageBoxSink(const ScopedMessageBoxSink&) = delete;
  ScopedMessageBoxSink& operator=(const ScopedMessageBoxSink&) = delete;

private:
  IMessageBoxSink* m_before;
};

}  // namespace platform::window
