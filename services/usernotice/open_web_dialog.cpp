/*
 * Asks the player whether to open a web address and reduces the answer to agreed or not. The copy
 * button is handled inside the loop, so the same request is shown again until another answer
 * comes.
 */
#include "services/usernotice/open_web_dialog.h"

#include "foundation/common/sjis.h"
#include "foundation/desktop/clipboard.h"
#include "platform/window/message_box.h"
#include "services/usernotice/message_boxes.h"

namespace usernotice {

int COpenWebDlg::Run()
{
  platform::window::BoxRequest r;
  r.caption = m_title;
  r.text = m_address + "\n\n" + m_question;
  r.owner = GetOwnerWindow();
  r.buttons = {{IDOK, "ok", "O  K", true, false},
               {IDCANCEL, "cancel", common::SJIS("ｷｬﾝｾﾙ"), false, true},
               {kCopy, "copy", common::SJIS("ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ"), false, false}};
  for (;;) {
    int id = platform::window::ShowBox(r);
    if (id == kCopy) {
      desktop::CClipboard().SetText(m_address);
      continue;
    }
    // Any other id counts as refusal, so 0 is returned rather than IDCANCEL.
    return id == IDOK ? IDOK : 0;
  }
}

bool ConfirmOpenWeb(const std::string& title, const std::string& address, const std::string& question)
{
  return COpenWebDlg(title, address, question).Run() == IDOK;
}

}  // namespace usernotice
