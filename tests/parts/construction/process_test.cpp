// The step record: defaults, setters, equality and its hash, the dump, the definition
// node read back and the one-line description.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "datafiles/definitions/reader.h"
#include "foundation/common/sjis.h"
#include "parts/construction/construction_process.h"

namespace construction_test {
namespace {

using parts::construction::CConstructionProcess;
using parts::construction::CConstructionProcessList;
using parts::construction::HashProcess;
using parts::construction::MakeStepFont;

// The font part of ToString() for a default step: type, size, colour, weight, edge weight and edge
// colour. The two alphas of the font are not printed.
const std::string kDefaultFont = "0,16,255,255,255,0.000000,0.000000,0,0,0";

// Reads the definition text and hands the named tree to `use`.
void WithTree(const std::string& utf8, const char* name, const std::function<void(IEXTreeReader*)>& use)
{
  // The reader is given Shift-JIS bytes, so both the text and the tree name are converted. body
  // stays alive until the reader has been released.
  const std::string body = common::ToSjis(utf8);
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  // A failed ASSERT leaves only this helper, not the calling test, and then `use` is never called.
  ASSERT_NE(reader, nullptr);
  use(reader->GetTree(common::SJIS(name)));
  reader->Release();
}

TEST(ConstructionProcess, DefaultStepDescribesItselfWithNineteenZeros)
{
  const CConstructionProcess s;
  std::string zeros;
  // The 19 zeros are four for the cut, six for the destination, four for colour 1, three for
  // colour 2 and two for the spacings.
  for (int i = 0; i < 19; ++i) zeros += "0,";
  EXPECT_EQ(s.ToString(), "-1,1," + zeros + kDefaultFont + ",,,0");

  // Colour 2's alpha is not described; the dump shows it.
  CConstructionProcess gradient;
  // The destination prints as x, y, x2, y2, width, height, so the arguments 1, 2, 3, 4 appear as
  // 1,2,0,0,3,4.
  gradient.SetAlphaGradientVertical(1, 2, 3, 4, 200, 77);
  gradient.text = "a b";
  gradient.cgName = "pic";
  gradient.whole = true;
  EXPECT_EQ(gradient.ToString(), "25,1,0,0,0,0,1,2,0,0,3,4,0,0,0,200,0,0,0,0,0," + kDefaultFont + ",a b,pic,1");
}

TEST(ConstructionProcess, DumpWritesSeventeenLinesAndReadsBack)
{
  CConstructionProcess s;
  s.SetCGPartCopy("bg", 1, 2, 3, 4, 5, 6, 7, 8, 2);
  // The setter takes position and size but no second point, so x2 and y2 are set by hand. Distinct
  // values in the fields make a swapped pair show up in the dump.
  s.dest.x2 = -9;
  s.dest.y2 = 10;
  s.color1 = {11, 12, 13, 14};
  s.color2 = {15, 16, 17, 18};
  s.charSpacing = -2;
  s.lineSpacing = 3;
  s.font = MakeStepFont(1, 20, 30, 40, 50, 1.5f, 2.25f, 60, 70, 80);
  s.text = "say \"hi\"\nnext";
  s.whole = true;
  std::string text;
  ASSERT_TRUE(s.Dump("P", text));
  EXPECT_EQ(common::ToUtf8(text),
            "Pコマンド = 12\r\n"
            "P補間タイプ = 2\r\n"
            "P元矩形 = [5, 6, 7, 8]\r\n"
            "P先矩形 = [1, 2, -9, 10, 3, 4]\r\n"
            "P色１ = [11, 12, 13, 14]\r\n"
            "P色２ = [15, 16, 17, 18]\r\n"
            "P文字間隔 = -2\r\n"
            "P行間隔 = 3\r\n"
            "Pフォントタイプ = 1\r\n"
            "Pフォントサイズ = 20\r\n"
            "Pフォント色 = [30, 40, 50]\r\n"
            "Pフォント太さ = 1.500000\r\n"
            "Pフォント縁取り = 2.250000\r\n"
            "Pフォント縁取り色 = [60, 70, 80]\r\n"
            "Pテキスト = \"say \\\"hi\\\"\\nnext\"\r\n"
            "PＣＧ名 = \"bg\"\r\n"
            "P全体 = 1\r\n");

  // The quote and the line feed are escaped, so the text reads back as it was.
  std::string tree = "S\r\n";
  // The first argument of Dump is put before every line. With "*\t" the lines become entries of
  // the node S, in the form the definition reader takes.
  std::string dumped;
  s.Dump("*\t", dumped);
  tree += common::ToUtf8(dumped);
  WithTree(tree, "S", [&](IEXTreeReader* node) {
    ASSERT_NE(node, nullptr);
    CConstructionProcess loaded;
    // The dump carries no font alphas, so the equality below also needs LoadEX to fill in the same
    // ones that MakeStepFont set.
    ASSERT_TRUE(loaded.LoadEX(node));
    EXPECT_TRUE(loaded.Equals(s)) << loaded.ToString() << "\n" << s.ToString();
  });
}

TEST(ConstructionProcess, LoadingAnEmptyNodeGivesZerosNotDefaults)
{
  // The node's single key belongs to no step field. The step starts with command -1, interpolation
  // 1, font size 16 and a text, so the zeros and the empty text prove that LoadEX overwrites
  // fields whose keys are absent; only the font alphas become 255.
  WithTree("E\r\n*\tその他 = 1\r\n", "E", [](IEXTreeReader* node) {
    CConstructionProcess s;
    s.text = "old";
    ASSERT_TRUE(s.LoadEX(node));
    EXPECT_EQ(s.command, 0);
    EXPECT_EQ(s.interpolation, 0);
    EXPECT_EQ(s.dest.width, 0);
    EXPECT_EQ(s.font.size, 0);
    EXPECT_EQ(s.font.color[0], 0);
    EXPECT_EQ(s.font.color[3], 255);
    EXPECT_EQ(s.font.edgeColor[3], 255);
    EXPECT_EQ(s.text, "");
  });
  // Font colours are clamped to 0..255 while loading, so 300 becomes 255 and -4 becomes 0; the
  // alpha is 255 although the list has just three values.
  WithTree("W\r\n*\t全体 = 2\r\n*\tフォント色 = [300, -4, 20]\r\n*\tコマンド = 2.9\r\n", "W", [](IEXTreeReader* node) {
    CConstructionProcess s;
    ASSERT_TRUE(s.LoadEX(node));
    EXPECT_FALSE(s.whole);    // only 1 is true
    EXPECT_EQ(s.command, 2);  // a float key is truncated
    EXPECT_EQ((std::array<int32_t, 4>{s.font.color[0], s.font.color[1], s.font.color[2], s.font.color[3]}),
              (std::array<int32_t, 4>{255, 0, 20, 255}));
  });
}

TEST(ConstructionProcess, EveryFieldTakesPartInEquality)
{
  CConstructionProcess base;
  base.SetFill(1, 2, 3, 4, 5, 6, 7);
  // Each entry changes a single field of a copy of base, and a failure prints only the entry's
  // index. The font alpha is among them although neither ToString() nor Dump writes it. A new
  // field in the step needs an entry here.
  const std::vector<std::function<void(CConstructionProcess&)>> changes = {
      [](CConstructionProcess& s) { s.command = 4; },        [](CConstructionProcess& s) { s.interpolation = 2; },
      [](CConstructionProcess& s) { s.cut.height = 1; },     [](CConstructionProcess& s) { s.dest.x2 = 1; },
      [](CConstructionProcess& s) { s.color1.a = 1; },       [](CConstructionProcess& s) { s.color2.b = 1; },
      [](CConstructionProcess& s) { s.charSpacing = 1; },    [](CConstructionProcess& s) { s.lineSpacing = 1; },
      [](CConstructionProcess& s) { s.font.size = 17; },     [](CConstructionProcess& s) { s.font.color[3] = 0; },
      [](CConstructionProcess& s) { s.font.weight = 0.5f; }, [](CConstructionProcess& s) { s.font.edgeColor[1] = 9; },
      [](CConstructionProcess& s) { s.text = "unread"; },  // a fill never reads its text
      [](CConstructionProcess& s) { s.cgName = "x"; },       [](CConstructionProcess& s) { s.whole = true; },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    CConstructionProcess changed = base;
    changes[i](changed);
    // Both directions are checked because Equals has to be symmetric.
    EXPECT_FALSE(changed.Equals(base)) << i;
    EXPECT_FALSE(base.Equals(changed)) << i;
  }
  CConstructionProcess copy = base;
  EXPECT_TRUE(copy.Equals(base));
  // Equal steps must hash alike, or the surface maker's cache, keyed by whole lists, could miss a
  // list it already holds.
  EXPECT_EQ(HashProcess(copy), HashProcess(base));

  // Weights compare as floats: -0 equals 0 (and hashes alike), NaN equals nothing.
  CConstructionProcess negativeZero = base;
  // -0.0f and 0.0f differ in their sign bit, so a hash over the raw bytes would separate two steps
  // that compare equal.
  negativeZero.font.edgeWeight = -0.0f;
  EXPECT_TRUE(negativeZero.Equals(base));
  EXPECT_EQ(HashProcess(negativeZero), HashProcess(base));
  CConstructionProcess nan = base;
  nan.font.weight = std::numeric_limits<float>::quiet_NaN();
  // Comparing the step with itself rules out a shortcut in Equals for the same object.
  EXPECT_FALSE(nan.Equals(nan));

  CConstructionProcessList a, b;
  a.steps = {base, base};
  b.steps = {base};
  // b is a prefix of a here, so comparing only the steps they share would wrongly call the lists
  // equal.
  EXPECT_FALSE(a.Equals(b));
  b.steps.push_back(base);
  EXPECT_TRUE(a.Equals(b));
  EXPECT_EQ(a.Hash(), b.Hash());
}

TEST(ConstructionProcess, SettersWriteTheirCommandAndFieldsOnly)
{
  // One step goes through all the setters in turn, so values left by an earlier call show which
  // fields a later one leaves alone.
  CConstructionProcess s;
  s.text = "kept";
  s.SetFillBlend(1, 2, 3, 4, 5, 6, 7, 8);
  EXPECT_EQ(s.ToString(), "4,1,0,0,0,0,1,2,0,0,3,4,5,6,7,8,0,0,0,0,0," + kDefaultFont + ",kept,,0");
  // The gradient writes red, green and blue of both colours; the 8 after 5,4,3 is the alpha left
  // by SetFillBlend.
  s.SetGradient(9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  EXPECT_EQ(s.ToString(), "9,1,0,0,0,0,9,8,0,0,7,6,5,4,3,8,2,1,0,0,0," + kDefaultFont + ",kept,,0");
  // The line puts its end point into x2 and y2, so the width 7 and height 6 from the gradient
  // stay, as does colour 2.
  s.SetLine(1, 2, 3, 4, 5, 6, 7, 8);
  EXPECT_EQ(s.ToString(), "18,1,0,0,0,0,1,2,3,4,7,6,5,6,7,8,2,1,0,0,0," + kDefaultFont + ",kept,,0");
  // MakeStepFont clamps its colours: 300 is stored as 255 and -1 as 0.
  s.SetText(3, 4, "hi", MakeStepFont(2, 24, 300, -1, 5, 1.0f, 2.0f, 1, 2, 3), -1, 6);
  EXPECT_EQ(s.command, 7);
  EXPECT_EQ(s.GetCharProperty().ToString(), "2,24,255,0,5,1.000000,2.000000,1,2,3");
  EXPECT_EQ(s.charSpacing, -1);
  EXPECT_EQ(s.lineSpacing, 6);
  // The two alphas are split between the colours: 10 goes to colour 1 and 20 to colour 2.
  s.SetAlphaGradientHorizontal(0, 0, 1, 1, 10, 20);
  EXPECT_EQ(s.command, 26);
  EXPECT_EQ(s.color2.a, 20);
  s.SetCreateCGSurface("pic");
  EXPECT_EQ(s.command, 2);
  EXPECT_EQ(s.cgName, "pic");
}

}  // namespace
}  // namespace construction_test
