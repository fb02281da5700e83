// The game window's debug plug-in menu in a debug run of the executable: F10 opens the
// window's menu (the window layer's popup), and each item chosen there is the command of a
// debug tool's row, which shows that tool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/brenvik_process.h"
#include "tests/app/debug_run_game.h"

namespace {

using namespace app_test;

// Counts the lines of the text that hold the piece.
int CountOf(const std::string& text, const std::string& piece)
{
  int count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
  return count;
}

TEST(DebugMenuProcess, TheMenusCommandsShowTheToolsOfTheirRows)
{
  // Each item: the word the menu is answered with (an item's caption) and, after the menu,
  // the program pumps the window's messages for a while.
  const std::vector<std::string> items = {
      common::SJIS("ﾃﾞﾊﾞｯｶﾞ(&D)"), "ZdParts.exe", "ZdLogViewer.exe", "ZdSound.exe", "ZdParts.exe", "Log", "cancel"};
  std::string listing = "function main int()\n";
  std::string menu;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string wait = "wait" + std::to_string(i);
    listing += "S_PUSH \"menu\"\nCALLSYS 7\nS_POP\nPUSH 20\n" + wait +
               ":\nCALLSYS 20\nPUSH 10\nCALLSYS 21\nPUSH 1\nSUB\nDUP\nJUMPNZ @" + wait + "\nPOP\n";
    menu += (i ? "," : "") + items[i];
  }
  listing += "S_PUSH \"done\"\nCALLSYS 7\nS_POP\nPUSH 0\nCALLSYS 0\nPUSH 0\nRETURN\nend\n";
  testsupport::wex::Assembler assembler;
  testsupport::wex::AssembleListing(assembler, listing);
  TempFolder game;
  WriteDebugGameFiles(game, assembler, {});
  const std::string command =
      Launch(game, game.Path(), "", "", "BRENVIK_PLAYER_MENU='" + menu + "' BRENVIK_PLAYER_DEBUGGER='watch'",
             "timeout -s KILL 60 ", BRENVIK_DEBUG_PLAYER_BINARY);
  const int status = std::system(command.c_str());
  const std::string err = game.Read("stderr.txt");
  EXPECT_EQ((status >> 8) & 0xFF, 0) << err;
  // Row 0 (command 40120) opens the debugger's window.
  EXPECT_EQ(CountOf(err, "[player] debugger open\n"), 1) << err;
  // The bridges' rows (40122 to 40124) start their viewer programs from the game's Zd folder;
  // this game has none, which each says once however often it is chosen.
  for (const char* caption : {"ZdParts.exe", "ZdLogViewer.exe", "ZdSound.exe"})
    EXPECT_EQ(CountOf(err, std::string(caption) + ": the viewer could not be started"), 1) << caption << "\n" << err;
  EXPECT_EQ(CountOf(err, "[message box] Test | menu\n"), int(items.size())) << err;
  EXPECT_NE(err.find("[message box] Test | done\n"), std::string::npos) << err;
}

}  // namespace
