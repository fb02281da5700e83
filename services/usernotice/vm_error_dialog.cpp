/*
 * Shows a script error in a modal box and turns the pressed button into an answer.
 * ShowVMErrorDialog fills a CVMErrorDialog, runs it and only then reads the skip choice, which Run
 * sets. The box gets the message with CR LF line ends and a length limit, while the clipboard gets
 * it whole and unconverted. Stopping calls one process-wide listener, which NotifyScriptStopped
 * also lets other code reach.
 */
#include "services/usernotice/vm_error_dialog.h"

#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/desktop/clipboard.h"
#include "platform/window/message_box.h"
#include "services/usernotice/message_boxes.h"

namespace usernotice {
namespace {

std::function<void()>& StopListener()
{
  static std::function<void()> listener;
  return listener;
}

}  // namespace

void SetStopListener(std::function<void()> listener) { StopListener() = std::move(listener); }

void NotifyScriptStopped()
{
  // Calling an empty std::function throws, so having no listener must be tested for.
  if (StopListener()) StopListener()();
}

std::string CVMErrorDialog::ConvertLineEnds(std::string_view message)
{
  std::string out;
  size_t i = 0;
  while (i < message.size()) {
    std::string_view unit;
    unsigned char c = static_cast<unsigned char>(message[i]);
    // A lead byte takes its trail byte along, so the cut cannot split a pair. At the very end of
    // the message it is copied alone.
    if (common::IsSjisLeadByte(c) && i + 1 < message.size()) {
      unit = message.substr(i, 2);
    } else if (c == 0x0A) {
      unit = "\r\n";
    } else {
      unit = message.substr(i, 1);
    }
    // out never exceeds kMaxShownText, so the subtraction cannot wrap. With 4094 bytes stored, a
    // single-byte character still fits, but a pair or a converted line end stops the loop.
    if (unit.size() > kMaxShownText - out.size()) break;
    out.append(unit);
    i += unit == "\r\n" ? 1 : unit.size();
  }
  return out;
}

std::string CVMErrorDialog::ShownText() const
{
  // Only the message is limited; the heading and the stack lines follow the cut, so a long message
  // cannot push them out.
  std::string text = ConvertLineEnds(m_message);
  text += "\r\n\r\n";
  text += common::SJIS("関数呼び出しｽﾀｯｸ");
  for (const std::string& line : m_callStack) {
    text += "\r\n";
    text += line;
  }
  return text;
}

std::string CVMErrorDialog::ClipboardText() const
{
  std::string text = m_message;
  text += common::SJIS("\n\n関数呼び出しスタック:\n");
  for (const std::string& line : m_callStack) {
    text += line;
    text += "\n";
  }
  return text;
}

int CVMErrorDialog::Run()
{
  using platform::window::BoxButton;
  platform::window::BoxRequest r;
  r.caption = common::SJIS("Korv43VMｴﾗｰ");
  r.text = ShownText();
  r.icon = platform::window::BoxRequest::Icon::Error;
  r.owner = GetOwnerWindow();
  if (m_continueAllowed) {
    r.buttons.push_back({kContinue, "continue", common::SJIS("続行"), false, false});
    r.buttons.push_back({kSkip, "skip", common::SJIS("続行（次回以降このｴﾗｰはｽｷｯﾌﾟする）"), false, false});
  }
  r.buttons.push_back({kStop, "stop", common::SJIS("停止"), true, true});
  r.buttons.push_back({kCopy, "copy", common::SJIS("ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ"), false, false});
  m_skip = false;
  for (;;) {
    int id = platform::window::ShowBox(r);
    if (id == kCopy) {
      desktop::CClipboard().SetText(ClipboardText());
      continue;  // copying leaves the dialog open
    }
    if (m_continueAllowed && (id == kContinue || id == kSkip)) {
      m_skip = id == kSkip;
      return IDOK;
    }
    // Any id not handled above counts as stop, including continue or skip while continuing is not
    // allowed.
    NotifyScriptStopped();
    return 0;
  }
}

SVMErrorAnswer ShowVMErrorDialog(const std::string& message, const std::vector<std::string>& callStack,
                                 bool continueAllowed)
{
  CVMErrorDialog dialog;
  dialog.SetMessage(message);
  dialog.SetCallStack(callStack);
  dialog.SetContinueAllowed(continueAllowed);
  SVMErrorAnswer answer;
  answer.continueRun = dialog.Run() == IDOK;
  answer.skipFromNowOn = answer.continueRun && dialog.IsSkipChecked();
  return answer;
}

}  // namespace usernotice
