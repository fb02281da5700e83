#include "platform/window/message_box.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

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

namespace {

// Whether the process has ended (gone, or a zombie nobody has reaped yet).
bool Ended(pid_t pid)
{
  if (kill(pid, 0) != 0) return errno == ESRCH;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t paren = line.rfind(')');
  return paren == std::string::npos || (paren + 2 < line.size() && line[paren + 2] == 'Z');
}

// A process showing a box forks a child (as the desktop's box does) and then ends by a
// signal, as a second termination signal ends it: the child ends with it.
TEST(MessageBox, AChildForkedWhileABoxIsOnScreenEndsWithTheProcess)
{
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t owner = fork();
  ASSERT_GE(owner, 0);
  if (owner == 0) {
    close(pipeFds[0]);
    platform::window::BoxOnScreen onScreen;
    const pid_t child = fork();
    if (child == 0) {
      for (int i = 0; i < 600; ++i) usleep(100000);
      _exit(0);
    }
    if (write(pipeFds[1], &child, sizeof child) != sizeof child) _exit(2);
    usleep(100000);  // the child is well past its fork
    signal(SIGTERM, SIG_DFL);
    raise(SIGTERM);
    _exit(3);
  }
  close(pipeFds[1]);
  pid_t child = 0;
  ASSERT_EQ(read(pipeFds[0], &child, sizeof child), ssize_t(sizeof child));
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(owner, &status, 0), owner);
  EXPECT_TRUE(WIFSIGNALED(status));
  bool ended = false;
  for (int poll = 0; poll < 200 && !ended; ++poll) {
    ended = Ended(child);
    if (!ended) usleep(50000);
  }
  if (!ended) kill(child, SIGKILL);
  EXPECT_TRUE(ended) << "the child outlived the process that showed the box";
}

}  // namespace
