/*
 * Message boxes and dialogs run here without a window: a RecordingMessageBoxSink gives scripted
 * answers in order and keeps every request, and ScopedMessageBoxSink puts it in place for the
 * test. The VM error and web dialogs go through the same sink, so their captions, texts and
 * buttons are read from sink.shown. The caption set by SetCaption is shared by the whole program,
 * so tests that set it empty it again at the end. The copy tests also share the clipboard and give
 * it a known text first.
 */
#include <gtest/gtest.h>

#include "foundation/common/sjis.h"
#include "foundation/desktop/clipboard.h"
#include "platform/window/message_box.h"
#include "services/usernotice/message_boxes.h"
#include "services/usernotice/open_web_dialog.h"
#include "services/usernotice/user_notices.h"
#include "services/usernotice/vm_error_dialog.h"

namespace {

using platform::window::RecordingMessageBoxSink;
using platform::window::ScopedMessageBoxSink;
using usernotice::CVMErrorDialog;

// These are the words that scripted answers are matched against, in the order of the buttons.
std::vector<std::string> Words(const platform::window::BoxRequest& r)
{
  std::vector<std::string> words;
  for (const auto& b : r.buttons) words.push_back(b.word);
  return words;
}

TEST(MessageBoxes, CaptionedWithTheGameNameAndAnswered)
{
  // Three answers serve four boxes. The last box gets none and still returns IDOK.
  RecordingMessageBoxSink sink({"cancel", "ok", "cancel"});
  ScopedMessageBoxSink scope(&sink);
  usernotice::SetCaption("");
  EXPECT_EQ(usernotice::ShowMessageBoxOkCancel("early"), usernotice::IDCANCEL);
  usernotice::SetCaption(common::SJIS("ゲーム"));
  EXPECT_EQ(usernotice::ShowMessageBoxOkCancel("q"), usernotice::IDOK);
  EXPECT_EQ(usernotice::ShowMessageBox("plain"), usernotice::IDOK);  // "cancel" is no button here
  EXPECT_EQ(usernotice::ShowMessageBoxOk("ok only"), usernotice::IDOK);
  ASSERT_EQ(sink.shown.size(), 4u);
  EXPECT_EQ(sink.shown[0].caption, "");
  EXPECT_EQ(sink.shown[0].owner, nullptr);
  EXPECT_EQ(sink.shown[1].caption, common::SJIS("ゲーム"));
  EXPECT_EQ(Words(sink.shown[1]), (std::vector<std::string>{"ok", "cancel"}));
  EXPECT_EQ(Words(sink.shown[2]), std::vector<std::string>{"ok"});
  // The two one-button forms differ in this flag: ShowMessageBox asks for a topmost box and
  // ShowMessageBoxOk does not.
  EXPECT_TRUE(sink.shown[2].topmost);
  EXPECT_FALSE(sink.shown[3].topmost);
  usernotice::SetCaption("");
}

CVMErrorDialog MakeDialog(bool continueAllowed)
{
  CVMErrorDialog d;
  d.SetMessage("bad\nthing");
  d.SetCallStack({"main", "f(int)"});
  d.SetContinueAllowed(continueAllowed);
  return d;
}

TEST(VMErrorDialog, ContinueStopSkipAndClosing)
{
  // Run returns IDOK to go on and 0 to stop. Choosing "skip" also goes on, and sets the skip flag
  // as well.
  struct Case {
    bool continueAllowed;
    std::deque<std::string> answers;
    int result;
    bool skip;
  } cases[] = {
      {true, {"continue"}, usernotice::IDOK, false},
      {true, {"skip"}, usernotice::IDOK, true},
      {true, {"stop"}, 0, false},
      {true, {}, 0, false},             // closed or unanswered: stop
      {false, {"continue"}, 0, false},  // continuing is not offered
      {false, {"skip"}, 0, false},
  };
  for (const Case& c : cases) {
    RecordingMessageBoxSink sink(c.answers);
    ScopedMessageBoxSink scope(&sink);
    CVMErrorDialog d = MakeDialog(c.continueAllowed);
    EXPECT_EQ(d.Run(), c.result);
    EXPECT_EQ(d.IsSkipChecked(), c.skip);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].caption, common::SJIS("Korv43VMｴﾗｰ"));
    std::vector<std::string> words = Words(sink.shown[0]);
    // With continuing not allowed the button is missing altogether, and a scripted "continue" ends
    // as a stop.
    EXPECT_EQ(std::count(words.begin(), words.end(), "continue"), c.continueAllowed ? 1 : 0);
  }
}

TEST(VMErrorDialog, OneCallForm)
{
  RecordingMessageBoxSink sink({"skip", "stop", "continue"});
  ScopedMessageBoxSink scope(&sink);
  usernotice::SVMErrorAnswer a = usernotice::ShowVMErrorDialog("m", {"main"}, true);
  // One "skip" answer sets both flags, since skipping later errors includes going on from this
  // one.
  EXPECT_TRUE(a.continueRun && a.skipFromNowOn);
  a = usernotice::ShowVMErrorDialog("m", {}, true);
  EXPECT_FALSE(a.continueRun || a.skipFromNowOn);
  a = usernotice::ShowVMErrorDialog("m", {}, false);
  EXPECT_FALSE(a.continueRun);
  EXPECT_TRUE(usernotice::ConfirmOpenWeb("t", "https://a/", "q"));  // default: OK
}

// The face the machine is given answers as the boxes and the dialog do.
TEST(UserNotices, AnswerAsTheBoxesAndTheDialog)
{
  // Six answers serve seven boxes: the plain message, two questions and three errors use them up,
  // and the last error is left unanswered and stops.
  RecordingMessageBoxSink sink({"ok", "ok", "cancel", "skip", "continue", "stop"});
  ScopedMessageBoxSink scope(&sink);
  usernotice::SetCaption(common::SJIS("ゲーム"));
  contracts::IUserNotices& notices = usernotice::UserNotices();
  notices.ShowMessage("plain");
  EXPECT_TRUE(notices.AskOkCancel("q"));
  EXPECT_FALSE(notices.AskOkCancel("q"));
  contracts::VMErrorAnswer a = notices.ShowVMError({"m", {"main"}, true});
  EXPECT_TRUE(a.continued && a.skip);
  a = notices.ShowVMError({"m", {}, true});
  EXPECT_TRUE(a.continued && !a.skip);
  a = notices.ShowVMError({"m", {}, true});
  EXPECT_FALSE(a.continued || a.skip);
  a = notices.ShowVMError({"m", {}, false});  // unanswered, and continuing is not offered
  EXPECT_FALSE(a.continued);
  ASSERT_EQ(sink.shown.size(), 7u);
  EXPECT_EQ(sink.shown[0].caption, common::SJIS("ゲーム"));
  EXPECT_TRUE(sink.shown[0].topmost);
  EXPECT_EQ(Words(sink.shown[1]), (std::vector<std::string>{"ok", "cancel"}));
  // An error box keeps its own caption even while a game name is set.
  EXPECT_EQ(sink.shown[3].caption, common::SJIS("Korv43VMｴﾗｰ"));
  usernotice::SetCaption("");
}

TEST(VMErrorDialog, CopyLeavesTheDialogOpen)
{
  // A known text is put in first, so the later check proves that the copy replaced it.
  desktop::CClipboard().SetText("before");
  RecordingMessageBoxSink sink({"copy", "continue"});
  ScopedMessageBoxSink scope(&sink);
  CVMErrorDialog d = MakeDialog(true);
  EXPECT_EQ(d.Run(), usernotice::IDOK);
  // "copy" does not end Run; the box is shown a second time, and "continue" answers that one.
  EXPECT_EQ(sink.shown.size(), 2u);
  // The clipboard gets the message with its plain line ends, then the heading and one line for
  // each stack entry. Only the shown text is converted to Windows line ends.
  EXPECT_EQ(desktop::CClipboard::GetText(),
            "bad\nthing" + std::string(common::SJIS("\n\n関数呼び出しスタック:\n")) + "main\nf(int)\n");
  // The shown text holds the message with Windows line ends and the stack lines.
  std::string shown = sink.shown[0].text;
  EXPECT_EQ(shown.rfind("bad\r\nthing", 0), 0u);
  EXPECT_NE(shown.find("f(int)"), std::string::npos);
}

TEST(VMErrorDialog, LineEndConversion)
{
  // A lead byte takes the next byte with it, even a 0x0A.
  EXPECT_EQ(CVMErrorDialog::ConvertLineEnds("a\nb"), "a\r\nb");
  // 0x95 takes the first 0x0A as its trail byte, so just the second one is a line end: three bytes
  // in, four out.
  EXPECT_EQ(CVMErrorDialog::ConvertLineEnds(std::string("\x95\n\n", 3)), "\x95\n\r\n");
  // Long messages are cut to 4,095 bytes without splitting a character or a line end.
  std::string longText(4094, 'x');
  // After 4,094 bytes one more would fit. The two-byte character needs two and is dropped whole,
  // and so is the line end, which becomes two bytes. Of "yz" the y fits and the z is cut.
  EXPECT_EQ(CVMErrorDialog::ConvertLineEnds(longText + "\x95\x5c").size(), 4094u);
  EXPECT_EQ(CVMErrorDialog::ConvertLineEnds(longText + "\n").size(), 4094u);
  EXPECT_EQ(CVMErrorDialog::ConvertLineEnds(longText + "yz").size(), 4095u);
}

TEST(OpenWebDialog, OkCancelCopy)
{
  struct Case {
    std::deque<std::string> answers;
    int result;
    size_t boxes;
  } cases[] = {
      {{"ok"}, usernotice::IDOK, 1},
      {{"cancel"}, 0, 1},
      {{"copy", "cancel"}, 0, 2},
  };
  // Cancelling returns 0 here, unlike ShowMessageBoxOkCancel, which returns IDCANCEL.
  for (const Case& c : cases) {
    // Emptied for each case, so an address found afterwards can only come from that case's own
    // copy.
    desktop::CClipboard().SetText("");
    RecordingMessageBoxSink sink(c.answers);
    ScopedMessageBoxSink scope(&sink);
    usernotice::COpenWebDlg d("Title", "https://example.com/", common::SJIS("開きますか？"));
    EXPECT_EQ(d.Run(), c.result);
    ASSERT_EQ(sink.shown.size(), c.boxes);
    EXPECT_EQ(sink.shown[0].caption, "Title");
    EXPECT_NE(sink.shown[0].text.find("https://example.com/"), std::string::npos);
    // Two boxes mark the copy case, the one in which the address must be on the clipboard.
    EXPECT_EQ(desktop::CClipboard::GetText(), c.boxes == 2 ? "https://example.com/" : "");
  }
}

}  // namespace
