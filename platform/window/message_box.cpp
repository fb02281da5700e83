/*
 * Sends each box to the installed sink, or without one to a built-in sink picked by IsHeadless on
 * each call, and returns the chosen button's id. The headless sink prints a line and answers from
 * a queue of words; the desktop sink goes through ShowOnDesktop, which holds a BoxOnScreen while
 * it tries its ways. That object keeps the count and process id that the fork handler reads in a
 * child.
 */
#include "platform/window/message_box.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/text/encoding.h"
#include "platform/text/line_escape.h"
#include "platform/window/desktop_box.h"
#include "platform/window/sdl_init.h"

namespace platform::window {
namespace {

std::mutex g_lock;
IMessageBoxSink* g_sink = nullptr;

std::string LowerAscii(std::string_view s)
{
  std::string r(s);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

std::string Trim(std::string_view s)
{
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

class HeadlessSink : public IMessageBoxSink {
public:
  int Show(const BoxRequest& request) override
  {
    std::string line = HeadlessLine(request);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_parsed) {
      // The variable is parsed once, at the first headless box; later changes to it have no
      // effect.
      m_parsed = true;
      if (const char* env = std::getenv("BRENVIK_ANSWERS")) {
        std::string_view rest = env;
        while (!rest.empty()) {
          size_t comma = rest.find(',');
          // Empty entries are kept: "ok,,stop" queues three words, and the empty one still uses up
          // a box. A trailing comma adds nothing.
          m_answers.push_back(Trim(rest.substr(0, comma)));
          rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
      }
    }
    if (m_answers.empty()) return DefaultButtonId(request);
    std::string word = m_answers.front();
    m_answers.pop_front();
    return ButtonIdForWord(request, word);
  }

private:
  std::mutex m_lock;
  bool m_parsed = false;
  std::deque<std::string> m_answers;
};

// A count rather than a flag, so that closing one of two boxes leaves the handler active for the
// other.
std::atomic<int> g_boxesOnScreen{0};
std::atomic<pid_t> g_boxOwner{0};

// In a child forked while a box is on screen (the desktop's box may run in one): end with
// this process, so that a second termination signal, which ends it at once, takes the box
// and the game window that the child's copy of the display connection holds along.
extern "C" void EndChildWithProcess()
{
  // The handler stays registered after the last box closes, so other forks must pass through
  // unchanged.
  if (g_boxesOnScreen.load() == 0) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != g_boxOwner.load()) _exit(1);  // ended before the line above took
}

class DesktopSink : public IMessageBoxSink {
public:
  int Show(const BoxRequest& request) override { return ShowOnDesktop(request, {ShowSdlBox, ShowProgramBox}); }
};

}  // namespace

BoxOnScreen::BoxOnScreen()
{
  // A fork handler cannot be removed again, so the static registers it just once, however many
  // boxes are shown.
  static const bool registered = [] { return pthread_atfork(nullptr, nullptr, EndChildWithProcess) == 0; }();
  (void)registered;
  // Stored before the count rises, so a child that sees a nonzero count also sees the owner's id.
  g_boxOwner.store(getpid());
  g_boxesOnScreen.fetch_add(1);
}

BoxOnScreen::~BoxOnScreen() { g_boxesOnScreen.fetch_sub(1); }

int ShowUnshownBox(const BoxRequest& request)
{
  std::fprintf(stderr, "%s\n", HeadlessLine(request).c_str());
  std::fflush(stderr);
  return DefaultButtonId(request);
}

namespace {

IMessageBoxSink& BuiltInSink()
{
  static HeadlessSink headless;
  static DesktopSink desktop;
  if (IsHeadless()) return headless;
  return desktop;
}

}  // namespace

int ShowBox(const BoxRequest& request)
{
  IMessageBoxSink* sink;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    // The lock is released before Show, so a sink may itself call ShowBox or change the sink. The
    // sink must stay alive until its Show returns.
    sink = g_sink;
  }
  return sink ? sink->Show(request) : BuiltInSink().Show(request);
}

void SetMessageBoxSink(IMessageBoxSink* sink)
{
  std::lock_guard<std::mutex> guard(g_lock);
  g_sink = sink;
}

IMessageBoxSink* GetMessageBoxSink()
{
  std::lock_guard<std::mutex> guard(g_lock);
  return g_sink;
}

int DefaultButtonId(const BoxRequest& request)
{
  for (const BoxButton& b : request.buttons) {
    if (b.isDefault) return b.id;
  }
  return request.buttons.empty() ? 0 : request.buttons.front().id;
}

int ButtonIdForWord(const BoxRequest& request, std::string_view word)
{
  std::string w = LowerAscii(word);
  for (const BoxButton& b : request.buttons) {
    if (LowerAscii(b.word) == w) return b.id;
  }
  return DefaultButtonId(request);
}

std::string HeadlessLine(const BoxRequest& request)
{
  // Escaping follows the conversion because a code page 932 character can have 0x5C, the
  // backslash, as its second byte, as in 0x83 0x5C.
  return "[message box] " + text::EscapeForLine(text::Cp932ToUtf8(request.caption)) + " | " +
         text::EscapeForLine(text::Cp932ToUtf8(request.text));
}

int RecordingMessageBoxSink::Show(const BoxRequest& request)
{
  shown.push_back(request);
  if (answers.empty()) return DefaultButtonId(request);
  std::string word = answers.front();
  answers.pop_front();
  return ButtonIdForWord(request, word);
}

}  // namespace platform::window
