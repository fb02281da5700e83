#pragma once
// Where the machine, and the parts that also run without one (group files, views,
// library calls), tell the player something: the notices the machine was given when it
// was made, or a test's. With none installed nothing is shown, OK-Cancel questions
// answer Cancel and the error dialog answers stop.
#include <string>

#include "contracts/notices/user_notices.h"

namespace korv43vm {

using contracts::VMErrorAnswer;
using contracts::VMErrorShown;

namespace notices {

void ShowMessage(const std::string& text);
// True for OK.
bool AskOkCancel(const std::string& text);
// The script error dialog, modal.
VMErrorAnswer ShowVMError(const VMErrorShown& shown);
// The player stopped the script outside the error dialog.
void ScriptStopped();

// Makes notices current for its lifetime; when it ends, the notices of the latest scope
// still alive are current again, whatever order scopes end in. Null makes no change. The
// notices must outlive the scope.
class CScope {
public:
  explicit CScope(contracts::IUserNotices* notices);
  ~CScope();
  CScope(const CScope&) = delete;
  CScope& operator=(const CScope&) = delete;

  contracts::IUserNotices* Notices() const { return m_notices; }

private:
  contracts::IUserNotices* m_notices;
};

}  // namespace notices
}  // namespace korv43vm
