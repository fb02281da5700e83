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

#include "platform/fs/path.h"
#include "tests/app/brenvik_process.h"
#include "tests/app/debug_run_game.h"
#include "testsupport/writers/picture_files.h"
// Last: it brings Xlib and its macros.
#include "tests/demo/xserver/x_session.h"

namespace {

using namespace xserver_test;
using app_test::TempFolder;
namespace fs = std::filesystem;

// The player's environment; `menu` answers the game window's menus and boxes in turn.
std::vector<std::string> PlayerEnvironment(const TempFolder& game, const std::string& display,
                                           const std::string& menu = common::SJIS("ﾃﾞﾊﾞｯｶﾞ(&D)"))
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
  env.push_back("BRENVIK_PLAYER_MENU=" + menu);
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

// The debugger's tool bar: the first row in the window's top 120 with at least nine button
// runs. Gives the row to click on (a little below the runs' top) and the buttons' middles.
bool FindToolBar(const Picture& shot, int& barY, std::vector<int>& buttons)
{
  for (int y = 0; y < std::min(shot.height, 120); ++y) {
    buttons = ButtonMiddles(shot, y);
    if (buttons.size() >= 9) {
      barY = y + 3;
      return true;
    }
  }
  return false;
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
        return FindToolBar(shot, barY, buttons);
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

// A player run on a private X server, for the debug tools' own windows: the server, a
// person's desktop on it, a second connection for the window manager's part (the
// keyboard focus) and the runs of the player in one game folder.
class DebugToolsOnAnXServer : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(server.Start(BRENVIK_XVFB, game.Path(), game.Path() / "xvfb.txt")) << game.Read("xvfb.txt");
    desktop = std::make_unique<Desktop>(server.Name());
    ASSERT_TRUE(desktop->Usable()) << "no connection to " << server.Name() << " or no XTest there";
    manager = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override
  {
    brenvik.Kill();
    if (manager) XCloseDisplay(manager);
  }

  // Starts the player (a new run each time, its output in a file of its own) and waits
  // until its game window is shown and the program has said "ready".
  void StartPlayer(const std::string& menu)
  {
    log = "brenvik" + std::to_string(++runs) + ".txt";
    ASSERT_TRUE(brenvik.Start({BRENVIK_DEBUG_PLAYER_BINARY}, PlayerEnvironment(game, server.Name(), menu), game.Path(),
                              game.Path() / log));
    ASSERT_TRUE(WaitFor(
        [&] {
          gameWindow = desktop->WindowOf(brenvik.Pid());
          return (gameWindow != 0 && SaidSo("[message box] Test | ready")) || !brenvik.Running();
        },
        30000))
        << Said();
    ASSERT_NE(gameWindow, 0u) << Said();
  }
  std::string Said() { return "\nThe runtime said:\n" + game.Read(log); }
  bool SaidSo(const std::string& line) { return game.Read(log).find(line) != std::string::npos; }

  // The shown top-level window titled so (UTF-8); 0 when there is none.
  Window Titled(const std::string& title)
  {
    const Atom name = XInternAtom(manager, "_NET_WM_NAME", False);
    for (Window w : desktop->ShownWindows()) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(manager, w, name, 0, 256, False, AnyPropertyType, &type, &format, &items, &after, &data) !=
              Success ||
          !data)
        continue;
      const bool match = format == 8 && std::string(reinterpret_cast<char*>(data), items) == title;
      XFree(data);
      if (match) return w;
    }
    return 0;
  }
  Window WaitForTitled(const std::string& title, int limitMs)
  {
    Window w = 0;
    WaitFor([&] { return (w = Titled(title)) != 0 || !brenvik.Running(); }, limitMs);
    return w;
  }

  // F10 over the game window opens its menu, which the player answers; pressed again
  // while no menu has come up (the window may not take keys yet).
  void OpenGameMenu()
  {
    const size_t boxes = Boxes();
    const bool shown = WaitFor(
        [&] {
          const Rect place = desktop->Place(gameWindow);
          desktop->MoveTo(place.x + place.width / 2, place.y + place.height / 2);
          desktop->Press(XK_F10);
          return WaitFor([&] { return Boxes() > boxes; }, 1000) || !brenvik.Running();
        },
        30000);
    ASSERT_TRUE(shown && brenvik.Running()) << "no menu on the game window" << Said();
  }
  size_t Boxes()
  {
    const std::string text = game.Read(log);
    size_t count = 0;
    for (size_t at = text.find("[message box]"); at != std::string::npos; at = text.find("[message box]", at + 1))
      ++count;
    return count;
  }

  // The window under the mouse has the keyboard, as a window manager would give it; the
  // toolkit takes a focus it is given a moment later.
  void Focus(Window w, int x, int y)
  {
    const Rect place = desktop->Place(w);
    desktop->MoveTo(place.x + x, place.y + y);
    XSetInputFocus(manager, w, RevertToParent, CurrentTime);
    XSync(manager, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  void ClickIn(Window w, int x, int y)
  {
    const Rect place = desktop->Place(w);
    desktop->Click(place.x + x, place.y + y);
  }
  // Raises the window, as a window manager does for the window a person clicks; again
  // while the game window takes the top back (it raises itself when it handles an
  // activation that came before the focus moved).
  bool BringToTop(Window w)
  {
    return WaitFor(
        [&] {
          XRaiseWindow(manager, w);
          XSync(manager, False);
          // On top, and still there a second later.
          for (int look = 0; look < 2; ++look) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const std::vector<Window> shown = desktop->ShownWindows();
            if (shown.empty() || shown.back() != w) return false;
          }
          return true;
        },
        10000);
  }
  // Turns of the mouse wheel over the point it is at (buttons 4 up, 5 down).
  void Wheel(bool up, int notches)
  {
    for (int i = 0; i < notches; ++i) {
      XTestFakeButtonEvent(manager, up ? 4 : 5, True, CurrentTime);
      XTestFakeButtonEvent(manager, up ? 4 : 5, False, CurrentTime);
      XSync(manager, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  TempFolder game;
  XServer server;
  std::unique_ptr<Desktop> desktop;
  ::Display* manager = nullptr;
  Process brenvik;
  Window gameWindow = 0;
  std::string log;
  int runs = 0;
};

// Pixels of a part of the picture that the predicate picks.
template <class Pick>
int CountIn(const Picture& p, Rect part, Pick pick)
{
  int n = 0;
  for (int y = std::max(part.y, 0); y < std::min(part.y + part.height, p.height); ++y)
    for (int x = std::max(part.x, 0); x < std::min(part.x + part.width, p.width); ++x)
      if (pick(p.At(x, y))) ++n;
  return n;
}
// The first pixel row of a part holding a pixel the predicate picks; -1 when none does.
template <class Pick>
int FirstRowWith(const Picture& p, Rect part, Pick pick)
{
  for (int y = std::max(part.y, 0); y < std::min(part.y + part.height, p.height); ++y)
    if (CountIn(p, {part.x, y, part.width, 1}, pick) > 0) return y;
  return -1;
}
bool Is(const uint8_t* c, uint8_t r, uint8_t g, uint8_t b) { return c[0] == r && c[1] == g && c[2] == b; }
// The variable viewer's colours: a page's reference count (light green, smoothed at the
// glyphs' edges), the selection's underline.
bool RefCountInk(const uint8_t* c) { return c[1] > c[0] + 40 && c[1] > c[2] + 40; }
bool SelectionInk(const uint8_t* c) { return Is(c, 0xC0, 0x00, 0x00); }
// Anything drawn over the light panes: text of any colour, lines.
bool Ink(const uint8_t* c) { return std::min({c[0], c[1], c[2]}) < 160; }

const std::string kViewerTitle = "変数デバッガ";
// The viewer's list (left) and free (right) panes; the list is 420 pixels wide.
constexpr int kListRight = 420;

// A debug-run program as in debug_run_game.h, with globals the variable viewer shows: an
// int, a string and a struct, all named in the variable group file; source row 3 (the
// waiting loop) refers to the struct over most of its width.
void WriteViewerGame(const TempFolder& game)
{
  testsupport::wex::Assembler assembler;
  testsupport::wex::AssembleListing(
      assembler,
      "struct Point\n  x: int\n  y: int\nend\n"
      "global count: int = 7\nglobal title: string = \"hello\"\nglobal pos: Point\n"
      "function main int()\n"
      "start:\nS_PUSH \"ready\"\nCALLSYS 7\nS_POP\n"
      "loop:\nCALLSYS 20\nPUSH 10\nCALLSYS 21\nS_PUSH \"go.txt\"\nCALLSYS 10\nJUMPZ @loop\n"
      "finish:\nPUSH 0\nCALLSYS 0\nPUSH 0\nRETURN\nend\n");
  testsupport::debuginfo::DebugInfo info;
  info.sources = {{"main.src",
                   "int main()\r\n"
                   "{\r\n"
                   "\tsystem.MsgBox(\"ready\");\r\n"
                   "\twhile (!system.ExistFile(\"go.txt\")) { system.Peek(); system.Sleep(pos.x); }\r\n"
                   "\tsystem.Exit(0);\r\n"
                   "}\r\n"}};
  const auto at = [&assembler](const char* label) { return uint32_t(assembler.LabelOffset(label)); };
  const uint32_t none = testsupport::debuginfo::kNoCode;
  info.addressMaps = {{none, none, at("start"), at("loop"), at("finish"), none}};
  testsupport::debuginfo::VarSource pos;
  pos.a = 0;  // a global
  pos.name = "pos";
  pos.b = 1;  // from column 1
  pos.c = uint32_t(app_test::kLoopRow);
  pos.d = 80;  // to column 80
  pos.e = 2;   // the third global
  pos.type = {13, 0, "Point"};
  info.varSourceLists = {{pos}};
  app_test::WriteDebugGameFiles(game, assembler, std::move(info));
  std::vector<uint8_t> groups = {'W', 'D', 'G', '3', 1, 0, 0, 0, 3, 0, 0, 0};
  for (const char* name : {"count", "title", "pos"}) {
    const std::string record = std::string(name) + '\0' + "x\\Vars\\" + name + '\0' + std::string(16, '\0');
    groups.insert(groups.end(), record.begin(), record.end());
  }
  game.Write("code.DebugV", std::string(groups.begin(), groups.end()));
}

TEST_F(DebugToolsOnAnXServer, TheVariableViewerOpensFromTheMenuShowsPagesAndFollowsClicksAndKeys)
{
  WriteViewerGame(game);
  StartPlayer(common::SJIS("変数(&V)"));
  OpenGameMenu();
  const Window viewer = WaitForTitled(kViewerTitle, 20000);
  ASSERT_NE(viewer, 0u) << "no variable viewer" << Said();
  ASSERT_TRUE(BringToTop(viewer)) << Said();

  // The root tab lists the machine's pages: each row ends with its reference count.
  Picture shot;
  auto listPart = [&] { return Rect{0, 0, kListRight, shot.height}; };
  int firstRow = -1;
  ASSERT_TRUE(WaitFor(
      [&] {
        shot = desktop->Grab(viewer);
        firstRow = FirstRowWith(shot, listPart(), RefCountInk);
        return firstRow >= 0;
      },
      20000))
      << "no page rows" << Keep("viewer_rows", shot) << Said();
  EXPECT_EQ(CountIn(shot, listPart(), SelectionInk), 0) << Keep("viewer_rows", shot);
  const Picture before = shot;

  // A click on the struct's row (the third: the global page, the string, the struct)
  // selects it, its underline drawn, and opens the struct in the free pane.
  const int rowHeight = 16;  // the medium font
  const int structRow = firstRow + 2 * rowHeight + rowHeight / 3;
  Focus(viewer, 40, structRow);
  ClickIn(viewer, 40, structRow);
  int underline = -1;
  ASSERT_TRUE(WaitFor(
      [&] {
        shot = desktop->Grab(viewer);
        underline = FirstRowWith(shot, listPart(), SelectionInk);
        return underline >= 0;
      },
      10000))
      << "the click selected no row" << Keep("viewer_click", shot) << Said();
  EXPECT_GT(underline, firstRow + 2 * rowHeight);
  EXPECT_LT(underline, firstRow + 3 * rowHeight);
  const Rect freePart{kListRight + 10, firstRow, shot.width - kListRight - 10, shot.height - firstRow - 30};
  const int emptyFree = CountIn(before, freePart, Ink);
  EXPECT_TRUE(WaitFor(
      [&] {
        shot = desktop->Grab(viewer);
        return CountIn(shot, freePart, Ink) > emptyFree + 50;
      },
      10000))
      << "the free pane did not open the struct" << Keep("viewer_free", shot);

  // The down key moves the selection one row on.
  desktop->Press(XK_Down);
  int moved = -1;
  EXPECT_TRUE(WaitFor(
      [&] {
        shot = desktop->Grab(viewer);
        moved = FirstRowWith(shot, listPart(), SelectionInk);
        return moved > underline;
      },
      10000))
      << "the key did not move the selection" << Keep("viewer_key", shot);
  if (moved > underline) {
    EXPECT_EQ(moved - underline, rowHeight);
  }

  std::ofstream(game.Path() / "go.txt") << "go";
  const auto code = brenvik.Wait(30000);
  ASSERT_TRUE(code.has_value()) << "still running" << Said();
  EXPECT_EQ(*code, 0) << Said();
}

TEST_F(DebugToolsOnAnXServer, ADoubleClickOnAVariableInThePausedSourceShowsItInTheVariableViewer)
{
  WriteViewerGame(game);
  StartPlayer(common::SJIS("ﾃﾞﾊﾞｯｶﾞ(&D)"));
  OpenGameMenu();
  Window debuggerWindow = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (Window w : desktop->ShownWindows())
          if (w != gameWindow) debuggerWindow = w;
        return debuggerWindow != 0 || !brenvik.Running();
      },
      20000))
      << "no debugger window" << Said();
  Picture shot;
  int barY = -1;
  std::vector<int> buttons;
  ASSERT_TRUE(WaitFor(
      [&] {
        shot = desktop->Grab(debuggerWindow);
        return FindToolBar(shot, barY, buttons);
      },
      20000))
      << "no tool bar in the debugger's window" << Keep("dbl_toolbar", shot) << Said();
  Focus(debuggerWindow, buttons[0], barY);
  ClickIn(debuggerWindow, buttons[0], barY);  // pause
  ASSERT_TRUE(WaitFor([&] { return SaidSo("[player] paused at row " + std::to_string(app_test::kLoopRow)); }, 20000))
      << "not paused" << Said();
  Band paused;
  ASSERT_TRUE(WaitFor(
      [&] {
        paused = FindBand(desktop->Grab(debuggerWindow), 128, 128, 255);
        return paused.top >= 0;
      },
      10000))
      << "no paused row shown" << Said();
  EXPECT_EQ(Titled(kViewerTitle), 0u);

  // The paused row refers to the struct "pos" over most of its width.
  const int x = paused.left + 100, y = paused.top + paused.height / 2;
  Focus(debuggerWindow, x, y);
  ClickIn(debuggerWindow, x, y);
  ClickIn(debuggerWindow, x, y);
  const Window viewer = WaitForTitled(kViewerTitle, 20000);
  ASSERT_NE(viewer, 0u) << "the double click opened no variable viewer"
                        << Keep("dbl_source", desktop->Grab(debuggerWindow)) << Said();
  // The viewer shows the struct: its global's row selected in the list, its members in
  // the free pane.
  int underline = -1;
  EXPECT_TRUE(WaitFor(
      [&] {
        shot = desktop->Grab(viewer);
        underline = FirstRowWith(shot, Rect{0, 0, kListRight, shot.height}, SelectionInk);
        return underline >= 0 &&
               CountIn(shot, Rect{kListRight + 10, 0, shot.width - kListRight - 10, underline}, Ink) > 100;
      },
      20000))
      << "the viewer does not show the struct" << Keep("dbl_viewer", shot) << Said();

  // The debugger's window brought back over the viewer, its resume button lets the
  // program go on to its end.
  XRaiseWindow(manager, debuggerWindow);
  XSync(manager, False);
  Focus(debuggerWindow, buttons[1], barY);
  ClickIn(debuggerWindow, buttons[1], barY);
  ASSERT_TRUE(WaitFor([&] { return SaidSo("[player] running"); }, 10000)) << Said();
  std::ofstream(game.Path() / "go.txt") << "go";
  const auto code = brenvik.Wait(30000);
  ASSERT_TRUE(code.has_value()) << "still running" << Said();
  EXPECT_EQ(*code, 0) << Said();
}

// A program that writes 60 lines "line 00" to "line 59" to its log window in the folder
// "logs", titled "xlog", says "ready" and waits (pumping) until "go.txt" appears; then it
// closes the window and ends.
void WriteLogGame(const TempFolder& game)
{
  std::string folder;  // as a listing writes it: every "\\" escaped
  for (char c : platform::fs::FromNative((game.Path() / "logs").string()))
    folder += c == '\\' ? std::string(2, c) : std::string(1, c);
  std::string listing =
      "library DunmereLogViewer\n  bool Open()\n  bool Close()\n  bool IsOpen()\n  void SetTitle(string)\n"
      "  bool AddText(string)\n  bool Clear()\n  void SetFolder(string)\nend\n"
      "function main int()\n";
  listing += "S_PUSH \"" + folder + "\"\nCALLHLL DunmereLogViewer SetFolder\n";
  listing += "S_PUSH \"xlog\"\nCALLHLL DunmereLogViewer SetTitle\n";
  for (int i = 0; i < 60; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "line %02d\\n", i);
    listing += "S_PUSH \"" + std::string(line) + "\"\nCALLHLL DunmereLogViewer AddText\nPOP\n";
  }
  listing += "CALLHLL DunmereLogViewer Open\nPOP\n";
  listing += "S_PUSH \"ready\"\nCALLSYS 7\nS_POP\n";
  listing += "loop:\nCALLSYS 20\nPUSH 10\nCALLSYS 21\nS_PUSH \"go.txt\"\nCALLSYS 10\nJUMPZ @loop\n";
  listing += "CALLHLL DunmereLogViewer Close\nPOP\nPUSH 0\nCALLSYS 0\nPUSH 0\nRETURN\nend\n";
  app_test::WriteGame(game, listing);
}

// A 24-byte position file of the log window: "DFL", a 0 byte, version 0 and the place.
std::string PositionFileOf(Rect r)
{
  std::string bytes("DFL\0\0\0\0\0", 8);
  for (int v : {r.x, r.y, r.width, r.height})
    for (int b = 0; b < 4; ++b) bytes += char(uint32_t(v) >> (8 * b));
  return bytes;
}

TEST_F(DebugToolsOnAnXServer, TheLogWindowScrollsSavesAndKeepsItsPlace)
{
  WriteLogGame(game);
  // The save dialog is answered with its default file in the log's folder.
  StartPlayer("ok");
  const Window logWindow = WaitForTitled("xlog", 20000);
  ASSERT_NE(logWindow, 0u) << "no log window" << Said();
  // Without a position file the window opens at 0, 0 with 640 x 480.
  const Rect first = desktop->Place(logWindow);
  EXPECT_EQ(std::vector<int>({first.x, first.y, first.width, first.height}), std::vector<int>({0, 0, 640, 480}));
  // Its first frame drawn (the game window, raised at its activation, may cover the
  // lower part), the log window is given the keyboard and brought to the top; the mouse
  // stays above the part the game window covers.
  ASSERT_TRUE(WaitFor(
      [&] {
        const Picture top = desktop->Grab(logWindow, Rect{0, 0, 640, 100});
        return CountIn(top, Rect{0, 0, 640, 100}, [](const uint8_t* c) { return c[0] > 100; }) > 640 * 50;
      },
      20000))
      << "the log window never drew" << Keep("log_never", desktop->Grab(logWindow)) << Said();
  Focus(logWindow, 300, 80);
  ASSERT_TRUE(BringToTop(logWindow)) << Said();

  // Auto-scrolled to the end, the window's top line is the last (the empty one begun
  // after "line 59"); two turns of the wheel up (three lines each) show the six before
  // it, the page-down key goes back down as far as the last line but one.
  Picture shot;
  const Rect text{10, 30, 560, 400};
  auto textOf = [&] { return shot = desktop->Grab(logWindow, text); };
  Picture atEnd;
  const Rect all{0, 0, text.width, text.height};
  auto white = [](const uint8_t* c) { return Is(c, 255, 255, 255); };
  ASSERT_TRUE(WaitFor(
      [&] {
        atEnd = textOf();
        return CountIn(atEnd, all, white) > all.width * all.height / 2;
      },
      10000))
      << "no lines drawn" << Keep("log_end", shot) << Said();
  // A picture that differs from the one before and stays the same for a quarter of a
  // second: the window has taken every event sent, not only the first of them.
  auto settledAfter = [&](const Picture& before, Picture& out) {
    if (!WaitFor(
            [&] {
              out = textOf();
              return out.rgba != before.rgba;
            },
            10000))
      return false;
    return WaitFor(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(250));
          const Picture again = textOf();
          const bool same = again.rgba == out.rgba;
          out = again;
          return same;
        },
        10000);
  };
  Wheel(true, 2);
  Picture scrolled;
  ASSERT_TRUE(settledAfter(atEnd, scrolled)) << "the wheel did not scroll" << Keep("log_wheel", shot) << Said();
  EXPECT_GT(CountIn(scrolled, all, Ink), CountIn(atEnd, all, Ink));
  desktop->Press(XK_Next);
  Picture paged;
  EXPECT_TRUE(settledAfter(scrolled, paged)) << "the page-down key did not scroll" << Keep("log_key", shot) << Said();
  EXPECT_LT(CountIn(paged, all, Ink), CountIn(scrolled, all, Ink));
  EXPECT_GT(CountIn(paged, all, Ink), CountIn(atEnd, all, Ink));

  // File, then its first item: save as. The save dialog offers the file named for the
  // time in the log's folder; the box that follows says it was saved.
  ClickIn(logWindow, 20, 10);
  int item = -1;
  ASSERT_TRUE(WaitFor(
      [&] {
        shot = desktop->Grab(logWindow);
        // The menu's box lies over the text's white: its first caption below the bar.
        item = FirstRowWith(shot, Rect{4, 24, 150, 60}, Ink);
        return item >= 0;
      },
      10000))
      << "no file menu" << Keep("log_menu", shot) << Said();
  ClickIn(logWindow, 40, item + 5);
  std::vector<fs::path> saved;
  ASSERT_TRUE(WaitFor(
      [&] {
        saved.clear();
        if (fs::exists(game.Path() / "logs"))
          for (const auto& entry : fs::directory_iterator(game.Path() / "logs"))
            if (entry.path().extension() == ".txt") saved.push_back(entry.path());
        return saved.size() == 1 && SaidSo("保存しました");
      },
      10000))
      << "not saved" << Keep("log_menu", desktop->Grab(logWindow)) << Said();
  std::string expected;
  for (int i = 0; i < 60; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "line %02d\r\n", i);
    expected += line;
  }
  expected += "\r\n";  // the line begun after the last line's end, still empty
  EXPECT_EQ(game.Read(fs::relative(saved[0], game.Path()).string()), expected);

  // A person moves the window and gives it another size; the program then closes it,
  // which keeps the place for the next run.
  const Rect moved{200, 150, 500, 400};
  desktop->MoveResize(logWindow, moved);
  // The window has taken the size when its scroll bar's grip is drawn at the new right edge.
  ASSERT_TRUE(WaitFor(
      [&] {
        shot = desktop->Grab(logWindow);
        return shot.width == moved.width && CountIn(shot, Rect{moved.width - 30, 20, 30, moved.height - 40},
                                                    [](const uint8_t* c) { return c[2] > 200 && c[0] < 160; }) > 20;
      },
      10000))
      << "the window was not drawn at its new size" << Keep("log_moved", shot) << Said();
  std::ofstream(game.Path() / "go.txt") << "go";
  auto code = brenvik.Wait(30000);
  ASSERT_TRUE(code.has_value()) << "still running" << Said();
  EXPECT_EQ(*code, 0) << Said();
  EXPECT_EQ(game.Read("logs/LogViewerWindowPos.sav"), PositionFileOf(moved));

  fs::remove(game.Path() / "go.txt");
  StartPlayer("ok");
  const Window again = WaitForTitled("xlog", 20000);
  ASSERT_NE(again, 0u) << "no log window" << Said();
  const Rect place = desktop->Place(again);
  EXPECT_EQ(std::vector<int>({place.x, place.y, place.width, place.height}),
            std::vector<int>({moved.x, moved.y, moved.width, moved.height}));
  std::ofstream(game.Path() / "go.txt") << "go";
  code = brenvik.Wait(30000);
  ASSERT_TRUE(code.has_value()) << "still running" << Said();
  EXPECT_EQ(*code, 0) << Said();
}

}  // namespace
