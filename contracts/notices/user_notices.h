#pragma once
// How the layers below the shell tell the player something. The shell implements it with
// its game-captioned message boxes and the script error dialog; the executable hands the
// shell's object to the machine when it makes one. Texts are code page 932.
#include <string>
#include <vector>

namespace contracts {

// A script error as the error dialog shows it.
struct VMErrorShown {
  std::string text;
  std::vector<std::string> callStack;
  bool continueAllowed = false;
};

struct VMErrorAnswer {
  bool continued = false;  // false: stop
  bool skip = false;       // continue was chosen with "skip this error from now on"
};

class IUserNotices {
public:
  // A box with one OK button, kept on top.
  virtual void ShowMessage(const std::string& text) = 0;
  // A box with OK and Cancel, kept on top; true for OK (closing the box is Cancel).
  virtual bool AskOkCancel(const std::string& text) = 0;
  // The modal script error dialog; stopping is also the answer when it cannot be shown.
  virtual VMErrorAnswer ShowVMError(const VMErrorShown& shown) = 0;
  // The player chose to stop the script outside the error dialog (an assertion answered
  // with Cancel); the machine halts for good after this.
  virtual void ScriptStopped() = 0;

protected:
  ~IUserNotices() = default;
};

}  // namespace contracts
