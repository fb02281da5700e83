#include "platform/window/message_box.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/dialog_program.h"
#include "platform/window/desktop_box.h"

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
  // A backslash is written doubled, so a path's "\n" never reads as a line break; the
  // trail byte 0x5C of a double-byte character is no backslash.
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\new\\table", "C:\\\\new\\\\table"},
      {"a\\\nb", "a\\\\\\nb"},
      {"end\\", "end\\\\"},
      {"lone\rcr", "lone\\ncr"},
      {"\x95\x5c\n", "表\\n"},  // 表, then a line break
  };
  for (const auto& [text, escaped] : cases) {
    r.caption = "c\\d";
    r.text = text;
    EXPECT_EQ(HeadlessLine(r), "[message box] c\\\\d | " + escaped) << text;
  }
}

// Fakes of the desktop's ways of showing a box, each recording that it was asked.
struct FakeWay {
  bool shows = false;
  int answer = 0;
  int asked = 0;
  DesktopBoxWay Way()
  {
    return [this](const BoxRequest&, int& chosen) {
      ++asked;
      if (shows) chosen = answer;
      return shows;
    };
  }
};

TEST(MessageBox, TheDesktopTriesEachWayInOrderThenTheHeadlessLine)
{
  struct Case {
    bool sdlShows, programShows;
    int sdlAsked, programAsked;
    int answer;
    bool lineWritten;
  };
  const Case cases[] = {
      {true, true, 1, 0, 1, false},   // SDL's box shows: nothing else is tried
      {false, true, 1, 1, 3, false},  // SDL's cannot open: the dialog program's
      {false, false, 1, 1, 2, true},  // neither: the line, answered by the default (stop)
  };
  for (const Case& c : cases) {
    FakeWay sdl{c.sdlShows, 1};
    FakeWay program{c.programShows, 3};
    testing::internal::CaptureStderr();
    const int answer = ShowOnDesktop(ErrorDialog(), {sdl.Way(), program.Way()});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(sdl.asked, c.sdlAsked);
    EXPECT_EQ(program.asked, c.programAsked);
    EXPECT_EQ(err, c.lineWritten ? "[message box] Game | line1\\nline2\\nline3\n" : "");
  }
}

BoxRequest YesNo()
{
  BoxRequest r;
  r.caption = "Quit";
  r.text = "<b>sure</b> & \x95\x5c";  // markup-like text and 表
  r.buttons = {{6, "yes", "\x82\xcd\x82\xa2", true, false}, {7, "no", "\x82\xa2\x82\xa2\x82\xa6", false, true}};
  r.icon = BoxRequest::Icon::Warning;
  return r;
}

TEST(MessageBox, TheDialogProgramGetsTheButtonsAndAnswersByThem)
{
  BoxRequest ok;
  ok.caption = "Game";
  ok.text = "saved";
  ok.buttons = {{1, "ok", "OK", true, false}};
  ok.icon = BoxRequest::Icon::Error;
  EXPECT_EQ(ProgramBoxArguments(ok),
            (std::vector<std::string>{"--error", "--title=Game", "--text=saved", "--no-markup", "--ok-label=OK"}));
  EXPECT_EQ(ProgramBoxArguments(YesNo()),
            (std::vector<std::string>{"--question", "--title=Quit", "--text=<b>sure</b> & 表", "--no-markup",
                                      "--ok-label=はい", "--cancel-label=いいえ"}));
  // The error dialog: stop is the default and the escape button, so Cancel is the first
  // other one (continue) and skip is an extra button.
  EXPECT_EQ(ProgramBoxArguments(ErrorDialog()),
            (std::vector<std::string>{"--question", "--title=Game", "--text=line1\nline2\nline3", "--no-markup",
                                      "--ok-label=s", "--cancel-label=c", "--extra-button=k"}));

  struct Case {
    BoxRequest request;
    int exitCode;
    std::string output;
    int answer;
  };
  const Case cases[] = {
      {ok, 0, "", 1},
      {ok, 1, "", 1},
      {YesNo(), 0, "", 6},
      {YesNo(), 1, "", 7},
      {YesNo(), -1, "", 7},  // ended by a signal: the escape button
      {ErrorDialog(), 0, "", 2},
      {ErrorDialog(), 1, "\n", 1},
      {ErrorDialog(), 1, "k\n", 3},
      {ErrorDialog(), 1, "unknown\n", 2},
      {ErrorDialog(), 5, "", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgramBoxAnswer(c.request, c.exitCode, c.output), c.answer)
        << c.request.caption << " exit " << c.exitCode << " output " << c.output;
  }
}

// Sets environment variables for its life (null unsets), then puts the old values back.
class ScopedEnvironment {
public:
  ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values)
  {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name);
      m_old.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      if (value) {
        setenv(name, value, 1);
      } else {
        unsetenv(name);
      }
    }
  }
  ~ScopedEnvironment()
  {
    for (const auto& [name, value] : m_old) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_old;
};

// The dialog program is found in PATH and run with the box's arguments, without a shell; a
// display, a program, or both missing leave the box to the next way. A display named but
// not reached (nothing answers on it) never runs the program, which would read its own
// failure as a Cancel.
TEST(MessageBox, TheDialogProgramRunsOnlyWithADisplayAndAProgram)
{
  const std::string folder = testing::TempDir() + "box_program_" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  const std::string argsFile = folder + "/args";
  {
    std::ofstream script(folder + "/zenity");
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << argsFile
           << "'\nprintf 'k\\n'\nexit 1\n";
  }
  std::filesystem::permissions(folder + "/zenity", std::filesystem::perms::owner_all);

  int chosen = 0;
  {
    ScopedEnvironment env{{"PATH", folder.c_str()},
                          {"DISPLAY", nullptr},
                          {"WAYLAND_DISPLAY", nullptr},
                          {"SDL_VIDEODRIVER", nullptr},
                          {"BRENVIK_HEADLESS", nullptr}};
    EXPECT_FALSE(RunProgramBox(ErrorDialog(), chosen));  // no display
  }
  {
    ScopedEnvironment env{
        {"PATH", "/nonexistent"}, {"DISPLAY", ":99"}, {"SDL_VIDEODRIVER", nullptr}, {"BRENVIK_HEADLESS", nullptr}};
    EXPECT_FALSE(RunProgramBox(ErrorDialog(), chosen));  // no program
  }
  {
    ScopedEnvironment env{{"PATH", folder.c_str()}, {"DISPLAY", ":99"}, {"SDL_VIDEODRIVER", "offscreen"}};
    EXPECT_FALSE(RunProgramBox(ErrorDialog(), chosen));  // headless by name
  }
  {
    ScopedEnvironment env{{"PATH", folder.c_str()},
                          {"DISPLAY", ":997"},
                          {"WAYLAND_DISPLAY", nullptr},
                          {"SDL_VIDEODRIVER", nullptr},
                          {"BRENVIK_HEADLESS", nullptr}};
    EXPECT_FALSE(ShowProgramBox(ErrorDialog(), chosen));  // no server answers on :997
  }
  EXPECT_FALSE(std::filesystem::exists(argsFile));
  {
    ScopedEnvironment env{
        {"PATH", folder.c_str()}, {"DISPLAY", ":99"}, {"SDL_VIDEODRIVER", nullptr}, {"BRENVIK_HEADLESS", nullptr}};
    ASSERT_TRUE(RunProgramBox(ErrorDialog(), chosen));
  }
  EXPECT_EQ(chosen, 3);  // the extra button the program printed
  std::ifstream in(argsFile);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all,
            "--question\n--title=Game\n--text=line1\nline2\nline3\n--no-markup\n--ok-label=s\n"
            "--cancel-label=c\n--extra-button=k\n");
  std::filesystem::remove_all(folder);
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

// The dialog program ends with the process that runs it (a box left on screen would
// answer nobody), and a program that cannot be started is no box.
TEST(MessageBox, TheDialogProgramEndsWithTheProcessThatRunsIt)
{
  const std::string folder = testing::TempDir() + "box_orphan_" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  const std::string pidFile = folder + "/pid";
  {
    std::ofstream script(folder + "/zenity");
    script << "#!/bin/sh\necho $$ > '" << pidFile << ".tmp'\nmv '" << pidFile << ".tmp' '" << pidFile
           << "'\nexec sleep 60\n";
  }
  std::filesystem::permissions(folder + "/zenity", std::filesystem::perms::owner_all);
  std::string out;
  int exitCode = 0;
  EXPECT_FALSE(platform::system::RunDialogProgram(folder + "/none", {}, out, exitCode));

  const pid_t runner = fork();
  ASSERT_GE(runner, 0);
  if (runner == 0) {
    std::string output;
    int code = 0;
    platform::system::RunDialogProgram(folder + "/zenity", {"--info"}, output, code);
    _exit(0);
  }
  pid_t program = 0;
  for (int poll = 0; poll < 200 && program == 0; ++poll) {
    std::ifstream in(pidFile);
    if (!(in >> program)) {
      program = 0;
      usleep(50000);
    }
  }
  kill(runner, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(runner, &status, 0), runner);
  ASSERT_GT(program, 0) << "the program did not start";
  bool ended = false;
  for (int poll = 0; poll < 200 && !ended; ++poll) {
    ended = Ended(program);
    if (!ended) usleep(50000);
  }
  if (!ended) kill(program, SIGKILL);
  EXPECT_TRUE(ended) << "the dialog program outlived the process that ran it";
  std::filesystem::remove_all(folder);
}

}  // namespace
