/*
 * Fills the error dialog from the given texts and turns its result into an answer: only 1 means
 * continue, and the skip box counts only then.
 */
#include "vm/machine/error_dialog.h"

#include "shell/notices/vm_error_dialog.h"

namespace korv43vm {

VMErrorAnswer ShowVMErrorDialog(const VMErrorShown& shown)
{
  usernotice::CVMErrorDialog dialog;
  dialog.SetMessage(shown.text);
  dialog.SetCallStack(shown.callStack);
  dialog.SetContinueAllowed(shown.continueAllowed);
  VMErrorAnswer answer;
  answer.continued = dialog.Run() == 1;
  answer.skip = answer.continued && dialog.IsSkipChecked();
  return answer;
}

}  // namespace korv43vm
