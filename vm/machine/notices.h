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

// Makes notices current for its lifetime and restores the previous ones after; null
// leaves the current ones in place (also when the scope ends). The notices must outlive the scope.
class CScope {
public:
  explicit CScope(contracts::IUserNotices* notices);
  ~CScope();
  CScope(const CScope&) = delete;
  CScope& operator=(const CScope&) = delete;

private:
  bool m_installed;
  contracts::IUserNotices* m_previous;
};

}  // namespace notices
}  // namespace korv43vm
