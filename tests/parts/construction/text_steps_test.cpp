// Text steps: character splitting, the sizes derived from the font, and the layout of
// characters, line feeds and dash bars through FreeType with the installed fonts. Each
// expected piece is fetched from the test's text surfaces in the step's font, which the
// step leaves as the current style.
#include "construction_fixture.h"
#include "parts/construction/text_layout.h"

namespace construction_test {
namespace {

using namespace parts::construction;

class TextSteps : public ConstructionTest {
protected:
  static CConstructionProcess Text(int32_t command, int32_t x, int32_t y, const std::string& text, int32_t size,
                                   int32_t cs = 0, int32_t ls = 0)
  {
    CConstructionProcess s;
    s.SetText(x, y, text, MakeStepFont(0, size, 255, 255, 255, 0.0f, 0.0f, 0, 0, 0), cs, ls);
    s.command = command;
    return s;
  }
  // Checks that the alpha inside the box at (x, y) is the piece's alpha (clipped to the
  // surface), and answers the piece's width.
  static int ExpectPieceAlpha(ISurface* target, ISurface* piece, int x, int y, const std::string& what)
  {
    for (int py = 0; py < piece->GetHeight() && y + py < target->GetHeight(); ++py)
      for (int px = 0; px < piece->GetWidth() && x + px < target->GetWidth(); ++px)
        if (At(target, x + px, y + py)[3] != At(piece, px, py)[3]) {
          ADD_FAILURE() << what << ": alpha differs at " << px << "," << py;
          return piece->GetWidth();
        }
    return piece->GetWidth();
  }
};

TEST(TextLayout, SplitsCharactersAndMeasuresFonts)
{
  const std::vector<std::string_view> expected = {"a", "\x82\xa0", "\x81\x5c", "\n", "\xfb\xfc", "\x82"};
  EXPECT_EQ(SplitCharacters("a\x82\xa0\x81\x5c\n\xfb\xfc\x82"), expected);
  EXPECT_TRUE(IsDash("\x81\x5c"));
  EXPECT_FALSE(IsDash("-"));

  struct Case {
    int32_t size;
    float bold, edge;
    int64_t even, margin;
  } cases[] = {
      {15, 0.0f, 0.0f, 16, 0}, {16, 0.0f, 0.0f, 16, 0},
      {20, 1.5f, 3.2f, 20, 4}, {3, 10.0f, 0.0f, 4, 3},  // the weights are capped by the size
      {0, 0.0f, 0.0f, 0, 0},   {12, -2.0f, 0.0f, 12, 0},
  };
  // Sizes from outside are measured as the characters are made: within 0..65535.
  const Case outside[] = {{INT32_MAX, 2.5f, 0.0f, 65536, 3}, {-5, 1.0f, 0.0f, 0, 0}};
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.insert(all.end(), std::begin(outside), std::end(outside));
  for (const Case& c : all) {
    SStepFont font;
    font.size = c.size;
    font.weight = c.bold;
    font.edgeWeight = c.edge;
    const STextMetrics m = MeasureFont(font);
    EXPECT_EQ(m.even, c.even) << c.size;
    EXPECT_EQ(m.margin, c.margin) << c.size;
  }
}

TEST_F(TextSteps, CharactersLineFeedsAndDashBarsAreLaidOut)
{
  // Alpha copies on an opaque black surface: each box takes its piece's alpha.
  const std::string text =
      "AB\n\x81\x5c\x81\x5c\x81\x5c"
      "C\nD";
  auto s = Make(List({Create(120, 80), Text(kTextAlpha, 3, 2, text, 16, 2, 5)}));
  ASSERT_TRUE(s);
  auto a = common::CRef<ISurface>::Adopt(m_text.GetTextSurface("A"));
  auto b = common::CRef<ISurface>::Adopt(m_text.GetTextSurface("B"));
  auto c = common::CRef<ISurface>::Adopt(m_text.GetTextSurface("C"));
  auto d = common::CRef<ISurface>::Adopt(m_text.GetTextSurface("D"));
  auto bar = common::CRef<ISurface>::Adopt(m_text.CreateDashSurface(3 * 16 + 2 * 2, 16));  // one 52-pixel bar
  ASSERT_TRUE(a && b && c && d && bar);
  const int widthA = ExpectPieceAlpha(s.Get(), a.Get(), 3, 2, "A");
  ExpectPieceAlpha(s.Get(), b.Get(), 3 + widthA + 2, 2, "B");
  // The second line: ls + 16 below, the bar, then C after the bar and the spacing.
  ExpectPieceAlpha(s.Get(), bar.Get(), 3, 2 + 21, "bar");
  ExpectPieceAlpha(s.Get(), c.Get(), 3 + 52 + 2, 2 + 21, "C");
  ExpectPieceAlpha(s.Get(), d.Get(), 3, 2 + 42, "D");
  // The colour stays black, outside the boxes the alpha stays 255.
  EXPECT_EQ(At(s.Get(), 10, 10)[0], 0);
  EXPECT_EQ(At(s.Get(), 0, 0), (Pixel{0, 0, 0, 255}));
  EXPECT_EQ(At(s.Get(), 119, 79), (Pixel{0, 0, 0, 255}));
  // The step's font stays the current style.
  EXPECT_EQ(m_text.Style().m_fontSize, 16);
}

TEST_F(TextSteps, CompositionOperationsDifferOnlyInHowPiecesLand)
{
  const auto onWhite = [&](int32_t command, bool pixelSurface = false) {
    return Make(List({Create(40, 30, pixelSurface ? kCreatePixelSurface : kCreateSurface),
                      Step(kFillWithAlpha, {0, 0, 40, 30}, {0, 0, 255, 100}), Text(command, 2, 2, "W", 20)}));
  };
  auto w = common::CRef<ISurface>::Adopt(nullptr);
  auto blend = onWhite(kTextBlend);
  w = common::CRef<ISurface>::Adopt(m_text.GetTextSurface("W"));
  ASSERT_TRUE(w);
  // Find an opaque stroke pixel and a clear pixel of the character.
  int sx = -1, sy = -1;
  for (int y = 0; y < w->GetHeight() && sx < 0; ++y)
    for (int x = 0; x < w->GetWidth(); ++x)
      if (At(w.Get(), x, y)[3] == 255) {
        sx = x, sy = y;
        break;
      }
  ASSERT_GE(sx, 0);
  ASSERT_EQ(At(w.Get(), 0, 0)[3], 0);
  EXPECT_EQ(At(blend.Get(), 2 + sx, 2 + sy), (Pixel{254, 254, 255, 100}));  // white over blue, alpha kept
  EXPECT_EQ(At(blend.Get(), 2, 2), (Pixel{0, 0, 255, 100}));
  auto alphaBlend = onWhite(kTextAlphaBlend);
  EXPECT_EQ(At(alphaBlend.Get(), 2 + sx, 2 + sy), (Pixel{254, 254, 255, 255}));
  EXPECT_EQ(At(alphaBlend.Get(), 2, 2), (Pixel{0, 0, 255, 100}));
  auto copy = onWhite(kTextCopy);  // whole boxes, transparent margins included
  EXPECT_EQ(At(copy.Get(), 2, 2), At(w.Get(), 0, 0));
  EXPECT_EQ(At(copy.Get(), 2 + sx, 2 + sy), At(w.Get(), sx, sy));
  auto colourOnly = onWhite(kTextCopy, true);
  EXPECT_EQ(At(colourOnly.Get(), 2 + sx, 2 + sy)[0], At(w.Get(), sx, sy)[0]);
}

TEST_F(TextSteps, EdgesAndFailures)
{
  // Two characters at the right edge: the first column of the first one, nothing else.
  bool failed = true;
  auto edge = Make(List({Create(20, 20), Text(kTextAlpha, 19, 0, "MM", 16)}), failed);
  EXPECT_FALSE(failed);
  auto m = common::CRef<ISurface>::Adopt(m_text.GetTextSurface("M"));
  ASSERT_TRUE(m);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(At(edge.Get(), 19, y)[3], At(m.Get(), 0, y)[3]) << y;

  // Text wholly outside, and the empty text, succeed and draw nothing.
  auto outside = Make(List({Create(8, 8), Text(kTextBlend, 50, 50, "A", 16), Text(kTextBlend, 0, 0, "", 30)}));
  ASSERT_TRUE(outside);
  EXPECT_EQ(At(outside.Get(), 0, 0), (Pixel{0, 0, 0, 255}));
  EXPECT_EQ(m_text.Style().m_fontSize, 30);

  // A font size at the top of the int range is made in the largest size: no picture that
  // large, so nothing is drawn, and the pen moves on by the estimate without overflowing.
  auto huge = Make(List({Create(8, 8), Text(kTextBlend, 0, 0, "AB\x82\xa0", INT32_MAX)}), failed);
  EXPECT_FALSE(failed);
  ASSERT_TRUE(huge);
  EXPECT_EQ(At(huge.Get(), 0, 0), (Pixel{0, 0, 0, 255}));
  EXPECT_EQ(m_text.Style().m_fontSize, textsurface::kMaxFontSize);

  // A dash with no height fails the step with its message.
  Make(List({Create(8, 8), Text(kTextBlend, 1, 2, "x\x81\x5c", 0)}), failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(m_sprite_reports.back(),
            common::ToUtf8(common::SJIS("【構築手順】テキスト書き込みに失敗しました。Ｘ：1 Ｙ：2 テキスト：x") +
                           std::string("\x81\x5c") + "\n"));
}

}  // namespace
}  // namespace construction_test
