/*
 * Adapts the notice interface to the free functions that show boxes and dialogs; it adds no state,
 * so one shared instance serves all callers.
 */
#include "services/usernotice/user_notices.h"

#include "services/usernotice/message_boxes.h"
#include "services/usernotice/vm_error_dialog.h"

namespace usernotice {

void CUserNotices::ShowMessage(const std::string& text) { ShowMessageBox(text); }

bool CUserNotices::AskOkCancel(const std::string& text) { return ShowMessageBoxOkCancel(text) == IDOK; }

contracts::VMErrorAnswer CUserNotices::ShowVMError(const contracts::VMErrorShown& shown)
{
  // The dialog's own answer type is converted field by field, which keeps it out of the contract.
  SVMErrorAnswer a = ShowVMErrorDialog(shown.text, shown.callStack, shown.continueAllowed);
  return {a.continueRun, a.skipFromNowOn};
}

void CUserNotices::ScriptStopped() { NotifyScriptStopped(); }

CUserNotices& UserNotices()
{
  static CUserNotices notices;
  return notices;
}

}  // namespace usernotice
