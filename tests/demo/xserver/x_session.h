#pragma once
// A private X server (Xvfb) for the tests that need a real display, a program started on
// it, and what a person at that display does: looking at a window's pixels, moving the
// mouse, clicking and pressing keys (through the XTest extension). Every wait has a
// limit, and the processes started here are killed when their owner goes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/writers/picture.h"

// Xlib's headers last: their macros (None, Bool, Status, True) would rename words of the
// headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace xserver_test {

using testsupport::writers::Picture;

inline int64_t NowMs()
{
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Asks `ready` every 20 ms until it says yes or `limitMs` has passed; whether it did.
template <class Ready>
bool WaitFor(Ready ready, int limitMs)
{
  const int64_t end = NowMs() + limitMs;
  for (;;) {
    if (ready()) return true;
    if (NowMs() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// A child process, killed (and reaped) when this goes unless it has ended.
class Process {
public:
  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() { Kill(); }

  // Starts argv[0] (a path) in `folder` with exactly the environment `env`, its standard
  // output and error into `log`.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::filesystem::path& folder, const std::filesystem::path& log)
  {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The child starts in a process group of its own, so that a signal sent to this
    // program's group (ctest's timeout) does not reach it first and none of its own
    // children outlive a kill.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    std::vector<char*> args, vars;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
    vars.push_back(nullptr);
    const int failed = posix_spawn(&m_pid, args[0], &actions, &attributes, args.data(), vars.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) m_pid = -1;
    m_ended = false;
    return m_pid > 0;
  }

  pid_t Pid() const { return m_pid; }

  // Whether it is still running (reaps it when it has ended).
  bool Running()
  {
    if (m_pid <= 0 || m_ended) return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid) return true;
    m_ended = true;
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }

  // Waits up to `limitMs` for the end: the exit code (128 + the signal's number when a
  // signal ended it), or nothing while it still runs.
  std::optional<int> Wait(int limitMs)
  {
    if (!WaitFor([&] { return !Running(); }, limitMs)) return std::nullopt;
    return m_exitCode;
  }

  // Asks it to end (SIGTERM), and kills it when it has not ended within `graceMs`.
  void Stop(int graceMs)
  {
    if (m_pid <= 0 || !Running()) return;
    ::kill(m_pid, SIGTERM);
    Wait(graceMs);
    Kill();
  }

  void Kill()
  {
    if (m_pid <= 0 || !Running()) return;
    ::kill(-m_pid, SIGKILL);
    ::kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_ended = true;
    m_exitCode = 128 + SIGKILL;
  }

private:
  pid_t m_pid = -1;
  bool m_ended = true;
  int m_exitCode = -1;
};

// An Xvfb server on a display no one else holds: the first number from :90 upward without
// a lock file. Xvfb itself says on a pipe (-displayfd) when it listens, and exits when
// another server took the number first; the next one is tried then.
class XServer {
public:
  XServer() = default;
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  // Ended as asked, the server removes its lock file and socket.
  ~XServer() { m_process.Stop(5000); }

  // Starts it with one screen of the given size; the log of its start goes to `log`.
  bool Start(const std::string& xvfb, const std::filesystem::path& folder, const std::filesystem::path& log,
             int width = 1280, int height = 1024)
  {
    namespace fs = std::filesystem;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (int n = 90; n < 190; ++n) {
      if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      int fds[2];
      if (pipe(fds) != 0) return false;
      fcntl(fds[0], F_SETFD, FD_CLOEXEC);  // the write end alone goes to the server
      const std::vector<std::string> argv{xvfb, ":" + std::to_string(n), "-screen", "0",
                                          std::to_string(width) + "x" + std::to_string(height) + "x24",
                                          "-nolisten", "tcp", "-noreset", "-displayfd", std::to_string(fds[1])};
      const bool started = m_process.Start(argv, env, folder, log);
      close(fds[1]);
      std::string said;
      if (started) {
        // The number arrives once the server listens; end of file when it gave up.
        pollfd p{fds[0], POLLIN, 0};
        const int64_t end = NowMs() + 20000;
        while (said.find('\n') == std::string::npos && NowMs() < end) {
          if (poll(&p, 1, 100) <= 0) continue;
          char buffer[32];
          const ssize_t got = read(fds[0], buffer, sizeof buffer);
          if (got <= 0) break;
          said.append(buffer, size_t(got));
        }
      }
      close(fds[0]);
      if (said.find('\n') != std::string::npos) {
        m_name = ":" + std::to_string(std::stoi(said));
        return true;
      }
      m_process.Stop(2000);
    }
    return false;
  }

  // ":<number>", for DISPLAY.
  const std::string& Name() const { return m_name; }

private:
  Process m_process;
  std::string m_name;
};

// A window's place on the screen and its size.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// A connection to the X server: what is on the screen, and a person's mouse and keys.
class Desktop {
public:
  explicit Desktop(const std::string& display) : m_display(XOpenDisplay(display.c_str()))
  {
    // A window that goes away while it is looked at is an answer, not an end of the test.
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    int event = 0, error = 0, major = 0, minor = 0;
    m_hasXTest = m_display && XTestQueryExtension(m_display, &event, &error, &major, &minor);
  }
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;
  ~Desktop()
  {
    if (m_display) XCloseDisplay(m_display);
  }

  bool Usable() const { return m_display && m_hasXTest; }

  // The top-level windows that are shown (mapped and not hidden under an unmapped parent).
  std::vector<Window> ShownWindows()
  {
    std::vector<Window> out;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return out;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(m_display, children[i], &a) && a.map_state == IsViewable && a.c_class == InputOutput)
        out.push_back(children[i]);
    }
    if (children) XFree(children);
    return out;
  }

  // The shown top-level window of the process, found by its _NET_WM_PID; 0 when none.
  Window WindowOf(pid_t pid)
  {
    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    for (Window w : ShownWindows()) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(m_display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                             &data) == Success &&
          data) {
        const bool match = format == 32 && items == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid;
        XFree(data);
        if (match) return w;
      }
    }
    return 0;
  }

  // Where the window is on the screen; an empty rectangle when it is gone.
  Rect Place(Window w)
  {
    XWindowAttributes a;
    Window child = 0;
    Rect r;
    if (!XGetWindowAttributes(m_display, w, &a) ||
        !XTranslateCoordinates(m_display, w, DefaultRootWindow(m_display), 0, 0, &r.x, &r.y, &child))
      return {};
    r.width = a.width;
    r.height = a.height;
    return r;
  }

  // The pixels of a part of the window as the screen shows them (alpha 255); an empty
  // picture when the window is gone or the part lies outside it.
  Picture Grab(Window w, Rect part = {})
  {
    if (part.width == 0) {
      const Rect r = Place(w);
      part = {0, 0, r.width, r.height};
    }
    if (part.width <= 0 || part.height <= 0) return Picture(0, 0);
    XImage* image = XGetImage(m_display, w, part.x, part.y, unsigned(part.width), unsigned(part.height), AllPlanes,
                              ZPixmap);
    if (!image) return Picture(0, 0);
    Picture p(part.width, part.height);
    const int rs = Shift(image->red_mask), gs = Shift(image->green_mask), bs = Shift(image->blue_mask);
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x) {
        const unsigned long v = XGetPixel(image, x, y);
        uint8_t* px = p.At(x, y);
        px[0] = uint8_t(v >> rs);
        px[1] = uint8_t(v >> gs);
        px[2] = uint8_t(v >> bs);
        px[3] = 255;
      }
    XDestroyImage(image);
    return p;
  }

  // Places the window and gives it a size, as a window manager does when a person drags it.
  void MoveResize(Window w, Rect r)
  {
    XMoveResizeWindow(m_display, w, r.x, r.y, unsigned(r.width), unsigned(r.height));
    XSync(m_display, False);
  }

  // The mouse moves to a point of the screen.
  void MoveTo(int x, int y)
  {
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    XSync(m_display, False);
  }

  // A click of the left button at a point of the screen.
  void Click(int x, int y)
  {
    MoveTo(x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XSync(m_display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XSync(m_display, False);
  }

  // A key (an X keysym such as XK_Return) pressed and let go; it goes to the window under
  // the mouse, as the server's focus follows the pointer while no window manager runs.
  void Press(KeySym key)
  {
    const KeyCode code = XKeysymToKeycode(m_display, key);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XSync(m_display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XSync(m_display, False);
  }

private:
  static int Shift(unsigned long mask)
  {
    int s = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++s;
    }
    // The top eight bits of a wider channel.
    int bits = 0;
    while (mask & 1) {
      mask >>= 1;
      ++bits;
    }
    return s + (bits > 8 ? bits - 8 : 0);
  }

  ::Display* m_display;
  bool m_hasXTest = false;
};

}  // namespace xserver_test
