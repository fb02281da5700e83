// The executable's CG manager: a program asks for the facts of pictures in the game's CG
// archive, plain and difference pictures alike.
#include <gtest/gtest.h>

#include "tests/app/brenvik_process.h"
#include "testsupport/archive/opk_writer.h"
#include "testsupport/writers/dcf_writer.h"
#include "testsupport/writers/picture_files.h"

namespace {

using namespace app_test;
using testsupport::writers::GradientPicture;

// Shows "NAME found width height bits colour alpha" for each name.
std::string AskForPictures(const std::vector<std::string>& names)
{
  // One set of globals serves every name, so each call overwrites the values of the picture before
  // it.
  std::string listing = R"(library CGManager
  bool IsExistCG(string)
  bool GetCGInfo(string, ref int, ref int, ref int, ref bool, ref bool)
end
global found: bool
global w: int
global h: int
global bpp: int
global colour: bool
global alpha: bool
function main int()
)";
  for (const std::string& name : names) {
    // The page and index of "found" go under the call's arguments, where they wait as the target
    // of the ASSIGN that stores the returned bool.
    listing += "  PUSH_GLOBAL_PAGE\n  PUSH found\n  S_PUSH \"" + name + "\"\n";
    // Each ref argument is a page and index pair, pushed in the order of the GetCGInfo
    // declaration.
    for (const char* out : {"w", "h", "bpp", "colour", "alpha"})
      listing += std::string("  PUSH_GLOBAL_PAGE\n  PUSH ") + out + "\n";
    listing += "  CALLHLL CGManager GetCGInfo\n  ASSIGN\n  POP\n";
    listing += "  S_PUSH \"" + name + " %d %d %d %d %d %d\"\n";
    // Each S_MOD fills the next %d, so this order fixes the columns of the box and must supply
    // exactly six values.
    for (const char* shown : {"found", "w", "h", "bpp", "colour", "alpha"})
      listing += std::string("  PUSH_GLOBAL_PAGE\n  PUSH ") + shown + "\n  REF\n  PUSH 2\n  S_MOD\n";
    listing += "  CALLSYS 7\n  S_POP\n";
  }
  return listing + "  PUSH 0\n  CALLSYS 0\n  PUSH 0\n  RETURN\nend\n";
}

TEST(CGProcess, AProgramAsksForThePicturesOfTheCGArchive)
{
  TempFolder game;
  // "missing" comes first, while the globals hold nothing from an earlier picture that could show
  // in its row.
  WriteGame(game, AskForPictures({"missing", "ev", "st", "ev_smile"}));
  // Used for both the base and the difference picture, so "ev" and "ev_smile" end in alpha 0 while
  // the PNG "st" ends in 1.
  testsupport::writers::QntOptions colourOnly;
  colourOnly.alpha = false;
  testsupport::writers::DcfLayout smile;
  smile.baseName = "EV";  // the archive ignores case
  smile.flags = testsupport::writers::TileFlags(48, 32, true);
  smile.picture = testsupport::writers::WriteQnt(GradientPicture(48, 32), colourOnly);
  const std::vector<uint8_t> archive = testsupport::archive::WriteArchiveV3({{
      {"ev", testsupport::writers::WriteQnt(GradientPicture(48, 32), colourOnly)},
      {"st", testsupport::writers::WritePng(GradientPicture(20, 30))},
      {"ev_smile", testsupport::writers::WriteDcf(smile)},
  }});
  game.Write("codeCG.opk", std::string(archive.begin(), archive.end()));
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 0);
  // The whole error output is compared, so a stray debug line fails this too. The bits stay 32
  // even without alpha.
  EXPECT_EQ(o.err,
            "[message box] Test | missing 0 0 0 0 0 0\n"
            "[message box] Test | ev 1 48 32 32 1 0\n"
            "[message box] Test | st 1 20 30 32 1 1\n"
            "[message box] Test | ev_smile 1 48 32 32 1 0\n");
}

TEST(CGProcess, AnUnreadableCGArchiveIsShownAndTheGameGoesOn)
{
  TempFolder game;
  WriteGame(game, AskForPictures({"ev"}));
  game.Write("codeCG.opk", "not an archive");
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 0);
  // The archive reader says why on the debug output; the player sees one box, then the game.
  std::string box = "[message box] Test | CGOPKファイル【 ";
  box += (game.Path() / "codeCG.opk").string();
  box += " 】の読み込みに失敗しました\n[message box] Test | ev 0 0 0 0 0 0\n";
  // Guards the unsigned subtraction below: shorter output would wrap it round and make substr
  // throw.
  ASSERT_GE(o.err.size(), box.size());
  // Only the tail is compared, because the reader's debug text comes before it.
  EXPECT_EQ(o.err.substr(o.err.size() - box.size()), box);
  // The first box in the output must be the one that starts the tail, so no other box was shown
  // earlier.
  EXPECT_EQ(o.err.find("[message box]"), o.err.size() - box.size());
}

}  // namespace
