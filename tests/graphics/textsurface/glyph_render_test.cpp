// Character pictures: averaging, the disc dilation, bold and edge composition, pack
// glyphs, the dash bar and width queries. Exact pixels come from font-pack glyphs; the
// outline fonts are checked on size and ink only.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "graphics/surfacefactory/surface.h"
#include "graphics/textsurface/dash_creater.h"
#include "tests/graphics/textsurface/creater_fixture.h"
#include "testsupport/fonts/font_pack_writer.h"

namespace textsurface_test {
namespace {

using namespace textsurface;
namespace fonts = testsupport::fonts;

TEST(TextDownsample, AlphaIsTheShiftedBlockSum)
{
  struct Case {
    int inked;  // canvas pixels of the first 4 x 4 block set, row by row
    uint8_t value;
    int alpha;
  } cases[] = {{16, 255, 255}, {1, 255, 15}, {8, 255, 127}, {16, 1, 1}, {0, 255, 0}};
  for (const Case& c : cases) {
    CSurface8bpp source;
    ASSERT_TRUE(source.Create(8, 4));
    for (int i = 0; i < c.inked; ++i) source.Row(i / 4)[i % 4] = c.value;
    auto out = common::CRef<ISurface>::Adopt(surfacefactory::CSurface::Create(2, 1, true, true));
    out->GetPixelAddress(0, 0)[0] = 9;
    CTextComposer::DownsampleToAlpha(out.Get(), source);
    EXPECT_EQ(out->GetPixelAddress(0, 0)[3], c.alpha) << c.inked << " x " << int(c.value);
    EXPECT_EQ(out->GetPixelAddress(0, 0)[0], 9);  // colour untouched
    EXPECT_EQ(out->GetPixelAddress(1, 0)[3], 0);
  }
}

TEST(TextDisc, MaskSideAndThreshold)
{
  struct Case {
    float weight;
    int side;
    int centreRowFirst;  // first set column of the middle row
    bool cornerSet;
  } cases[] = {{1.5f, 17, 2, false}, {1.0f, 9, 0, false}, {0.25f, 9, 3, false}, {2.0f, 17, 0, false}};
  CTextBoldBuf buf;
  for (const Case& c : cases) {
    buf.BuildDiscMask(c.weight);
    ASSERT_EQ(buf.MaskSide(), c.side) << c.weight;
    const int mid = c.side / 2;
    int first = -1;
    for (int j = 0; j < c.side && first < 0; ++j)
      if (buf.Mask()[size_t(mid * c.side + j)]) first = j;
    EXPECT_EQ(first, c.centreRowFirst) << c.weight;
    EXPECT_EQ(buf.Mask()[0] != 0, c.cornerSet) << c.weight;
  }
  // Same side, other weight: rebuilt.
  buf.BuildDiscMask(1.5f);
  const auto narrow = buf.Mask();
  buf.BuildDiscMask(1.6f);
  EXPECT_NE(buf.Mask(), narrow);
}

// The dilation must equal the plain OR of the whole mask at every ink pixel.
TEST(TextDisc, DilationEqualsTheMaskOrOfEveryInkPixel)
{
  std::mt19937 random(7);
  // Final pixel sizes; the wide ones take several 64-column words per row.
  struct Case {
    float weight;
    int w, h;
  };
  for (const Case c :
       {Case{0.5f, 5, 4}, Case{1.0f, 5, 4}, Case{1.5f, 5, 4}, Case{2.7f, 5, 4}, Case{4.0f, 40, 6}, Case{11.3f, 9, 3}}) {
    const float weight = c.weight;
    const int n = int(std::ceil(weight));
    const int w = c.w, h = c.h;
    CSurface8bpp canvas;
    ASSERT_TRUE(canvas.Create(4 * w, 4 * h));
    for (int y = 0; y < 4 * h; ++y)
      for (int x = 0; x < 4 * w; ++x) canvas.Row(y)[x] = random() % 5 == 0 ? uint8_t(1 + random() % 255) : 0;
    CTextBoldBuf buf;
    ASSERT_TRUE(buf.Prepare(w, h, n, kSupersample));
    buf.Dilate(canvas, weight);
    const int wb = 4 * (w + 2 * n), hb = 4 * (h + 2 * n), d = buf.MaskSide();
    std::vector<uint8_t> expected(size_t(wb * hb), 0);
    for (int y = 0; y < 4 * h; ++y)
      for (int x = 0; x < 4 * w; ++x)
        if (canvas.Row(y)[x])
          for (int i = 0; i < d; ++i)
            for (int j = 0; j < d; ++j) expected[size_t((y + i) * wb + x + j)] |= buf.Mask()[size_t(i * d + j)];
    for (int y = 0; y < hb; ++y)
      for (int x = 0; x < wb; ++x)
        ASSERT_EQ(buf.Surface().Row(y)[x], expected[size_t(y * wb + x)]) << weight << " at " << x << "," << y;
  }
}

class GlyphRender : public Graphics, public ::testing::Test {
protected:
  void SetUp() override { m_creater.SetGraphics(m_factory.Get(), &m_graph); }

  // A pack with font 0 at pixel size 64: 'A' a full block 30 wide, 'B' the top row only.
  void UsePack()
  {
    fonts::Pack p;
    std::vector<fonts::Glyph> glyphs(35);
    glyphs[0x41 - 0x20] = fonts::DrawnGlyph(30, std::vector<std::string>(64, std::string(30, '#')));
    std::vector<std::string> top(64, "");
    top[0] = std::string(32, '#');
    glyphs[0x42 - 0x20] = fonts::DrawnGlyph(32, top);
    p.fonts.push_back(fonts::Font{{fonts::Size{64, glyphs}}});
    ASSERT_TRUE(m_creater.FontPack().OpenBytes(fonts::WritePack(p)));
  }
  common::CRef<ISurface> Make(const CTextSurfaceProperty& style, const char* text)
  {
    return common::CRef<ISurface>::Adopt(m_creater.CreateTextSurface(style, text));
  }

  CTextSurfaceCreater m_creater;
};

TEST_F(GlyphRender, PictureSizesFollowBoldAndEdge)
{
  struct Case {
    float bold, edge;
    int w, h;     // picture
    int bufferW;  // bold buffer width at 4 canvas pixels per pixel, 0 when unused
  } cases[] = {
      {0, 0, 8, 16, 0},     {1.5f, 0, 12, 20, 48}, {3, 2, 14, 22, 56},   {1, 3, 14, 22, 40},
      {40, 0, 40, 48, 160}, {-2, 0, 8, 16, 0},     {NAN, NAN, 8, 16, 0},
  };
  UsePack();
  for (const Case& c : cases) {
    for (int type : {0, 256}) {
      auto s = Make(Style(type, 16, c.bold, c.edge), "A");
      if (type == 0 && !s) GTEST_SKIP() << "no Japanese gothic font installed";
      ASSERT_TRUE(s) << c.bold << " " << c.edge;
      EXPECT_EQ(s->GetWidth(), c.w) << type << " " << c.bold << " " << c.edge;
      EXPECT_EQ(s->GetHeight(), c.h) << type << " " << c.bold << " " << c.edge;
      EXPECT_GT(InkCount(s.Get()), 0);
      // Outline glyphs are drawn at the picture's size, pack glyphs at four times it.
      const int scale = type == 0 ? 1 : 4;
      EXPECT_EQ(m_creater.CanvasScale(), scale);
      EXPECT_EQ(m_creater.CanvasUsedWidth(), 8 * scale);
      EXPECT_EQ(m_creater.CanvasUsedHeight(), 16 * scale);
      if (c.bufferW) {
        EXPECT_EQ(m_creater.BoldBuf().UsedWidth(), c.bufferW * scale / 4);
      }
    }
  }
  Make(Style(256, 16, 1.5f), "A");
  EXPECT_EQ(m_creater.BoldBuf().MaskSide(), 17);
  EXPECT_EQ(m_creater.BoldBuf().UsedHeight(), 80);
  if (Make(Style(0, 16, 1.5f), "A")) {
    EXPECT_EQ(m_creater.BoldBuf().UsedHeight(), 20);
  }
}

// Outline glyphs: each heavier bold or edge covers every pixel at least as much as the
// lighter one did at the same place in the glyph (pictures grow by a whole-pixel margin),
// the edge at least as much as the bold, and a weight of a pixel or more fills where the
// plain glyph has any coverage.
TEST_F(GlyphRender, OutlineBoldAndEdgeCoverageGrowsWithTheWeight)
{
  for (int size : {12, 16, 24, 32})
    for (const char* text : {"A", "\x88\xa4"}) {
      auto plain = Make(Style(0, size), text);
      if (!plain) GTEST_SKIP() << "no Japanese gothic font installed";
      // Alpha at glyph position (x, y) of a picture with margin m; 0 outside it.
      auto alpha = [](ISurface* s, int m, int x, int y) {
        x += m, y += m;
        return x < 0 || y < 0 || x >= s->GetWidth() || y >= s->GetHeight() ? 0 : int(s->GetPixelAddress(x, y)[3]);
      };
      common::CRef<ISurface> lighter = plain;
      int lighterMargin = 0;
      for (float weight : {0.5f, 1.0f, 1.5f, 2.0f, 3.0f}) {
        const int m = int(std::ceil(weight));
        auto bold = Make(Style(0, size, weight), text);
        auto edged = Make(Style(0, size, 0, weight), text);
        ASSERT_TRUE(bold && edged);
        for (int y = -m; y < size + m; ++y)
          for (int x = -m; x < size + m; ++x) {
            const int b = alpha(bold.Get(), m, x, y);
            ASSERT_GE(b, alpha(lighter.Get(), lighterMargin, x, y)) << size << " " << weight << " at " << x << "," << y;
            ASSERT_EQ(alpha(edged.Get(), m, x, y), b) << "an edge alone is as wide as the bold";
            if (weight >= 1.0f && alpha(plain.Get(), 0, x, y) > 0) {
              ASSERT_EQ(b, 255) << x << "," << y;
            }
          }
        lighter = bold;
        lighterMargin = m;
      }
      // An edge wider than the bold covers the bold's whole picture.
      auto both = Make(Style(0, size, 1.0f, 2.5f), text);
      auto bold = Make(Style(0, size, 1.0f), text);
      ASSERT_TRUE(both && bold);
      for (int y = -1; y < size + 1; ++y)
        for (int x = -1; x < size + 1; ++x) ASSERT_GE(alpha(both.Get(), 3, x, y), alpha(bold.Get(), 1, x, y));
    }
}

TEST_F(GlyphRender, PlainAndBoldPicturesAreTextColouredEverywhere)
{
  UsePack();
  for (float bold : {0.0f, 1.5f, 3.0f}) {
    auto s = Make(Style(256, 16, bold, bold > 2 ? 2.0f : 0.0f), "A");
    ASSERT_TRUE(s);
    for (int y = 0; y < s->GetHeight(); ++y)
      for (int x = 0; x < s->GetWidth(); ++x) {
        const auto p = Pixel(s.Get(), x, y);
        ASSERT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), (std::array<int, 3>{200, 100, 50})) << x << "," << y;
      }
    // The block glyph 30 canvas pixels wide: columns 0-6 full, column 7 half (2 of 4).
    const int m = int(std::ceil(bold));
    EXPECT_EQ(Pixel(s.Get(), m + 3, m + 8)[3], 255);
    if (bold == 0) {
      EXPECT_EQ(Pixel(s.Get(), 7, 8)[3], 127);
    }
  }
}

TEST_F(GlyphRender, EdgeWiderThanBoldPaintsTheTextInsideAnEdgeBand)
{
  UsePack();
  auto s = Make(Style(256, 16, 1.0f, 3.0f), "A");
  ASSERT_TRUE(s);
  ASSERT_EQ(s->GetWidth(), 14);
  // Inside the glyph the text colour; in the band the edge colour; the corner outside
  // the 3-pixel disc is transparent.
  EXPECT_EQ(Pixel(s.Get(), 6, 10), (std::array<int, 4>{200, 100, 50, 255}));
  EXPECT_EQ(Pixel(s.Get(), 0, 10), (std::array<int, 4>{1, 2, 3, 255}));
  EXPECT_EQ(Pixel(s.Get(), 0, 0)[3], 0);
  // The text is painted from (E - B, E - B) = (2, 2): the bold glyph reaches column 2.
  EXPECT_EQ(Pixel(s.Get(), 2, 10)[0], 200);
  EXPECT_EQ(Pixel(s.Get(), 1, 10)[0], 1);
}

TEST_F(GlyphRender, PackGlyphsAreStoredBottomRowFirst)
{
  UsePack();
  auto s = Make(Style(256, 16), "B");  // ink in the top stored-as-last row only
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetWidth(), 8);
  EXPECT_EQ(Pixel(s.Get(), 0, 0)[3], 63);  // one canvas row of four: 4 x 255 >> 4
  EXPECT_EQ(Pixel(s.Get(), 0, 15)[3], 0);
}

TEST_F(GlyphRender, MissingPackGlyphsGiveTransparentPicturesOfTheEstimatedSize)
{
  struct Case {
    int type, size;
    const char* text;
    int w, h;
  } cases[] = {{256, 16, "C", 8, 16}, {257, 16, "A", 8, 16}, {256, 20, "A", 10, 20}, {256, 16, "\x82\xa0", 16, 16}};
  UsePack();
  for (const Case& c : cases) {
    auto s = Make(Style(c.type, c.size), c.text);
    ASSERT_TRUE(s) << c.type << " " << c.size;
    EXPECT_EQ(s->GetWidth(), c.w);
    EXPECT_EQ(s->GetHeight(), c.h);
    EXPECT_EQ(InkCount(s.Get()), 0);
  }
  m_creater.FontPack().Close();
  m_creater.SetFontPackPath("/nonexistent/codeFont.fnl");
  auto s = Make(Style(256, 16), "A");
  ASSERT_TRUE(s);
  EXPECT_EQ(InkCount(s.Get()), 0);
  EXPECT_FALSE(Make(Style(256, 16), ""));
}

TEST_F(GlyphRender, CanvasAndBuffersOnlyGrow)
{
  UsePack();
  Make(Style(256, 16, 1.5f), "A");
  const int canvasW = m_creater.Canvas().Width(), bufferW = m_creater.BoldBuf().Surface().Width();
  auto small = Make(Style(256, 8, 1.0f), "A");  // falls back (no size 32): estimated 4 x 8
  ASSERT_TRUE(small);
  EXPECT_EQ(small->GetWidth(), 6);
  EXPECT_EQ(m_creater.Canvas().Width(), canvasW);
  EXPECT_EQ(m_creater.BoldBuf().Surface().Width(), bufferW);
  EXPECT_EQ(InkCount(small.Get()), 0);  // nothing left over from the larger glyph
}

TEST_F(GlyphRender, NoPictureWithoutGraphicsOrForWildSizes)
{
  UsePack();
  EXPECT_FALSE(Make(Style(256, 1 << 28), "A"));
  EXPECT_FALSE(Make(Style(256, -4), "A"));
  CTextSurfaceCreater bare;
  bare.FontPack().OpenBytes(fonts::WritePack({}));
  EXPECT_EQ(bare.CreateTextSurface(Style(256, 16), "A"), nullptr);
}

TEST_F(GlyphRender, WidthsMatchPictures)
{
  struct Case {
    int type, size;
    float bold, edge;
    const char* text;
    int width;
    bool ok;
  } cases[] = {
      {0, 16, 1.2f, 0, "A", 12, true},  {0, 16, 1.2f, 0, "\x82\xa0", 20, true}, {0, 16, 0, 0, "", 0, true},
      {3, 15, 0, 2.5f, "A", 14, true},  {256, 16, 0, 0, "A", 8, true},          {256, 16, 0, 1, "B", 10, true},
      {256, 20, 0, 0, "A", 10, true},   {256, 16, 0, 0, "C", 8, false},         {258, 16, 0, 0, "A", 8, false},
      {256, 8, 0, 0, "A", 4 + 0, true},
  };
  UsePack();
  for (const Case& c : cases) {
    int width = -1;
    EXPECT_EQ(m_creater.GetTextWidth(Style(c.type, c.size, c.bold, c.edge), c.text, width), c.ok) << c.type;
    EXPECT_EQ(width, c.width) << c.type << " " << c.size << " " << c.text;
  }
  CTextSurfaceCreater noPack;
  noPack.SetFontPackPath("/nonexistent/codeFont.fnl");
  int width = 0;
  EXPECT_FALSE(noPack.GetTextWidth(Style(256, 16, 2.0f), "A", width));
  EXPECT_EQ(width, 12);
}

TEST_F(GlyphRender, DashBar)
{
  CDashTextSurfaceCreater dash;
  dash.SetGraphics(m_factory.Get(), &m_graph);
  auto s = common::CRef<ISurface>::Adopt(dash.CreateDashSurface(Style(0, 16), 40, 16));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetWidth(), 40);
  EXPECT_EQ(s->GetHeight(), 16);
  ASSERT_EQ(dash.CanvasUsedWidth(), 160);
  ASSERT_EQ(dash.CanvasUsedHeight(), 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 160; ++x) {
      const bool bar = y >= 29 && y < 34 && x >= 4 && x <= 155;
      ASSERT_EQ(dash.Canvas().Row(y)[x], bar ? 255 : 0) << x << "," << y;
    }
  // Bold and edge are not limited by the font size, and leaving no inner area gives none.
  auto wide = common::CRef<ISurface>::Adopt(dash.CreateDashSurface(Style(0, 2, 3.0f), 40, 16));
  ASSERT_TRUE(wide);
  EXPECT_EQ(dash.BoldBuf().UsedWidth(), 160);
  for (auto [w, h, bold] : {std::tuple{40, 16, 8.0f}, {40, 16, 7.5f}, {0, 16, 0.0f}, {40, -1, 0.0f}})
    EXPECT_EQ(dash.CreateDashSurface(Style(0, 16, bold), w, h), nullptr) << w << " " << h << " " << bold;
}

}  // namespace
}  // namespace textsurface_test
