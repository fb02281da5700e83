// The demo in debug mode with a developer at its tools: the variable viewer and the source
// debugger opened from the game window's debug plug-in menu while the game plays itself,
// a breakpoint on a row of the demo's per-frame code holding the story, the viewers
// showing the program's globals and the lines it logged, and the story going on to its
// end once the breakpoint is gone. The developer is the debug player (tests/app/debug_player).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "tests/app/brenvik_process.h"
#include "tests/demo/demo_folder.h"

namespace {

using namespace app_test;
using namespace demo_test;
namespace fs = std::filesystem;

// The row (from 0) of the demo's listing that holds the line.
int ListingRow(const std::string& line)
{
  std::ifstream in(BRENVIK_DEMO_LISTING);
  int row = 0;
  for (std::string text; std::getline(in, text); ++row)
    if (text == line) return row;
  return -1;
}

// The texts after the prefix of the lines that start with it, in order.
std::vector<std::string> LinesAfter(const std::string& text, const std::string& prefix)
{
  std::vector<std::string> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with(prefix)) out.push_back(line.substr(prefix.size()));
  return out;
}

// Width and height from a PNG's header; 0 and 0 when the bytes are no PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::vector<uint8_t>& b)
{
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() < 24 || !std::equal(signature, signature + 8, b.begin()) ||
      std::string(b.begin() + 12, b.begin() + 16) != "IHDR")
    return {0, 0};
  auto u32 = [&](size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
  };
  return {u32(16), u32(20)};
}

TEST(DemoDebugRun, ABreakpointFromTheMenusDebuggerHoldsTheStoryWithItsGlobalsAndLogInView)
{
  TempFolder game;
  CopyDemo(game);
  for (const char* name : {"code.DebugA", "code.DebugV"})
    fs::copy(fs::path(BRENVIK_DEMO_DEBUG_FILE).replace_filename(name), game.Path() / name);
  // The frame's step after its timing, run at every frame from the title to the end.
  const int row = ListingRow("Frame_timed:");
  ASSERT_GT(row, 0);
  const std::string menu = std::string(common::SJIS("変数(&V)")) + "," + common::SJIS("ﾃﾞﾊﾞｯｶﾞ(&D)");
  const std::string command = Launch(
      game, game.Path(), "", "",
      "BRENVIK_PLAYER_MENU='" + menu + "' BRENVIK_PLAYER_DEBUGGER='drive " + std::to_string(row) + " after 2000'",
      "timeout -s KILL 300 ", BRENVIK_DEBUG_PLAYER_BINARY);
  const int status = std::system(command.c_str());
  const std::string err = game.Read("stderr.txt");
  EXPECT_EQ((status >> 8) & 0xFF, 0) << err;

  const std::string paused = "[player] paused at row " + std::to_string(row) + ", highlighted yes\n";
  const std::string expected[] = {
      "[player] breakpoints 1\n",
      paused,
      "[player] log window open\n",
      "[player] held a second, now unchanged\n",
      "[player] breakpoints 0\n",
      "[player] running again\n",
      "[message box] Harbour Town | the end\n",
  };
  size_t at = 0;
  for (const std::string& line : expected) {
    const size_t found = err.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "in order in\n" << err;
    at = found + line.size();
  }
  // Held: nothing of the story happens between the stop and the breakpoint's removal.
  const size_t stop = err.find(paused), removed = err.find("[player] breakpoints 0\n");
  EXPECT_EQ(err.substr(stop, removed - stop).find("[message box]"), std::string::npos) << err;

  // The variable viewer lists the program's globals with their values.
  const std::vector<std::string> globals = LinesAfter(err, "[player] global ");
  for (const char* row : {"int autoplay : 1", "int debugging : 1", "int report : 1"})
    EXPECT_NE(std::find(globals.begin(), globals.end(), row), globals.end()) << row << "\n" << err;
  EXPECT_NE(std::find_if(globals.begin(), globals.end(),
                         [](const std::string& g) { return g.starts_with("string scene : "); }),
            globals.end())
      << err;

  // The log window holds the game's moments reported before the stop, and the backgrounds.
  std::vector<std::string> logged;
  bool background = false;
  for (const std::string& line : LinesAfter(err, "[player] logged ")) {
    if (line.starts_with("background "))
      background = true;
    else
      logged.push_back(line);
  }
  EXPECT_TRUE(background) << err;
  ASSERT_FALSE(logged.empty()) << err;
  EXPECT_EQ(logged.front(), "title");
  EXPECT_EQ(logged, Reports(err.substr(0, stop)));

  // The debugger's window at the stop; the README shows it when asked for.
  const std::string png = game.Read("debugger.png");
  const std::vector<uint8_t> bytes(png.begin(), png.end());
  const auto [width, height] = PngSize(bytes);
  EXPECT_GE(width, 400u);
  EXPECT_GE(height, 300u);
  if (std::getenv("BRENVIK_UPDATE_DOCS") && width > 0)
    std::ofstream(fs::path(BRENVIK_DOCS_FOLDER) / "debugger.png", std::ios::binary) << png;
}

}  // namespace
