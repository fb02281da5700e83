#include "platform/window/message_box.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::window;

BoxRequest ErrorDialog()
{
  BoxRequest r;
  r.caption = "Game";
  r.text = "line1\nline2\r\nline3";
  r.buttons = {{1, "continue", "c", false, false}, {2, "stop", "s", true, true}, {3, "skip", "k", false, false}};
  return r;
}

TEST(MessageBox, AnswersByWordWithDefaultFallback)
{
  BoxRequest r = ErrorDialog();
  EXPECT_EQ(DefaultButtonId(r), 2);
  EXPECT_EQ(ButtonIdForWord(r, "CONTINUE"), 1);
  EXPECT_EQ(ButtonIdForWord(r, "skip"), 3);
  EXPECT_EQ(ButtonIdForWord(r, "yes"), 2);  // a word no button has
  r.buttons[1].isDefault = false;
  EXPECT_EQ(DefaultButtonId(r), 1);
  EXPECT_EQ(DefaultButtonId(BoxRequest{}), 0);
}

TEST(MessageBox, HeadlessLineIsOneUtf8Line)
{
  BoxRequest r = ErrorDialog();
  r.caption = "\x83\x51\x81\x5b\x83\x80";  // ゲーム
  EXPECT_EQ(HeadlessLine(r), "[message box] ゲーム | line1\\nline2\\nline3");
}

TEST(MessageBox, RecordingSinkAnswersInOrder)
{
  RecordingMessageBoxSink sink({"continue", "bogus"});
  ScopedMessageBoxSink scope(&sink);
  EXPECT_EQ(ShowBox(ErrorDialog()), 1);
  EXPECT_EQ(ShowBox(ErrorDialog()), 2);
  EXPECT_EQ(ShowBox(ErrorDialog()), 2);
  ASSERT_EQ(sink.shown.size(), 3u);
  EXPECT_EQ(sink.shown[0].caption, "Game");
}

TEST(MessageBox, HeadlessSinkWritesAndAnswersFromEnvironment)
{
  // The built-in sink reads BRENVIK_ANSWERS once, on its first box.
  setenv("BRENVIK_ANSWERS", "skip, stop", 1);
  ASSERT_EQ(GetMessageBoxSink(), nullptr);
  testing::internal::CaptureStderr();
  int a = ShowBox(ErrorDialog());
  int b = ShowBox(ErrorDialog());
  int c = ShowBox(ErrorDialog());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(err,
            "[message box] Game | line1\\nline2\\nline3\n"
            "[message box] Game | line1\\nline2\\nline3\n"
            "[message box] Game | line1\\nline2\\nline3\n");
  unsetenv("BRENVIK_ANSWERS");
}

}  // namespace
