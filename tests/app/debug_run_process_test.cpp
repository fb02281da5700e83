// A debug run of the whole game: the executable on a program with its debug-information
// file and the debug tools' support library, the source debugger opened through the game
// window's debug plug-in menu, a breakpoint set through the debugger's command stopping
// the program, and the program going on when resumed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/app/brenvik_process.h"
#include "tests/app/debug_run_game.h"

namespace {

using namespace app_test;

TEST(DebugRunProcess, TheDebuggerOpenedFromTheMenuStopsTheProgramAtABreakpointAndResumes)
{
  TempFolder game;
  WriteDebugRunGame(game);
  const std::string command = Launch(game, game.Path(), "", "",
                                     "BRENVIK_PLAYER_MENU='" + std::string(common::SJIS("ﾃﾞﾊﾞｯｶﾞ(&D)")) +
                                         "' BRENVIK_PLAYER_DEBUGGER='drive " + std::to_string(kBreakpointRow) + "'",
                                     "timeout -s KILL 60 ", BRENVIK_DEBUG_PLAYER_BINARY);
  const int status = std::system(command.c_str());
  const std::string err = game.Read("stderr.txt");
  EXPECT_EQ((status >> 8) & 0xFF, 0) << err;
  const std::string expected[] = {
      "[message box] Test | ready\n",
      "[player] breakpoints 1\n",
      "[player] paused at row " + std::to_string(kBreakpointRow) + ", highlighted yes\n",
      "[message box] Test | passed the breakpoint\n",
  };
  size_t at = 0;
  for (const std::string& line : expected) {
    const size_t found = err.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "in order in\n" << err;
    at = found + line.size();
  }
}

}  // namespace
