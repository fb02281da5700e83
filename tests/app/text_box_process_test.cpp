// A text box of the executable typed into for real: the program focuses a text box and
// runs frames; the player types through the window's text input and pastes with Ctrl+V
// from the clipboard; the program reads the text back through the "PartsEngine" library.
#include <gtest/gtest.h>

#include "parts/library/library_table.h"
#include "tests/app/brenvik_process.h"
#include "testsupport/parts/library_declarations.h"

namespace {

using namespace app_test;

std::string CallParts(int number, const std::string& pushes = "")
{
  const std::string name(parts::library::FunctionRows()[static_cast<size_t>(number)].name);
  return pushes + "  CALLHLL PartsEngine " + name + "\n";
}
std::string PushInt(int v) { return "  PUSH " + std::to_string(v) + "\n"; }
// A box the player reads.
std::string Box(const std::string& text) { return "  S_PUSH \"" + text + "\"\n  CALLSYS 7\n  S_POP\n"; }
// Frames of the window and the parts.
std::string Frames(int count)
{
  std::string out;
  for (int i = 0; i < count; ++i)
    out += "  CALLSYS 20\n" + CallParts(13, PushInt(16) + PushInt(0) + PushInt(0) + "  F_PUSH 1.0\n  F_PUSH 1.0\n");
  return out;
}

TEST(TextBoxProcess, TypedAndPastedTextIsReadBackThroughTheLibrary)
{
  std::string listing = testsupport::parts::PartsEngineDeclarations() + "function main int()\n";
  listing += CallParts(290, PushInt(10) + PushInt(200) + PushInt(30));
  listing += CallParts(15);
  listing += CallParts(71, PushInt(10));
  listing += Frames(3);
  listing += Box("type abか");
  listing += Frames(3);
  listing += Box("clip x\\ty");
  listing += Box("key down 17 86");
  listing += Frames(3);
  listing += Box("key up 17 86");
  listing += Frames(3);
  listing += "  S_PUSH \"text [%s]\"\n" + CallParts(296, PushInt(10)) + "  PUSH 4\n  S_MOD\n  CALLSYS 7\n  S_POP\n";
  listing += "  PUSH 0\n  CALLSYS 0\n  PUSH 0\n  RETURN\nend\n";
  TempFolder game;
  WriteGame(game, listing);
  const std::string command =
      Launch(game, game.Path(), "", "", "SDL_VIDEODRIVER=offscreen", "timeout -s KILL 60 ", BRENVIK_KEY_PLAYER_BINARY);
  const int status = std::system(command.c_str());
  const std::string err = game.Read("stderr.txt");
  EXPECT_EQ((status >> 8) & 0xFF, 0) << err;
  EXPECT_NE(err.find("text [abかx y]"), std::string::npos) << err;
}

}  // namespace
