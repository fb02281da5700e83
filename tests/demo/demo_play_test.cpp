// The demo game as the build makes it, played headless by the real runtime in a copy of
// its folder. With "DemoReport.txt" beside it the game reports its moments as message
// boxes (standard error) and saves pictures of the screen, which are compared with the
// demo's own pictures drawn here again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "demo/tools/art/demo_art.h"
#include "tests/app/brenvik_process.h"
#include "tests/demo/demo_folder.h"
#include "testsupport/gpu/golden_compare.h"
#include "testsupport/writers/picture_files.h"

namespace {

using namespace app_test;
using namespace demo_test;
using testsupport::writers::Picture;
namespace fs = std::filesystem;

bool Has(const std::vector<std::string>& reports, const std::string& text)
{
  return std::find(reports.begin(), reports.end(), text) != reports.end();
}

// A 24-bit bottom-up BMP as the screen pictures are saved; an empty picture when the file
// is missing or not of that form.
Picture ReadShot(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto u32 = [&](size_t at) { return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24); };
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || b[28] != 24) return {};
  const uint32_t width = u32(18), height = u32(22), offset = u32(10);
  if (width == 0 || height == 0 || width > 4096 || height > 4096) return {};
  const size_t rowBytes = (size_t(width) * 3 + 3) & ~size_t(3);
  if (offset > b.size() || (b.size() - offset) / rowBytes < height) return {};
  Picture p(static_cast<int>(width), static_cast<int>(height));
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = b.data() + offset + (height - 1 - y) * rowBytes;
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* px = p.At(int(x), int(y));
      px[0] = row[x * 3 + 2];
      px[1] = row[x * 3 + 1];
      px[2] = row[x * 3];
      px[3] = 255;
    }
  }
  return p;
}

// The rows [top, bottom) of a picture.
Picture Rows(const Picture& p, int top, int bottom)
{
  Picture out(p.width, bottom - top);
  std::copy(p.rgba.begin() + ptrdiff_t(top) * p.width * 4, p.rgba.begin() + ptrdiff_t(bottom) * p.width * 4,
            out.rgba.begin());
  return out;
}

::testing::AssertionResult SameRows(const std::string& name, const Picture& shot, const Picture& expected, int top,
                                    int bottom)
{
  if (shot.width != expected.width || shot.height != expected.height)
    return ::testing::AssertionFailure() << name << ": the screen picture is missing or of another size";
  const Picture a = Rows(shot, top, bottom), e = Rows(expected, top, bottom);
  return testsupport::gpu::ComparePixels(name, {a.rgba.data(), a.width, a.height, a.width * 4},
                                         {e.rgba.data(), e.width, e.height, e.width * 4}, 2);
}

// Whether the picture differs from the expected one somewhere in the rows: something
// (text, a button) is drawn over the background there.
bool DrawnOver(const Picture& shot, const Picture& background, int top, int bottom)
{
  if (shot.width != background.width || shot.height != background.height) return false;
  const auto a = Rows(shot, top, bottom).rgba, e = Rows(background, top, bottom).rgba;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::abs(int(a[i]) - int(e[i])) > 40) return true;
  return false;
}

// Whether the quay in rows [top, bottom) holds a shadow: grey pixels (the planks and what
// darkens them, not the crates or the sailor) much darker than the lit planks, which are the
// brighter grey pixels of the band. The camera glides with the clock, so the shadow is
// looked for over the band rather than at one pixel.
bool ShadowOnTheQuay(const Picture& p, int top, int bottom)
{
  std::vector<int> grey;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* px = p.rgba.data() + (size_t(y) * size_t(p.width) + size_t(x)) * 4;
      const int low = std::min({px[0], px[1], px[2]}), high = std::max({px[0], px[1], px[2]});
      if (high - low <= 24) grey.push_back(px[0] + px[1] + px[2]);
    }
  if (grey.size() < 100) return false;
  std::sort(grey.begin(), grey.end());
  const int lit = grey[grey.size() * 3 / 4];
  const auto dark = std::count_if(grey.begin(), grey.end(), [lit](int b) { return b * 10 < lit * 6; });
  return lit > 450 && dark >= 20;
}

// The sound the disk audio driver wrote, in quarters of its length: whether each holds a
// sample that is not silence.
std::vector<bool> AudibleQuarters(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<bool> audible(4, false);
  if (b.size() < 4096) return audible;
  for (size_t i = 0; i < b.size(); ++i)
    if (b[i] != 0) audible[std::min<size_t>(3, i * 4 / b.size())] = true;
  return audible;
}

// Runs the game to its end; a whole play takes half a minute, so a run is killed only
// after five (exit code 137).
Outcome PlayToTheEnd(const TempFolder& game, const std::string& extraEnvironment)
{
  const int status = std::system(Launch(game, game.Path(), "", "", extraEnvironment, "timeout -s KILL 300 ").c_str());
  Outcome o;
  o.exitCode = (status >> 8) & 0xFF;
  o.err = game.Read("stderr.txt");
  return o;
}

TEST(DemoPlay, PlaysItselfFromTheTitleToAnEndingWithMusicAndPictures)
{
  TempFolder game;
  CopyDemo(game);
  const fs::path sound = game.Path() / "sound.raw";
  const Outcome o =
      PlayToTheEnd(game, "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + sound.string() + "' BRENVIK_FRAME_REPORT=1");
  ASSERT_EQ(o.exitCode, 0) << o.err;
  // Every frame the game built was presented in the window; paint messages may add more.
  unsigned long long built = 0, presented = 0, repainted = 0;
  const size_t at = o.err.find("[debug] frames built ");
  ASSERT_NE(at, std::string::npos) << o.err;
  ASSERT_EQ(std::sscanf(o.err.c_str() + at, "[debug] frames built %llu presented %llu repainted %llu", &built,
                        &presented, &repainted),
            3)
      << o.err.substr(at);
  EXPECT_GT(built, 100u);
  EXPECT_GE(presented - repainted, built);
  const std::vector<std::string> reports = Reports(o.err);
  ASSERT_FALSE(reports.empty()) << o.err;
  EXPECT_EQ(reports.front(), "title");
  EXPECT_TRUE(Has(reports, "line Story 1: 坂の上の港町に、朝の汽笛がひとつ響いた。")) << o.err;
  EXPECT_TRUE(Has(reports, "choice 海へ行く / 丘へ登る")) << o.err;
  EXPECT_TRUE(Has(reports, "chose EndingSea")) << o.err;  // self-play takes the first
  EXPECT_TRUE(Has(reports, "ending EndingSea: 海の灯り")) << o.err;
  EXPECT_EQ(reports.back(), "the end");

  // The title: the backdrop above the title, the title and the buttons drawn over it.
  const Picture title = ReadShot(game.Path() / "shot_title.bmp");
  EXPECT_TRUE(SameRows("demo_title", title, demo::art::TitleBackdrop(), 0, 110));
  EXPECT_TRUE(DrawnOver(title, demo::art::TitleBackdrop(), 120, 190)) << "the title";
  EXPECT_TRUE(DrawnOver(title, demo::art::TitleBackdrop(), 330, 378)) << "the first button";
  // A revealed line of the first scene, in the band under the town by day.
  const Picture line = ReadShot(game.Path() / "shot_line.bmp");
  EXPECT_TRUE(SameRows("demo_line", line, demo::art::TownByDay(), 0, 410));
  EXPECT_TRUE(DrawnOver(line, demo::art::TownByDay(), 470, 510)) << "the line";
  // The choice's buttons over the town at dusk, after the cross fade.
  const Picture choice = ReadShot(game.Path() / "shot_choice.bmp");
  EXPECT_TRUE(SameRows("demo_choice", choice, demo::art::TownAtDusk(), 0, 170));
  EXPECT_TRUE(DrawnOver(choice, demo::art::TownAtDusk(), 180, 228)) << "the first choice";
  EXPECT_TRUE(DrawnOver(choice, demo::art::TownAtDusk(), 250, 298)) << "the second choice";
  // The ending's title.
  const Picture ending = ReadShot(game.Path() / "shot_ending.bmp");
  EXPECT_TRUE(SameRows("demo_ending", ending, demo::art::TownAtDusk(), 0, 190));
  EXPECT_TRUE(DrawnOver(ending, demo::art::TownAtDusk(), 200, 300)) << "the ending's title";

  // The harbour in 3D under the line: the sky of the background above the mast shows
  // through the layer, the quay, the sea and the boat are drawn over the town below it,
  // and a few frames later the scene has moved on (the camera glides, the sailor waves).
  EXPECT_TRUE(Has(reports, "harbour 3d")) << o.err;
  const Picture harbourA = ReadShot(game.Path() / "shot_3d_a.bmp");
  const Picture harbourB = ReadShot(game.Path() / "shot_3d_b.bmp");
  EXPECT_TRUE(SameRows("demo_3d_sky", harbourA, demo::art::TownByDay(), 0, 90));
  EXPECT_TRUE(SameRows("demo_3d_sky_later", harbourB, demo::art::TownByDay(), 0, 90));
  EXPECT_TRUE(DrawnOver(harbourA, demo::art::TownByDay(), 300, 410)) << "the quay and the sea";
  EXPECT_TRUE(DrawnOver(harbourA, harbourB, 160, 410)) << "the scene moves from frame to frame";
  EXPECT_TRUE(DrawnOver(harbourA, demo::art::TownByDay(), 470, 510)) << "the line over the harbour";
  // The sailor's shadow lies on the lit quay beside him.
  for (const Picture* shot : {&harbourA, &harbourB})
    EXPECT_TRUE(ShadowOnTheQuay(*shot, 258, 282)) << "the sailor's shadow";

  // The music plays from the start to the end of the run, longer than itself: it loops.
  const std::vector<bool> audible = AudibleQuarters(sound);
  EXPECT_EQ(audible, std::vector<bool>(4, true));

  // The README's pictures of the demo, when asked for.
  if (std::getenv("BRENVIK_UPDATE_DOCS")) {
    for (const auto& [picture, name] : {std::pair{&line, "demo.png"}, std::pair{&harbourB, "demo3d.png"}}) {
      if (picture->width == 0) continue;
      const std::vector<uint8_t> png = testsupport::writers::WritePng(*picture);
      std::ofstream(fs::path(BRENVIK_DOCS_FOLDER) / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
  }
}

TEST(DemoPlay, ContinueTakesThePlayerBackToTheLineShownWhenTheGameWasClosed)
{
  TempFolder game;
  CopyDemo(game);
  // Closed (as by its close box) while the fifth statement's line shows.
  const Outcome first = SignalBrenvik(game, "line Story 5:", {"TERM"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  std::string last;
  for (const std::string& r : Reports(first.err))
    if (r.starts_with("line ")) last = r;
  ASSERT_FALSE(last.empty()) << first.err;

  // Started again, self-play continues the saved game at that line.
  const std::string index = last.substr(0, last.find(':')).substr(std::string("line Story ").size());
  const Outcome second = SignalBrenvik(game, last, {"TERM"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const std::vector<std::string> reports = Reports(second.err);
  ASSERT_GE(reports.size(), 3u) << second.err;
  EXPECT_EQ(reports[0], "title");
  EXPECT_EQ(reports[1], "continue Story " + index);
  EXPECT_EQ(reports[2], last);
  // "つづきから" could be pressed: its face is the normal one, not the grey disabled one.
  const Picture title = ReadShot(game.Path() / "shot_title.bmp");
  ASSERT_EQ(title.width, demo::art::kScreenWidth);
  const uint8_t* face = title.At(290, 424);
  EXPECT_GT(int(face[2]), int(face[0]) + 20) << "a blue face";
}

// The demo with a person at the window: BRENVIK_PLAYER_SCRIPT has the player give inputs
// at the game's report boxes (tests/app/key_player); a click's press and release, and a
// key's, reach the window together, as a quick one does on a desktop. The run is closed
// (as by its close box) two and a half seconds after `ready` shows, time in which
// self-play would have gone on to the next line.
Outcome PlayAsAPerson(const TempFolder& game, const std::string& script, const std::string& ready)
{
  return SignalBrenvik(game, ready, {"TERM"}, BRENVIK_KEY_PLAYER_BINARY, "BRENVIK_PLAYER_SCRIPT='" + script + "'", 2.5);
}

// Whether the reports are these, each given by its start.
::testing::AssertionResult ReportsStartWith(const std::vector<std::string>& reports,
                                            const std::vector<std::string>& starts, const std::string& err)
{
  bool same = reports.size() == starts.size();
  for (size_t i = 0; same && i < starts.size(); ++i) same = reports[i].starts_with(starts[i]);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "reports:\n" << ::testing::PrintToString(reports) << "\n" << err;
}

// The game's points of the title's buttons.
constexpr char kNewGame[] = "400 354";
constexpr char kContinue[] = "400 424";

TEST(DemoPlay, APersonsMoveOrKeyAtTheTitleStopsSelfPlay)
{
  for (const std::string input : {"mouse move 100 100", "key tap 32"}) {
    SCOPED_TRACE(input);
    TempFolder game;
    CopyDemo(game);
    const Outcome o = PlayAsAPerson(game, "title=" + input, "title");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_TRUE(ReportsStartWith(Reports(o.err), {"title"}, o.err)) << "the title waits for the player";
  }
}

TEST(DemoPlay, APersonPlaysByClicksAndKeysAndQuitsWithEscape)
{
  TempFolder game;
  CopyDemo(game);
  // "はじめから", then Enter twice: the first shows the line whole, the second goes on.
  const Outcome first = PlayAsAPerson(
      game, std::string("title=mouse click 1 ") + kNewGame + ";line Story 1:=key tap 13 13", "line Story 3:");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_TRUE(ReportsStartWith(Reports(first.err), {"title", "line Story 1: ", "line Story 3: "}, first.err));

  // With a saved game self-play would continue it: a click on "はじめから" starts anew.
  const Outcome again = PlayAsAPerson(game, std::string("title=mouse click 1 ") + kNewGame, "line Story 1:");
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_TRUE(ReportsStartWith(Reports(again.err), {"title", "line Story 1: "}, again.err));

  // "つづきから" takes the player back to the line saved last; Escape asks whether to quit
  // and the box's first button (the player's answer here) saves and ends the game.
  const std::string command =
      Launch(game, game.Path(), "", "",
             std::string("BRENVIK_PLAYER_SCRIPT='title=mouse click 1 ") + kContinue + ";line Story 1:=key tap 27'",
             "timeout -s KILL 60 ", BRENVIK_KEY_PLAYER_BINARY);
  const int status = std::system(command.c_str());
  const std::string err = game.Read("stderr.txt");
  ASSERT_EQ((status >> 8) & 0xFF, 0) << err;
  EXPECT_TRUE(
      ReportsStartWith(Reports(err), {"title", "continue Story 1", "line Story 1: ", "ゲームを終了しますか？"}, err));
}

// A save folder the game cannot write: the game plays on, and the player is told once,
// before the first line's report, that progress cannot be saved. The save-failure boxes
// at the close name the real path of each file.
TEST(DemoPlay, ASaveFolderThatCannotBeWrittenIsToldOnceAndPlayGoesOn)
{
  TempFolder game;
  CopyDemo(game);
  const fs::path user = game.Path() / "xdg" / "ZureruvUrer" / "Harbour Town";
  fs::create_directories(user);
  const fs::path saveFolder = user / "SaveData";
  if (geteuid() == 0) {
    std::ofstream(saveFolder) << "a file where the folder would be";  // root writes read-only folders
  } else {
    fs::create_directories(saveFolder);
    fs::permissions(saveFolder, fs::perms::owner_read | fs::perms::owner_exec);
  }
  const Outcome o = SignalBrenvik(game, "line Story 3:", {"TERM"});
  if (fs::is_directory(saveFolder)) fs::permissions(saveFolder, fs::perms::owner_all);
  ASSERT_EQ(o.exitCode, 0) << o.err;
  const std::vector<std::string> reports = Reports(o.err);
  const std::string told =
      "セーブフォルダに書き込めないため、進行状況を保存できません。\\nこのまま遊べますが、「つづきから」で今の場面には"
      "戻れません。";
  EXPECT_EQ(std::count(reports.begin(), reports.end(), told), 1) << o.err;
  const auto toldAt = std::find(reports.begin(), reports.end(), told);
  const auto firstLine =
      std::find_if(reports.begin(), reports.end(), [](const std::string& r) { return r.starts_with("line Story 1:"); });
  ASSERT_NE(firstLine, reports.end()) << o.err;
  EXPECT_LT(toldAt, firstLine) << o.err;
  EXPECT_TRUE(
      std::any_of(reports.begin(), reports.end(), [](const std::string& r) { return r.starts_with("line Story 3:"); }))
      << "the game plays on\n"
      << o.err;
  EXPECT_FALSE(fs::exists(saveFolder / "demo.sav"));

  // Each save-failure box names its file by the real path, "/" between the names.
  int pathBoxes = 0;
  for (const std::string& r : reports) {
    if (!r.starts_with("セーブファイル【 ")) continue;
    ++pathBoxes;
    const std::string path =
        r.substr(std::string("セーブファイル【 ").size(), r.find(" 】") - std::string("セーブファイル【 ").size());
    EXPECT_TRUE(path.starts_with(saveFolder.string() + "/")) << r;
    EXPECT_EQ(path.find('\\'), std::string::npos) << r;
  }
  EXPECT_GT(pathBoxes, 0) << "the close saves the settings into the same folder\n" << o.err;
}

// The demo's starter says what a build lacks and fails; with both there it starts the
// runtime in the demo's game folder (a build folder named by an absolute path too).
TEST(DemoPlay, TheStarterNamesWhatIsMissingAndStartsTheRuntimeInTheGameFolder)
{
  TempFolder build;
  const auto run = [&](const std::string& folder) {
    const std::string out = (build.Path() / "out.txt").string();
    const int status =
        std::system(("'" + std::string(BRENVIK_RUN_DEMO) + "' '" + folder + "' >'" + out + "' 2>&1").c_str());
    return std::make_pair((status >> 8) & 0xFF, build.Read("out.txt"));
  };
  const std::string root = (build.Path() / "b").string();
  fs::create_directories(root);
  auto [code, out] = run(root);
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("missing: the runtime " + root + "/app/brenvik"), std::string::npos) << out;
  EXPECT_NE(out.find("missing: the demo game's folder " + root + "/demo/game"), std::string::npos) << out;

  fs::create_directories(build.Path() / "b/app");
  {
    std::ofstream program(build.Path() / "b/app/brenvik");
    program << "#!/bin/sh\necho \"started in $(pwd)\"\n";
  }
  fs::permissions(build.Path() / "b/app/brenvik", fs::perms::owner_all);
  std::tie(code, out) = run(root);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(out.find("the runtime"), std::string::npos) << out;
  EXPECT_NE(out.find("missing: the demo game's folder"), std::string::npos) << out;

  fs::create_directories(build.Path() / "b/demo/game");
  std::tie(code, out) = run(root);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out, "started in " + fs::canonical(build.Path() / "b/demo/game").string() + "\n");

  // In debug mode it needs the debug-information file too, and starts the runtime in a
  // fresh copy of the game folder that holds it beside the program.
  std::tie(code, out) = run("--debug' '" + root);
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("missing: the demo's debug-information file " + root + "/demo/debug/code.DebugA"),
            std::string::npos)
      << out;
  fs::create_directories(build.Path() / "b/demo/debug");
  std::ofstream(build.Path() / "b/demo/debug/code.DebugA") << "debug";
  std::ofstream(build.Path() / "b/demo/debug/code.DebugV") << "groups";
  std::ofstream(build.Path() / "b/demo/game/code.wex") << "program";
  fs::create_directories(build.Path() / "b/demo/debug-game");
  std::ofstream(build.Path() / "b/demo/debug-game/left.sav") << "an earlier debug run's";
  std::tie(code, out) = run("--debug' '" + root);
  EXPECT_EQ(code, 0) << out;
  const fs::path copy = build.Path() / "b/demo/debug-game";
  EXPECT_EQ(out, "started in " + fs::canonical(copy).string() + "\n");
  EXPECT_EQ(build.Read("b/demo/debug-game/code.DebugA"), "debug");
  EXPECT_EQ(build.Read("b/demo/debug-game/code.DebugV"), "groups") << "the variable viewer's group file";
  EXPECT_EQ(build.Read("b/demo/debug-game/code.wex"), "program");
  EXPECT_FALSE(fs::exists(copy / "left.sav"));
  EXPECT_FALSE(fs::exists(build.Path() / "b/demo/game/code.DebugA")) << "the plain game stays out of debug mode";
}

// The demo in debug mode: the build's debug-information file beside the program is taken
// (a file that does not read ends the start), and the game plays as without it.
TEST(DemoPlay, InDebugModeWithItsDebugInformationTheDemoStartsAndPlays)
{
  TempFolder game;
  CopyDemo(game);
  fs::copy(fs::path(BRENVIK_DEMO_DEBUG_FILE), game.Path() / "code.DebugA");
  const Outcome o = SignalBrenvik(game, "line Story 1:", {"TERM"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_TRUE(ReportsStartWith(Reports(o.err), {"title", "line Story 1: "}, o.err));
}

}  // namespace
