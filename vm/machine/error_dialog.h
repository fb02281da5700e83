#pragma once
// The machine's error dialog: a script error with the call-stack lines, which the player
// may continue (when allowed) or stop, optionally asking not to be shown that error
// again.
#include <string>
#include <vector>

namespace korv43vm {

struct VMErrorAnswer {
  bool continued = false;  // false: stop
  bool skip = false;       // continue was chosen with "skip this error from now on"
};

struct VMErrorShown {
  std::string text;  // CP932
  std::vector<std::string> callStack;
  bool continueAllowed = false;
};

// Shows the machine's error dialog modally (headless runs and tests answer it through
// the message-box sink).
VMErrorAnswer ShowVMErrorDialog(const VMErrorShown& shown);

}  // namespace korv43vm
