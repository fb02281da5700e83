// The gauges over generated bars: the fraction cut at drawing time, the vertical gauge kept
// at its bottom, hits only on the visible part, and the record and definition text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "datafiles/definitions/reader.h"
#include "hud_fixture.h"
#include "parts/sprites/gauge_sprite.h"

namespace sprites_test {
namespace {

using parts::sprites::CHGaugeSprite;
using parts::sprites::CVGaugeSprite;

class Gauges : public HudSprites {};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(Gauges, HorizontalBarShowsItsFractionFromTheLeft)
{
  Owned<CHGaugeSprite> g{m_services};
  ASSERT_TRUE(g->SetCG("bar"));  // 200 x 10
  const parts::core::SDrawState at = StateAt(100, 50);
  const struct {
    float numerator, denominator;
    int shown;  // visible width; 0: nothing drawn
  } cases[] = {
      {50, 200, 50}, {0, 100, 0},     {-5, 100, 0}, {kNaN, 100, 0},     {150, 100, 200},   {40, 0, 200},
      {40, -1, 200}, {100, 100, 200}, {1, 3, 66},   {1e38f, 3e38f, 66}, {99.9f, 100, 199}, {40, kNaN, 200},
  };
  for (const auto& c : cases) {
    g->SetRate(c.numerator, c.denominator);
    g->SetDrawState(at);
    m_scene.ClearQueue();
    g->Draw();
    EXPECT_EQ(g->GetWidth(), 200) << "the full bar";
    EXPECT_EQ(g->GetSurface().IsShown(), c.shown > 0) << c.numerator << "/" << c.denominator;
    EXPECT_EQ(m_scene.GetQueue().size(), c.shown > 0 ? 1u : 0u);
    if (c.shown > 0) {
      EXPECT_EQ(ScreenBox(g->GetSurface()), (std::vector<float>{100, 50, float(100 + c.shown), 60}))
          << c.numerator << "/" << c.denominator;
    }
    EXPECT_EQ(g->HitTest(100 + c.shown - 1, 55, at, true), c.shown > 0) << c.numerator << "/" << c.denominator;
    EXPECT_FALSE(g->HitTest(100 + c.shown, 55, at, true)) << c.numerator << "/" << c.denominator;
  }
  // The bound picture keeps the whole bar.
  EXPECT_EQ(g->GetSurface().PeekSurface()->GetWidth(), 200);
  EXPECT_EQ(Red(g->GetSurface(), 199, 0), 199);
}

TEST_F(Gauges, VerticalBarKeepsItsBottomPart)
{
  Owned<CVGaugeSprite> g{m_services};
  ASSERT_TRUE(g->SetCG("vbar"));  // 10 x 100
  g->SetRate(1, 3);
  const parts::core::SDrawState at = StateAt(100, 50);
  g->SetDrawState(at);
  EXPECT_EQ(ScreenBox(g->GetSurface()), (std::vector<float>{100, 117, 110, 150}));
  EXPECT_FALSE(g->HitTest(105, 116, at, true));
  EXPECT_TRUE(g->HitTest(105, 117, at, true));
  EXPECT_TRUE(g->HitTest(105, 149, at, true));
  EXPECT_EQ(g->GetHeight(), 100);

  // An area of the picture is the full bar: rows 20..79, of which the lower 30 show.
  g->SetSurfaceArea(0, 20, 10, 60);
  g->SetRate(50, 100);
  g->SetDrawState(at);
  EXPECT_EQ(ScreenBox(g->GetSurface()), (std::vector<float>{100, 80, 110, 110}));
  EXPECT_EQ(g->GetHeight(), 60);
  // The picture keeps every row of the bar.
  EXPECT_EQ(Green(g->GetSurface(), 0, 50), 50);

  g->SetRate(0, 100);
  g->SetDrawState(at);
  EXPECT_FALSE(g->GetSurface().IsShown());
  EXPECT_FALSE(g->HitTest(105, 100, at, false));
}

TEST_F(Gauges, SettersMarkOnlyChanges)
{
  Owned<CHGaugeSprite> g{m_services};
  EXPECT_EQ(g->GetNumerator(), 100.0f);
  EXPECT_EQ(g->GetDenominator(), 100.0f);
  ASSERT_TRUE(g->SetCG("bar"));
  g->ClearUpdated();
  EXPECT_TRUE(g->SetCG("bar"));
  g->SetRate(100, 100);
  g->SetSurfaceArea(0, 0, 0, 0);
  EXPECT_FALSE(g->IsUpdated());
  g->SetRate(100, 50);
  EXPECT_TRUE(g->IsUpdated());
  // A CG that is not there keeps the old name and picture, without a report.
  EXPECT_FALSE(g->SetCG("nothing"));
  EXPECT_EQ(g->GetCG(), "bar");
  EXPECT_EQ(g->GetSurface().GetWidth(), 200);
  EXPECT_TRUE(m_sprite_reports.empty());
}

TEST_F(Gauges, RecordDumpAndDefinitionText)
{
  Owned<CVGaugeSprite> g{m_services};
  ASSERT_TRUE(g->SetCG("vbar"));
  g->SetRate(1.5f, 3.0f);
  g->SetSurfaceArea(1, 2, 3, 4);
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(g->Save(out));
  const std::vector<uint8_t> expected = {'v', 'b', 'a', 'r', 0, 0, 0, 0xC0, 0x3F, 0, 0, 0x40, 0x40, 1, 0,
                                         0,   0,   2,   0,   0, 0, 3, 0,    0,    0, 4, 0,    0,    0};
  EXPECT_EQ(out.GetBytes(), expected);
  Owned<CHGaugeSprite> loaded{m_services};
  fileimage::CFileImageAnalyser in(expected.data(), expected.size());
  ASSERT_TRUE(loaded->Load(18, in));
  EXPECT_EQ(loaded->GetCG(), "vbar");
  EXPECT_EQ(loaded->GetNumerator(), 1.5f);
  EXPECT_EQ(loaded->GetSurfaceArea(), (parts::sprites::SArea{1, 2, 3, 4}));
  fileimage::CFileImageAnalyser cut(expected.data(), expected.size() - 1);
  EXPECT_FALSE(loaded->Load(18, cut));
  // A record whose CG is missing fails and keeps the fraction.
  std::vector<uint8_t> missing = expected;
  missing[0] = 'x';
  fileimage::CFileImageAnalyser gone(missing.data(), missing.size());
  loaded->SetRate(7, 8);
  EXPECT_FALSE(loaded->Load(18, gone));
  EXPECT_EQ(loaded->GetNumerator(), 7.0f);

  std::string text;
  ASSERT_TRUE(g->Dump("", text));
  EXPECT_EQ(common::ToUtf8(text),
            "ＣＧ名 = \"vbar\"\r\n分母 = 3.000000\r\n分子 = 1.500000\r\nサーフェイスエリア = [1, 2, 3, 4]\r\n");

  // Without "分母" the denominator is 0 and the whole bar shows.
  const std::string body =
      common::ToSjis("G\r\n*\tＣＧ名 = \"bar\"\r\n*\t分子 = 20.0\r\nH\r\n*\tＣＧ名 = \"none\"\r\n");
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  Owned<CHGaugeSprite> fromText{m_services};
  ASSERT_TRUE(fromText->LoadEX(4, reader->GetTree("G")));
  EXPECT_EQ(fromText->GetDenominator(), 0.0f);
  EXPECT_EQ(fromText->GetNumerator(), 20.0f);
  fromText->SetDrawState(StateAt(0, 0));
  EXPECT_EQ(ScreenBox(fromText->GetSurface()), (std::vector<float>{0, 0, 200, 10}));
  EXPECT_FALSE(fromText->LoadEX(4, reader->GetTree("H")));
  EXPECT_EQ(fromText->GetCG(), "bar");
  reader->Release();
}

}  // namespace
}  // namespace sprites_test
