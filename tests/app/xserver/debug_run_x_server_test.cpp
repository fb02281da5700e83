// A debug run on a real X server, done as a developer does it: F10 on the game window opens
// its menu, whose debugger item opens the source debugger's window; the developer clicks
// its pause button, the source row, the breakpoint button and the resume button; the
// program stops at the breakpoint, and the resume button lets it go on to its end. The
// menu's answer and the reports of the program's stops come from the debug player (see
// tests/app/debug_player); everything on the debugger's window is mouse and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/brenvik_process.h"
#include "tests/app/debug_run_game.h"
#include "testsupport/writers/picture_files.h"
// Last: it brings Xlib and its macros.
#include "tests/demo/xserver/x_session.h"

namespace {

using namespace xserver_test;
using app_test::TempFolder;
namespace fs = std::filesystem;

std::vector<std::string> PlayerEnvironment(const TempFolder& game, const std::string& display)
{
  static const std::vector<std::string> replaced = {
      "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "DISPLAY",        "WAYLAND_DISPLAY",         "HOME",
      "XDG_DATA_HOME",   "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "DBUS_SESSION_BUS_ADDRESS"};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (std::find(replaced.begin(), replaced.end(), entry.substr(0, entry.find('='))) == replaced.end())
      env.push_back(entry);
  }
  const fs::path home = game.Path() / "home";
  fs::create_directories(home);
  env.push_back("DISPLAY=" + display);
  env.push_back("SDL_AUDIODRIVER=dummy");
  env.push_back("HOME=" + home.string());
  env.push_back("XDG_DATA_HOME=" + (home / ".local/share").string());
  env.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
  env.push_back("XDG_CACHE_HOME=" + (home / ".cache").string());
  env.push_back("BRENVIK_PLAYER_MENU=" + std::string(common::SJIS("ﾃﾞﾊﾞｯｶﾞ(&D)")));
  env.push_back("BRENVIK_PLAYER_DEBUGGER=watch");
  return env;
}

// Writes the picture beside the test for a look after a failure; the sentence naming it.
std::string Keep(const std::string& name, const Picture& p)
{
  if (p.width == 0) return " (no picture: the window is gone)";
  const std::vector<uint8_t> png = testsupport::writers::WritePng(p);
  const fs::path path = fs::current_path() / ("debug_run_x_server_" + name + ".png");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  return " (the window: " + path.string() + ")";
}

// Runs of a pixel row that look like buttons of the light style (blue over grey), at
// least 10 pixels long: their middles, left to right.
std::vector<int> ButtonMiddles(const Picture& p, int y)
{
  std::vector<int> middles;
  int start = -1;
  for (int x = 0; x <= p.width; ++x) {
    const uint8_t* c = x < p.width ? p.At(x, y) : nullptr;
    const bool blue = c && int(c[2]) - int(c[0]) >= 20 && c[2] > 200;
    if (blue && start < 0) start = x;
    if (!blue && start >= 0) {
      if (x - start >= 10) middles.push_back((start + x) / 2);
      start = -1;
    }
  }
  return middles;
}

// The first and the number of rows that are mostly of the colour.
struct Band {
  int top = -1, height = 0, left = 0;
};
Band FindBand(const Picture& p, uint8_t r, uint8_t g, uint8_t b)
{
  Band band;
  for (int y = 0; y < p.height; ++y) {
    int count = 0, left = -1;
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* c = p.At(x, y);
      if (c[0] == r && c[1] == g && c[2] == b) {
        if (left < 0) left = x;
        ++count;
      }
    }
    if (count < 100) {
      if (band.top >= 0) break;
      continue;
    }
    if (band.top < 0) band = {y, 0, left};
    ++band.height;
  }
  return band;
}

TEST(DebugRunOnAnXServer, ADeveloperStopsTheProgramAtABreakpointAndLetsItGoOn)
{
  TempFolder game;
  app_test::WriteDebugRunGame(game);
  XServer server;
  ASSERT_TRUE(server.Start(BRENVIK_XVFB, game.Path(), game.Path() / "xvfb.txt")) << game.Read("xvfb.txt");
  Desktop desktop(server.Name());
  ASSERT_TRUE(desktop.Usable()) << "no connection to " << server.Name() << " or no XTest there";
  // The window manager's part: giving a window the keyboard.
  const std::unique_ptr<::Display, int (*)(::Display*)> managerConnection(XOpenDisplay(server.Name().c_str()),
                                                                          &XCloseDisplay);
  ::Display* manager = managerConnection.get();
  ASSERT_NE(manager, nullptr);

  Process brenvik;
  ASSERT_TRUE(brenvik.Start({BRENVIK_DEBUG_PLAYER_BINARY}, PlayerEnvironment(game, server.Name()), game.Path(),
                            game.Path() / "brenvik.txt"));
  auto said = [&] { return "\nThe runtime said:\n" + game.Read("brenvik.txt"); };
  auto saidSo = [&](const std::string& line) { return game.Read("brenvik.txt").find(line) != std::string::npos; };

  Window window = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        window = desktop.WindowOf(brenvik.Pid());
        return (window != 0 && saidSo("[message box] Test | ready")) || !brenvik.Running();
      },
      30000))
      << said();
  ASSERT_NE(window, 0u) << said();

  // F10 over the game window: its menu, answered with the debugger's item.
  Window tool = 0;
  const bool opened = WaitFor(
      [&] {
        const Rect place = desktop.Place(window);
        desktop.MoveTo(place.x + place.width / 2, place.y + place.height / 2);
        desktop.Press(XK_F10);
        for (Window w : desktop.ShownWindows())
          if (w != window) tool = w;
        return tool != 0 || !brenvik.Running();
      },
      30000);
  ASSERT_TRUE(opened && tool != 0) << "no debugger window" << said();
  const Rect toolPlace = desktop.Place(tool);
  auto click = [&](int x, int y) {
    // The window under the mouse has the keyboard, as a window manager would give it.
    desktop.MoveTo(toolPlace.x + x, toolPlace.y + y);
    XSetInputFocus(manager, tool, RevertToParent, CurrentTime);
    XSync(manager, False);
    // The toolkit takes a focus it is given a moment later.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    desktop.Click(toolPlace.x + x, toolPlace.y + y);
    // The window draws the release over the button before the mouse goes away from the
    // buttons, so that none is drawn hovered.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    desktop.MoveTo(toolPlace.x + toolPlace.width - 5, toolPlace.y + toolPlace.height - 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };

  // The tool bar: the first row under the menu bar with the ten buttons' runs.
  Picture shot;
  int barY = -1;
  std::vector<int> buttons;
  ASSERT_TRUE(WaitFor(
      [&] {
        shot = desktop.Grab(tool);
        for (int y = 0; y < std::min(shot.height, 120); ++y) {
          buttons = ButtonMiddles(shot, y);
          if (buttons.size() >= 9) {
            barY = y + 3;
            return true;
          }
        }
        return false;
      },
      20000))
      << "no tool bar in the debugger's window" << Keep("toolbar", shot) << said();
  // Pause, resume, step, line step, line step without system, to the end, next line, then
  // after the separator insert/delete breakpoint and delete all.
  const int pause = buttons[0], resume = buttons[1], toggle = buttons[7];

  click(pause, barY);
  ASSERT_TRUE(WaitFor([&] { return saidSo("[player] paused at row " + std::to_string(app_test::kLoopRow)); }, 20000))
      << "not paused" << Keep("pause", desktop.Grab(tool)) << said();
  // The paused row, and the breakpoint's row below it.
  Band paused;
  ASSERT_TRUE(WaitFor(
      [&] {
        paused = FindBand(desktop.Grab(tool), 128, 128, 255);
        return paused.top >= 0;
      },
      10000))
      << "no paused row shown" << said();
  const int rowY = paused.top + (app_test::kBreakpointRow - app_test::kLoopRow) * paused.height + paused.height / 2;
  click(paused.left + 30, rowY);
  click(toggle, barY);
  Band breakPoint;
  ASSERT_TRUE(WaitFor(
      [&] {
        breakPoint = FindBand(desktop.Grab(tool), 128, 0, 0);
        return breakPoint.top >= 0;
      },
      10000))
      << "no breakpoint row shown" << said();
  EXPECT_EQ(breakPoint.top, paused.top + 2 * paused.height);

  click(resume, barY);
  ASSERT_TRUE(WaitFor([&] { return saidSo("[player] running"); }, 10000)) << said();
  EXPECT_FALSE(saidSo("passed the breakpoint"));
  std::ofstream(game.Path() / "go.txt") << "go";
  ASSERT_TRUE(
      WaitFor([&] { return saidSo("[player] paused at row " + std::to_string(app_test::kBreakpointRow)); }, 20000))
      << said();
  EXPECT_FALSE(saidSo("passed the breakpoint"));
  // The paused colour moves to the breakpoint's row (the caret's underline may cut the
  // band short, so its top is compared).
  Band stopped;
  EXPECT_TRUE(WaitFor(
      [&] {
        stopped = FindBand(desktop.Grab(tool), 128, 128, 255);
        return stopped.top == breakPoint.top;
      },
      10000))
      << "the paused row at " << stopped.top << ", the breakpoint's at " << breakPoint.top
      << Keep("stopped", desktop.Grab(tool));

  click(resume, barY);
  const auto code = brenvik.Wait(30000);
  ASSERT_TRUE(code.has_value()) << "still running" << said();
  EXPECT_EQ(*code, 0) << said();
  EXPECT_TRUE(saidSo("[message box] Test | passed the breakpoint")) << said();
}

}  // namespace
