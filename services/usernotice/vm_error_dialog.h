#pragma once
// The dialog that shows a script error with its call stack and lets the player go on or
// stop. The creator fills the message and the call-stack lines (code page 932), clears
// continue-allowed for errors after which the program cannot go on, runs it, and reads the
// result: IDOK (1) continue, 0 stop (also when the dialog is closed or cannot be shown);
// IsSkipChecked tells whether the player asked to skip this error from now on. "Copy"
// puts the message and the stack on the clipboard and leaves the dialog open.
//
// Answer words of the box: "continue", "stop", "skip" (continue and skip from now on),
// "copy". Continue and skip are absent while continuing is not allowed.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace usernotice {

class CVMErrorDialog {
public:
  // Command ids of the dialog.
  static constexpr int kContinue = 1;
  static constexpr int kStop = 2;
  static constexpr int kCopy = 1003;
  static constexpr int kSkip = 1004;
  // The message shown is cut to this many bytes after its line ends are converted.
  static constexpr size_t kMaxShownText = 4095;

  CVMErrorDialog() = default;
  virtual ~CVMErrorDialog() = default;

  void SetMessage(std::string message) { m_message = std::move(message); }
  void SetCallStack(std::vector<std::string> lines) { m_callStack = std::move(lines); }
  void SetContinueAllowed(bool allowed) { m_continueAllowed = allowed; }

  // Shows the dialog modally; IDOK or 0.
  int Run();
  bool IsSkipChecked() const { return m_skip; }

  // What the message box of the dialog shows, and what "copy" puts on the clipboard.
  std::string ShownText() const;
  std::string ClipboardText() const;
  // "\n" becomes "\r\n", stepping over double-byte characters; cut to kMaxShownText bytes
  // at a character boundary.
  static std::string ConvertLineEnds(std::string_view message);

private:
  std::string m_message;
  std::vector<std::string> m_callStack;
  bool m_continueAllowed = true;
  bool m_skip = false;
};

// Told when a dialog ends with stop, after which the machine halts for good; null: nobody.
// The main system ends a headless run there, since nobody is left to close the window.
void SetStopListener(std::function<void()> listener);
// Tells the listener that the script was stopped another way (an assertion's Cancel).
void NotifyScriptStopped();

// One call for the common case: shows the dialog and says whether to go on and whether
// the player asked to skip this error from now on.
struct SVMErrorAnswer {
  bool continueRun = false;
  bool skipFromNowOn = false;
};
SVMErrorAnswer ShowVMErrorDialog(const std::string& message, const std::vector<std::string>& callStack,
                                 bool continueAllowed);

}  // namespace usernotice
