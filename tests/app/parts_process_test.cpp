// The executable's parts engine: a program makes CG parts through the "PartsEngine"
// library, runs the parts' frame and the sprite engine's frame in a loop and reads the
// screen back through "SystemService"; the pixels are those of the same pictures drawn on
// the CPU.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "graphics/textsurface/text_surface_manager.h"
#include "parts/library/library_table.h"
#include "tests/app/brenvik_process.h"
#include "tests/app/system_service_declarations.h"
#include "tests/graphics/spriteengine/scene_fixture.h"
#include "tests/parts/sprites/test_font.h"
#include "testsupport/archive/opk_writer.h"
#include "testsupport/fonts/font_pack_writer.h"
#include "testsupport/gpu/golden_compare.h"
#include "testsupport/parts/library_declarations.h"
#include "testsupport/writers/picture_files.h"

namespace {

using namespace app_test;
using spriteengine_test::CReferenceTarget;
using testsupport::writers::Picture;

// The corner of the screen the parts lie in, read back pixel by pixel.
constexpr int kWidth = 64, kHeight = 48;

// The sprite engine's frame, its first function (a library binds them by position), and the
// program's globals.
constexpr const char* kFrameDeclarations = R"(library PellixSpriteEngine
  int Update()
  float GetFPS()
  bool StartTransition(int)
  bool UpdateTransition(float)
end
global pixels: int[]
global captured: bool
global stride: int
)";

// A CG part of the program: picture, place, depth and the part's own alpha.
struct CGPart {
  int number;
  const char* cg;
  Picture picture;
  int x, y, z;
  int alpha;
};

Picture Opaque(Picture p)
{
  for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
  return p;
}

std::string Parts(int number, const std::string& pushes)
{
  const std::string name(parts::library::FunctionRows()[static_cast<size_t>(number)].name);
  return pushes + "  CALLHLL PartsEngine " + name + "\n";
}
std::string Int(int v) { return "  PUSH " + std::to_string(v) + "\n"; }

// `more` runs after the CG parts are made, before the first frame; `afterFrames` after the
// frames, before the capture.
std::string Program(const std::vector<CGPart>& cgParts, const std::string& more = "",
                    const std::string& afterFrames = "")
{
  std::string listing = testsupport::parts::PartsEngineDeclarations() + kSystemServiceDeclarations +
                        kFrameDeclarations + "function main int()\n";
  // Made from the top down, against the order they lie in.
  for (auto top = cgParts.rbegin(); top != cgParts.rend(); ++top) {
    const CGPart& p = *top;
    const std::string part = Int(p.number);
    listing += Parts(520, part + "  S_PUSH \"" + p.cg + "\"\n" + Int(0) + Int(1)) + "  POP\n";  // the CG of state 1
    listing += Parts(79, part + "  F_PUSH " + std::to_string(p.x) + "\n  F_PUSH " + std::to_string(p.y) + "\n");
    listing += Parts(80, part + Int(p.z));
    listing += Parts(108, part + Int(p.alpha));
    listing += Parts(102, part + Int(1));
  }
  listing += more;
  // A few frames: the first update's draw states give the next one its order.
  for (int frame = 0; frame < 3; ++frame) {
    listing += Parts(13, Int(16) + Int(0) + Int(0) + "  F_PUSH 1.0\n  F_PUSH 1.0\n");
    listing += "  CALLHLL PellixSpriteEngine Update\n  POP\n";
  }
  listing += afterFrames;
  listing += "  PUSH_GLOBAL_PAGE\n  PUSH captured\n  PUSH_GLOBAL_PAGE\n  PUSH pixels\n  REF\n";
  listing += "  CALLHLL SystemService CaptureScreenToArray\n  ASSIGN\n  POP\n";
  listing += "  PUSH_GLOBAL_PAGE\n  PUSH stride\n  CALLHLL SystemService GetClientWidth\n  ASSIGN\n  POP\n";
  // "captured ok width height length".
  listing += "  S_PUSH \"captured %d %d %d %d\"\n  PUSH_GLOBAL_PAGE\n  PUSH captured\n  REF\n  PUSH 2\n  S_MOD\n";
  listing += "  PUSH_GLOBAL_PAGE\n  PUSH stride\n  REF\n  PUSH 2\n  S_MOD\n  CALLHLL SystemService GetClientHeight\n";
  listing += "  PUSH 2\n  S_MOD\n  PUSH_GLOBAL_PAGE\n  PUSH pixels\n  PUSH 1\n  A_NUMOF\n  PUSH 2\n  S_MOD\n";
  listing += "  CALLSYS 7\n  S_POP\n";
  // One box per row of the corner: "row" and its pixels as ints.
  for (int y = 0; y < kHeight; ++y) {
    std::string format = "row";
    std::string values;
    for (int x = 0; x < kWidth; ++x) {
      format += " %d";
      values += "  PUSH_GLOBAL_PAGE\n  PUSH pixels\n  REF\n  PUSH_GLOBAL_PAGE\n  PUSH stride\n  REF\n" + Int(y) +
                "  MUL\n" + Int(x) + "  ADD\n  REF\n  PUSH 2\n  S_MOD\n";
    }
    listing += "  S_PUSH \"" + format + "\"\n" + values + "  CALLSYS 7\n  S_POP\n";
  }
  return listing + "  PUSH 0\n  CALLSYS 0\n  PUSH 0\n  RETURN\nend\n";
}

// What the capture gave: success, the client size and the array's length.
struct Capture {
  int ok = 0, width = 0, height = 0, length = 0;
};

// The corner from the boxes, one "row" box per line; alpha is left opaque, as a screen
// shows it.
Picture ShownCorner(const std::string& err, Capture& capture)
{
  Picture screen(0, 0);
  std::istringstream lines(err);
  std::string line;
  const std::string prefix = "[message box] Test | ";
  int y = 0;
  while (std::getline(lines, line)) {
    if (line.rfind(prefix, 0) != 0) continue;
    std::istringstream words(line.substr(prefix.size()));
    std::string label;
    words >> label;
    if (label == "captured") words >> capture.ok >> capture.width >> capture.height >> capture.length;
    if (label != "row") continue;
    if (y == 0) screen = Picture(kWidth, kHeight);
    long long value = 0;
    for (int x = 0; x < kWidth && y < kHeight && words >> value; ++x) {
      const auto pixel = static_cast<uint32_t>(value);
      uint8_t* out = screen.At(x, y);
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(pixel >> (8 * c));
      out[3] = 255;
    }
    ++y;
  }
  return screen;
}

// The corner as the executable shows it, after checking the capture itself.
Picture RunAndCapture(const TempFolder& game)
{
  const Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 0) << o.err;
  Capture capture;
  const Picture screen = ShownCorner(o.err, capture);
  EXPECT_EQ(capture.ok, 1) << o.err;
  EXPECT_EQ(capture.length, capture.width * capture.height) << "one int per pixel of the client";
  EXPECT_GE(capture.width, kWidth);
  EXPECT_GE(capture.height, kHeight);
  EXPECT_EQ(screen.width, kWidth) << o.err;
  return screen;
}

void WriteCGArchive(const TempFolder& game, const std::vector<CGPart>& cgParts)
{
  std::vector<testsupport::archive::SEntryLayout> files;
  for (const CGPart& p : cgParts) files.emplace_back(p.cg, testsupport::writers::WritePng(p.picture));
  const std::vector<uint8_t> archive = testsupport::archive::WriteArchiveV3({files});
  game.Write("codeCG.opk", std::string(archive.begin(), archive.end()));
}

bool SameAsCpu(const char* name, const Picture& screen, CReferenceTarget& expected)
{
  Picture reference = expected.Result();
  for (size_t i = 3; i < reference.rgba.size(); i += 4) reference.rgba[i] = 255;
  return testsupport::gpu::ComparePixels(name, {screen.rgba.data(), kWidth, kHeight, kWidth * 4},
                                         {reference.rgba.data(), kWidth, kHeight, kWidth * 4}, 2);
}

TEST(PartsProcess, CGPartsOfAProgramReachTheScreenAsTheCpuDrawsThem)
{
  // Bottom to top by depth: an opaque backdrop, a part made translucent by its alpha over
  // it, and a picture with alpha of its own (clear on its left) across both. The part
  // numbers and the order the program makes them in differ, so only the depth sort puts
  // them right.
  const std::vector<CGPart> cgParts = {
      {2, "back", Opaque(testsupport::writers::GradientPicture(40, 30)), 2, 3, 10, 255},
      {3, "mid", Opaque(testsupport::writers::GradientPicture(20, 14)), 30, 20, 20, 200},
      {1, "top", testsupport::writers::GradientPicture(24, 16), 20, 14, 30, 255},
  };
  TempFolder game;
  WriteGame(game, Program(cgParts));
  WriteCGArchive(game, cgParts);
  const Picture screen = RunAndCapture(game);
  ASSERT_EQ(screen.width, kWidth);

  CReferenceTarget expected(kWidth, kHeight);
  for (const CGPart& p : cgParts) expected.Draw({&p.picture, p.x, p.y, 0, p.alpha});
  EXPECT_TRUE(SameAsCpu("parts_process_frame", screen, expected));
}

TEST(PartsProcess, MarkedUpTextOfATextPartReachesTheScreenInTheGameFolderFont)
{
  // A backdrop, and over it a text part whose line changes colour through a font tag:
  // a white "A", a red "B", a white "A" again, in the game folder's font at size 8.
  const std::vector<CGPart> cgParts = {
      {2, "back", Opaque(testsupport::writers::GradientPicture(40, 30)), 2, 3, 10, 255}};
  const int textX = 6, textY = 9;
  const std::string part = Int(5), state = Int(1);
  std::string text = Parts(553, part + Int(256) + state) + "  POP\n";
  text += Parts(554, part + Int(8) + state) + "  POP\n";
  text += Parts(547, part + Int(1) + state);
  text += Parts(532, part + "  S_PUSH \"A${font r=255 g=0 b=0}B${/font}A\"\n" + state) + "  POP\n";
  text += Parts(79, part + "  F_PUSH " + std::to_string(textX) + "\n  F_PUSH " + std::to_string(textY) + "\n");
  text += Parts(80, part + Int(20));
  text += Parts(102, part + Int(1));

  TempFolder game;
  WriteGame(game, Program(cgParts, text));
  WriteCGArchive(game, cgParts);
  const std::vector<uint8_t> pack = testsupport::fonts::WritePack(text_test::TestPack());
  game.Write("codeFont.fnl", std::string(pack.begin(), pack.end()));
  const Picture screen = RunAndCapture(game);
  ASSERT_EQ(screen.width, kWidth);

  // The same characters drawn on the CPU by a text-surface manager of this process.
  const std::string packPath = (game.Path() / "codeFont.fnl").string();
  common::CRef<ISurfaceFactory> factory = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
  graph::CGraph graph;
  textsurface::CTextSurfaceManager manager;
  manager.Configure(factory.Get(), &graph, packPath);
  const Picture a = text_test::PackGlyph(manager, "A", 8, 255, 255, 255);
  const Picture red = text_test::PackGlyph(manager, "B", 8, 255, 0, 0);
  ASSERT_EQ(a.width, 4);
  ASSERT_EQ(red.width, 4);

  CReferenceTarget expected(kWidth, kHeight);
  expected.Draw({&cgParts[0].picture, cgParts[0].x, cgParts[0].y, 0, 255});
  expected.Draw({&a, textX, textY});
  expected.Draw({&red, textX + 4, textY});
  expected.Draw({&a, textX + 8, textY});
  EXPECT_TRUE(SameAsCpu("parts_process_text", screen, expected));
}

// A part number the engine refuses goes to the machine's error dialog: the player may stop
// the program there, and an ignored text stays ignored at that code offset only. The
// program attaches child -7 twice from one call in a loop, then once from another call.
TEST(PartsProcess, AnInvalidPartNumberShowsTheMachinesErrorDialog)
{
  const std::string addChild = Parts(161, Int(10) + Int(-7));
  const std::string listing =
      testsupport::parts::PartsEngineDeclarations() + "function main int()\n" + Int(2) + "loop:\n" + addChild +
      "  PUSH 1\n  SUB\n  DUP\n  JUMPNZ @loop\n  POP\n" + addChild +
      "  S_PUSH \"done\"\n  CALLSYS 7\n  S_POP\n  PUSH 0\n  CALLSYS 0\n  PUSH 0\n  RETURN\nend\n";
  const std::string error = "[message box] Korv43VMｴﾗｰ | 無効なパーツ番号【 -7 】です\\n\\n\\n関数呼び出しｽﾀｯｸ\n";
  const std::string done = "[message box] Test | done\n";
  struct Case {
    const char* answers;
    int exitCode;
    std::string err;
  } const cases[] = {
      // Ignored at the loop's call, the text shows again at the other call.
      {"skip,continue", 0, error + error + done},
      {"continue,continue,continue", 0, error + error + error + done},
      {"stop", 1, error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    TempFolder game;
    WriteGame(game, listing);
    const Outcome o = RunBrenvik(game, "", c.answers);
    EXPECT_EQ(o.exitCode, c.exitCode);
    EXPECT_EQ(o.err, c.err);
  }
}

// A transition started by the program reaches the screen through the executable's own
// effects: half-way the card flip stands edge-on and leaves the screen black, where the
// plain cross fade still shows a picture; at the end the card lies flat and shows the new
// picture as it is.
TEST(PartsProcess, TheCardFlipOfAProgramTurnsTheScreen)
{
  const std::vector<CGPart> cgParts = {
      {2, "back", Opaque(testsupport::writers::GradientPicture(kWidth, kHeight)), 0, 0, 10, 255}};
  enum class Shows { Black, NewPicture, NotBlack };
  const struct {
    int type;
    const char* progress;
    Shows shows;
  } cases[] = {{25, "0.5", Shows::Black}, {25, "1.0", Shows::NewPicture}, {1, "0.5", Shows::NotBlack}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.progress);
    const std::string transition = Int(c.type) + "  CALLHLL PellixSpriteEngine StartTransition\n  POP\n" + "  F_PUSH " +
                                   c.progress + "\n  CALLHLL PellixSpriteEngine UpdateTransition\n  POP\n";
    TempFolder game;
    WriteGame(game, Program(cgParts, "", transition));
    WriteCGArchive(game, cgParts);
    const Picture screen = RunAndCapture(game);
    ASSERT_EQ(screen.width, kWidth);
    CReferenceTarget expected(kWidth, kHeight);
    if (c.shows == Shows::NotBlack) {
      int brightest = 0;
      for (size_t i = 0; i < screen.rgba.size(); ++i)
        brightest = std::max(brightest, i % 4 == 3 ? 0 : int(screen.rgba[i]));
      EXPECT_GT(brightest, 60);
      continue;
    }
    if (c.shows == Shows::NewPicture) expected.Draw({&cgParts[0].picture, 0, 0, 0, 255});
    EXPECT_TRUE(SameAsCpu("parts_process_transition", screen, expected));
  }
}

}  // namespace
