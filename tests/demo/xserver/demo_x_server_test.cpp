// The demo game on a real X server, played as a person plays it: the runtime's window on
// a private Xvfb display is looked at through its pixels, and the mouse and the keys are
// the XTest extension's. No video driver is forced, so the runtime takes the display as
// it takes a person's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "demo/tools/art/demo_art.h"
#include "tests/app/brenvik_process.h"
#include "testsupport/writers/picture_files.h"
// Last: it brings Xlib and its macros.
#include "tests/demo/xserver/x_session.h"

namespace {

using namespace xserver_test;
using app_test::TempFolder;
namespace fs = std::filesystem;

// The game's view (its start-up file's ViewWidth and ViewHeight).
constexpr int kViewWidth = demo::art::kScreenWidth;
constexpr int kViewHeight = demo::art::kScreenHeight;

// Where the game's picture lies in a window: the view scaled to fit it with the aspect
// kept, in the middle.
struct Fit {
  double scale = 1, left = 0, top = 0;

  int X(double viewX) const { return int(left + viewX * scale); }
  int Y(double viewY) const { return int(top + viewY * scale); }
  // A rectangle of the view in the window.
  Rect Of(Rect view) const
  {
    return {X(view.x), Y(view.y), X(view.x + view.width) - X(view.x), Y(view.y + view.height) - Y(view.y)};
  }
};

Fit FitView(int windowWidth, int windowHeight)
{
  Fit f;
  f.scale = std::min(double(windowWidth) / kViewWidth, double(windowHeight) / kViewHeight);
  f.left = (windowWidth - kViewWidth * f.scale) / 2;
  f.top = (windowHeight - kViewHeight * f.scale) / 2;
  return f;
}

bool Near(const uint8_t* a, const uint8_t* b, int tolerance)
{
  for (int c = 0; c < 3; ++c)
    if (std::abs(int(a[c]) - int(b[c])) > tolerance) return false;
  return true;
}

// The share of the view's points in rows [top, bottom) that the window shows as the
// expected picture has them, looked at every fourth point. Scaling blurs the picture's
// fine detail (the stars), hence the tolerance and a share rather than every point.
double MatchingShare(const Picture& window, const Fit& fit, const Picture& expected, int top, int bottom)
{
  int seen = 0, same = 0;
  for (int y = top; y < bottom; y += 4)
    for (int x = 0; x < expected.width; x += 4) {
      const int wx = fit.X(x + 0.5), wy = fit.Y(y + 0.5);
      if (wx < 0 || wy < 0 || wx >= window.width || wy >= window.height) continue;
      ++seen;
      if (Near(window.At(wx, wy), expected.At(x, y), 40)) ++same;
    }
  return seen == 0 ? 0.0 : double(same) / seen;
}

// The smallest rectangle holding every pixel that is not black.
Rect LitBounds(const Picture& p)
{
  int left = p.width, right = -1, top = p.height, bottom = -1;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* px = p.At(x, y);
      if (std::max({px[0], px[1], px[2]}) <= 12) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  return right < 0 ? Rect{} : Rect{left, top, right - left + 1, bottom - top + 1};
}

// Whether the picture lies in the window as the view fitted to it with its aspect kept:
// lit there (to a pixel or two at the scaled edges) and black around it.
::testing::AssertionResult FillsAsFitted(const Picture& shot, const Fit& fit)
{
  const Rect lit = LitBounds(shot);
  const Rect expected = fit.Of({0, 0, kViewWidth, kViewHeight});
  if (std::abs(lit.x - expected.x) <= 2 && std::abs(lit.y - expected.y) <= 2 &&
      std::abs(lit.width - expected.width) <= 3 && std::abs(lit.height - expected.height) <= 3)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the picture covers " << lit.width << "x" << lit.height << " at (" << lit.x
                                       << ", " << lit.y << ") of a window of " << shot.width << "x" << shot.height
                                       << ", the fitted view " << expected.width << "x" << expected.height << " at ("
                                       << expected.x << ", " << expected.y << ")";
}

// A title button's face by its edge, yellow under the mouse and pale blue otherwise
// (demo::art::ButtonFace), looked at along the middle of its top edge.
enum class ButtonLook { Lit, Plain, Neither };

ButtonLook LookOf(const Picture& window, const Fit& fit, Rect button)
{
  int red = 0, blue = 0, seen = 0;
  for (int x = button.x + 40; x <= button.x + button.width - 40; x += 10) {
    const int wx = fit.X(x + 0.5), wy = fit.Y(button.y + 1.5);
    if (wx < 0 || wy < 0 || wx >= window.width || wy >= window.height) continue;
    red += window.At(wx, wy)[0];
    blue += window.At(wx, wy)[2];
    ++seen;
  }
  if (seen == 0) return ButtonLook::Neither;
  red /= seen;
  blue /= seen;
  return red > blue + 40 ? ButtonLook::Lit : blue > red + 20 ? ButtonLook::Plain : ButtonLook::Neither;
}

// White text's pixels: the lines and names are drawn white.
int WhitePixels(const Picture& p)
{
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* px = p.At(x, y);
      if (px[0] >= 200 && px[1] >= 200 && px[2] >= 200) ++n;
    }
  return n;
}

Picture Part(const Picture& p, Rect r)
{
  Picture out(std::max(0, r.width), std::max(0, r.height));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const int sx = r.x + x, sy = r.y + y;
      if (sx >= 0 && sy >= 0 && sx < p.width && sy < p.height) std::copy_n(p.At(sx, sy), 4, out.At(x, y));
    }
  return out;
}

// The buttons of a message box drawn by the toolkit itself (SDL's box on X11): filled
// rectangles of another colour than the box, side by side below its text. Their centres
// in the box, left to right; none when no such row is found.
std::vector<std::pair<int, int>> BoxButtons(const Picture& box)
{
  if (box.width < 40 || box.height < 40) return {};
  std::map<uint32_t, int> colours;
  auto key = [&](int x, int y) {
    const uint8_t* px = box.At(x, y);
    return uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2];
  };
  for (int y = 0; y < box.height; y += 2)
    for (int x = 0; x < box.width; x += 2) ++colours[key(x, y)];
  const uint32_t background =
      std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  auto filled = [&](int x, int y) { return key(x, y) != background; };
  // The row of the lower half crossing the most of the buttons.
  int bestRow = -1, bestCount = 0;
  for (int y = box.height / 2; y < box.height; ++y) {
    int count = 0;
    for (int x = 0; x < box.width; ++x) count += filled(x, y);
    if (count > bestCount) {
      bestCount = count;
      bestRow = y;
    }
  }
  std::vector<std::pair<int, int>> centres;
  if (bestRow < 0) return centres;
  for (int x = 0; x < box.width;) {
    if (!filled(x, bestRow)) {
      ++x;
      continue;
    }
    // A run of the row, over gaps of up to three pixels (the letters' edges).
    int end = x, gap = 0;
    for (int i = x; i < box.width && gap <= 3; ++i) {
      if (filled(i, bestRow)) {
        end = i;
        gap = 0;
      } else {
        ++gap;
      }
    }
    if (end - x + 1 >= 16) {
      // Its height, along a column just inside its left edge, clear of the text.
      const int column = std::min(x + 3, end);
      int top = bestRow, bottom = bestRow;
      while (top > 0 && filled(column, top - 1)) --top;
      while (bottom + 1 < box.height && filled(column, bottom + 1)) ++bottom;
      centres.emplace_back((x + end) / 2, (top + bottom) / 2);
    }
    x = end + 1;
  }
  return centres;
}

// The built demo game in a folder of its own, with a boot name of its own so that it runs
// beside the other tests' copies.
void CopyDemo(const TempFolder& game)
{
  for (const auto& entry : fs::directory_iterator(BRENVIK_DEMO_GAME))
    if (entry.path().filename() != "BrenvikStart.ini") fs::copy(entry.path(), game.Path() / entry.path().filename());
  app_test::WriteIni(game, "GameName = \"Harbour Town\"\nBootName = \"" + app_test::UniqueBootName(game) +
                               "\"\nSaveFolder = \"SaveData\"\nViewWidth = 800\nViewHeight = 600\n");
}

// This program's environment for the runtime, on the display, without sound, with a home
// and per-user folders inside the game folder so that nothing is saved outside it.
std::vector<std::string> GameEnvironment(const TempFolder& game, const std::string& display)
{
  static const std::vector<std::string> replaced = {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER",  "DISPLAY",
                                                    "WAYLAND_DISPLAY", "HOME",             "XDG_DATA_HOME",
                                                    "XDG_CONFIG_HOME", "XDG_CACHE_HOME",   "XDG_STATE_HOME",
                                                    "XDG_DATA_DIRS",   "DBUS_SESSION_BUS_ADDRESS"};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (std::find(replaced.begin(), replaced.end(), name) == replaced.end()) env.push_back(entry);
  }
  const fs::path home = game.Path() / "home";
  fs::create_directories(home);
  env.push_back("DISPLAY=" + display);
  env.push_back("SDL_AUDIODRIVER=dummy");
  env.push_back("BRENVIK_FRAME_REPORT=1");  // the counts of frames built and shown, at the end
  env.push_back("HOME=" + home.string());
  env.push_back("XDG_DATA_HOME=" + (home / ".local/share").string());
  env.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
  env.push_back("XDG_CACHE_HOME=" + (home / ".cache").string());
  env.push_back("XDG_STATE_HOME=" + (home / ".local/state").string());
  return env;
}

// Keeps a picture of the window beside the test for a failure's message.
std::string Keep(const std::string& name, const Picture& p)
{
  if (p.width == 0) return " (no picture: the window is gone)";
  const std::vector<uint8_t> png = testsupport::writers::WritePng(p);
  const fs::path path = fs::current_path() / ("demo_x_server_" + name + ".png");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  return " (the window: " + path.string() + ")";
}

// The places of the demo's screen, in view coordinates (demo/game.lst).
constexpr Rect kFirstTitleButton{280, 330, demo::art::kButtonWidth, demo::art::kButtonHeight};
constexpr Rect kLineText{40, 466, 720, 60};  // the first row of the message window's text
constexpr Rect kSpeaker{40, 423, 300, 36};   // the speaker's name over it
constexpr int kTitleSkyRows = 110;           // the title's backdrop above the title's text
constexpr int kTownRows = 410;               // the story's background above the message window

TEST(DemoOnAnXServer, APersonPlaysFromTheTitleIntoTheStoryAndQuitsThroughTheBox)
{
  TempFolder game;
  CopyDemo(game);
  XServer server;
  ASSERT_TRUE(server.Start(BRENVIK_XVFB, game.Path(), game.Path() / "xvfb.txt")) << game.Read("xvfb.txt");
  Desktop desktop(server.Name());
  ASSERT_TRUE(desktop.Usable()) << "no connection to " << server.Name() << " or no XTest there";

  Process brenvik;
  ASSERT_TRUE(brenvik.Start({BRENVIK_BINARY}, GameEnvironment(game, server.Name()), game.Path(),
                            game.Path() / "brenvik.txt"));
  auto said = [&] { return "\nThe runtime said:\n" + game.Read("brenvik.txt"); };

  // Its window, found by its process number.
  Window window = 0;
  WaitFor(
      [&] {
        window = desktop.WindowOf(brenvik.Pid());
        return window != 0 || !brenvik.Running();
      },
      30000);
  ASSERT_NE(window, 0u) << "no window of the runtime on " << server.Name() << said();
  // Where the window is and where the view lies in it, measured again until the title
  // shows: the game may size its window as it starts.
  Rect place;
  Fit fit;
  auto measure = [&] {
    place = desktop.Place(window);
    fit = FitView(place.width, place.height);
  };
  auto screenX = [&](double viewX) { return place.x + fit.X(viewX); };
  auto screenY = [&](double viewY) { return place.y + fit.Y(viewY); };
  const double buttonMiddleX = kFirstTitleButton.x + kFirstTitleButton.width / 2.0;
  const double buttonMiddleY = kFirstTitleButton.y + kFirstTitleButton.height / 2.0;

  // The mouse goes over the first button while the game starts, moving a little until the
  // title shows: the first input of a person ends self-play, which would otherwise start
  // the story a second after the title shows. The game looks at the mouse once a frame,
  // so the mouse takes a new place each time (a place it went back and forth between
  // could be seen in the same place frame after frame on a slow machine).
  const Picture sky = demo::art::TitleBackdrop();
  Picture shot;
  int nudge = 0;
  auto moveOverButton = [&] {
    ++nudge;
    desktop.MoveTo(screenX(buttonMiddleX) + (2 * nudge) % 13 - 6, screenY(buttonMiddleY) + nudge % 3 - 1);
  };
  const bool titleShown = WaitFor(
      [&] {
        measure();
        moveOverButton();
        shot = desktop.Grab(window);
        return MatchingShare(shot, fit, sky, 0, kTitleSkyRows) > 0.9 || !brenvik.Running();
      },
      30000);
  ASSERT_TRUE(titleShown && brenvik.Running())
      << "the title's backdrop never filled the window" << Keep("title", shot) << said();
  EXPECT_TRUE(FillsAsFitted(shot, fit)) << Keep("fit", shot);

  // The title waits for the person, who goes on moving the mouse, longer than self-play
  // would have (the game may have seen the mouse first when the title showed).
  const int64_t moved = NowMs();
  WaitFor(
      [&] {
        moveOverButton();
        return NowMs() - moved > 1500;
      },
      5000);
  shot = desktop.Grab(window);
  ASSERT_GT(MatchingShare(shot, fit, sky, 0, kTitleSkyRows), 0.9)
      << "the title did not wait after the mouse moved over the window" << Keep("waits", shot) << said();

  // Given a size of another shape, as a window manager gives a dragged window, the window
  // (which may take the view's shape again) shows the picture scaled to fill it with the
  // aspect kept; the mouse from here on reaches the game through the same scaling.
  const Rect first = place;
  desktop.MoveResize(window, {0, 0, 1200, 750});
  const bool refitted = WaitFor(
      [&] {
        measure();
        shot = desktop.Grab(window);
        return (place.width != first.width || place.height != first.height) &&
               MatchingShare(shot, fit, sky, 0, kTitleSkyRows) > 0.9 && FillsAsFitted(shot, fit);
      },
      10000);
  EXPECT_TRUE(refitted) << "at " << place.width << "x" << place.height << ": " << FillsAsFitted(shot, fit).message()
                        << Keep("resized", shot);
  const int buttonX = screenX(buttonMiddleX), buttonY = screenY(buttonMiddleY);

  // Frames follow the mouse: the button under it lights, goes plain once the mouse has
  // left it, and lights again when it comes back.
  auto faceIs = [&](ButtonLook look) {
    return WaitFor([&] { return LookOf(desktop.Grab(window), fit, kFirstTitleButton) == look; }, 10000);
  };
  desktop.MoveTo(buttonX, buttonY);
  EXPECT_TRUE(faceIs(ButtonLook::Lit)) << "the button under the mouse did not light"
                                       << Keep("hover", desktop.Grab(window));
  desktop.MoveTo(screenX(100), screenY(560));
  EXPECT_TRUE(faceIs(ButtonLook::Plain)) << "the button stayed lit after the mouse left it"
                                         << Keep("hover_left", desktop.Grab(window));
  desktop.MoveTo(buttonX, buttonY);
  EXPECT_TRUE(faceIs(ButtonLook::Lit)) << "the button did not light again under the mouse"
                                       << Keep("hover_again", desktop.Grab(window));

  // A click on the first button starts the story: the town by day above the message
  // window, where the first line is revealed character by character, each step a frame
  // the window shows.
  desktop.Click(buttonX, buttonY);
  const Picture town = demo::art::TownByDay();
  std::vector<int> revealed;  // white pixels of the line, once the town shows
  const Rect linePart = fit.Of(kLineText);
  int64_t sameSince = 0;
  const bool lineWhole = WaitFor(
      [&] {
        shot = desktop.Grab(window);
        if (shot.width == 0) return true;
        if (revealed.empty() && MatchingShare(shot, fit, town, 0, kTownRows) <= 0.9) return false;
        const int white = WhitePixels(Part(shot, linePart));
        if (revealed.empty() || white != revealed.back()) sameSince = NowMs();
        revealed.push_back(white);
        return white > 0 && NowMs() - sameSince > 700;
      },
      20000);
  ASSERT_TRUE(lineWhole && shot.width > 0 && !revealed.empty())
      << "the click on the first button did not show the story's first scene" << Keep("story", shot) << said();
  EXPECT_GT(MatchingShare(shot, fit, town, 0, kTownRows), 0.9) << Keep("town", shot);
  const int wholeLine = revealed.back();
  EXPECT_GT(wholeLine, 200) << "the first line is hardly there" << Keep("line", shot);
  EXPECT_TRUE(std::any_of(revealed.begin(), revealed.end(), [&](int n) { return n > 0 && n < wholeLine * 9 / 10; }))
      << "no frame showed the line partly revealed" << Keep("line", shot);
  EXPECT_LT(WhitePixels(Part(shot, fit.Of(kSpeaker))), 10) << "the first line has no speaker" << Keep("line", shot);

  // Enter advances to the second line, which Mina speaks: her name shows over it.
  desktop.Press(XK_Return);
  EXPECT_TRUE(WaitFor([&] { return WhitePixels(desktop.Grab(window, fit.Of(kSpeaker))) > 20; }, 10000))
      << "Enter did not bring the next line" << Keep("enter", desktop.Grab(window)) << said();

  // Escape asks whether to quit, in a box of its own on the desktop.
  const std::vector<Window> before = desktop.ShownWindows();
  desktop.Press(XK_Escape);
  Window box = 0;
  WaitFor(
      [&] {
        for (Window w : desktop.ShownWindows())
          if (std::find(before.begin(), before.end(), w) == before.end()) box = w;
        return box != 0 || !brenvik.Running();
      },
      15000);
  ASSERT_NE(box, 0u) << "Escape showed no box" << Keep("escape", desktop.Grab(window)) << said();

  // Its first button, "はい" (a yes/no box lists yes first, and SDL's box lays its buttons
  // out left to right), ends the game: clicked where the box's picture shows its buttons,
  // or else answered with the box's default key.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // drawn once mapped
  const Rect boxPlace = desktop.Place(box);
  const Picture boxShot = desktop.Grab(box);
  const std::vector<std::pair<int, int>> buttons = BoxButtons(boxShot);
  if (buttons.size() >= 2) {
    desktop.Click(boxPlace.x + buttons.front().first, boxPlace.y + buttons.front().second);
  } else {
    std::cerr << "The quit box's buttons were not found in its picture" << Keep("box", boxShot)
              << "; answered with Enter\n";
    desktop.MoveTo(boxPlace.x + boxPlace.width / 2, boxPlace.y + boxPlace.height / 2);
    desktop.Press(XK_Return);
  }
  const std::optional<int> exitCode = brenvik.Wait(30000);
  ASSERT_TRUE(exitCode.has_value()) << "the game went on after the quit box's yes" << Keep("box", boxShot) << said();
  EXPECT_EQ(*exitCode, 0) << said();

  // Every frame the game built reached the window: the frames presented, less those a
  // paint message drew again, are at least those built.
  const std::string log = game.Read("brenvik.txt");
  const size_t report = log.find("frames built ");
  ASSERT_NE(report, std::string::npos) << "no count of the frames" << said();
  long long built = -1, presented = -1, repainted = -1;
  ASSERT_EQ(std::sscanf(log.c_str() + report, "frames built %lld presented %lld repainted %lld", &built, &presented,
                        &repainted),
            3)
      << said();
  EXPECT_GE(built, 30) << "the run built few frames" << said();
  EXPECT_GE(presented - repainted, built) << "frames built but not shown" << said();
}

}  // namespace
