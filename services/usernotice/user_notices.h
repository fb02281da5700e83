#pragma once
// What answers the notices the layers give the player through contracts/notices: the
// message boxes of message_boxes.h and the script error dialog. One object for the whole
// process.
#include "contracts/notices/user_notices.h"

namespace usernotice {

class CUserNotices final : public contracts::IUserNotices {
public:
  void ShowMessage(const std::string& text) override;
  bool AskOkCancel(const std::string& text) override;
  contracts::VMErrorAnswer ShowVMError(const contracts::VMErrorShown& shown) override;
  void ScriptStopped() override;
};

// Lives as long as the process.
CUserNotices& UserNotices();

}  // namespace usernotice
