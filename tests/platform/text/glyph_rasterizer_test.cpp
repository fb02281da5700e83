// The outline-font stand-in for the system's text output, checked on shape and metrics
// (cell, baseline, ink present, vertical turn, coverage that adds up across sizes) rather
// than on pixels of one font version.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/glyph_rasterizer.h"

namespace {

using platform::text::CGlyphRasterizer;
using platform::text::FaceKind;

struct Canvas {
  int w, h;
  std::vector<uint8_t> px;
  Canvas(int width, int height) : w(width), h(height), px(size_t(width * height), 0) {}
  uint8_t At(int x, int y) const { return px[size_t(y * w + x)]; }
  // Ink box: left, top, right, bottom (inclusive); -1s without ink.
  std::vector<int> Box() const
  {
    std::vector<int> b{w, h, -1, -1};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (At(x, y)) b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    return b[2] < 0 ? std::vector<int>{-1, -1, -1, -1} : b;
  }
  // Pixels fully covered and pixels partly covered.
  std::pair<int, int> Coverage() const
  {
    int full = 0, part = 0;
    for (uint8_t v : px) full += v == 255, part += v != 0 && v != 255;
    return {full, part};
  }
};

Canvas Draw(CGlyphRasterizer& r, const char* text, int w, int h)
{
  Canvas c(w, h);
  EXPECT_TRUE(r.Draw(text, c.px.data(), w, w, h)) << text;
  return c;
}

class GlyphRasterizer : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (!m_r.SetFont(FaceKind::Gothic, false, 64)) GTEST_SKIP() << "no Japanese gothic font installed";
  }
  CGlyphRasterizer m_r;
};

TEST_F(GlyphRasterizer, LatinLetterSitsOnTheBaselineInsideItsHalfCell)
{
  const int ascent = m_r.Ascent();
  EXPECT_GT(ascent, 64 / 2);
  EXPECT_LE(ascent, 64);
  const Canvas a = Draw(m_r, "A", 32, 64);
  const auto [full, part] = a.Coverage();
  EXPECT_GT(full, 0);  // anti-aliased: solid inside, graded along the edges
  EXPECT_GT(part, 0);
  const auto box = a.Box();
  ASSERT_GE(box[0], 0) << "no ink";
  EXPECT_LE(box[3], ascent - 1);        // the foot of the letter at (or, by the font's design,
  EXPECT_GE(box[3], ascent - 64 / 16);  // just above) the baseline
  EXPECT_GT(box[3] - box[1], 64 / 2);   // a capital is more than half the em high
  EXPECT_GT(box[2] - box[0], 32 / 2);   // and fills most of its half-width cell
}

TEST_F(GlyphRasterizer, FullWidthCharacterFillsItsSquareCell)
{
  const auto box = Draw(m_r, "\x82\xa0", 64, 64).Box();  // hiragana a
  ASSERT_GE(box[0], 0);
  EXPECT_GT(box[2] - box[0], 64 / 2);
  EXPECT_GT(box[3] - box[1], 64 / 2);
}

TEST_F(GlyphRasterizer, FacesAndSizesDiffer)
{
  const Canvas gothic = Draw(m_r, "\x88\xa4", 64, 64);  // a kanji
  ASSERT_TRUE(m_r.SetFont(FaceKind::Mincho, false, 64));
  const Canvas mincho = Draw(m_r, "\x88\xa4", 64, 64);
  EXPECT_NE(gothic.px, mincho.px);
  ASSERT_TRUE(m_r.SetFont(FaceKind::Gothic, false, 32));
  const auto small = Draw(m_r, "\x88\xa4", 64, 64).Box();
  EXPECT_LE(small[2], 33);
  EXPECT_LE(small[3], 33);
}

TEST_F(GlyphRasterizer, VerticalFaceTurnsTheGlyphAndUsesVerticalForms)
{
  const Canvas upright = Draw(m_r, "\x82\xa0", 64, 64);
  const Canvas bar = Draw(m_r, "\x81\x5b", 64, 64);  // long vowel mark
  ASSERT_TRUE(m_r.SetFont(FaceKind::Gothic, true, 64));
  const Canvas turned = Draw(m_r, "\x82\xa0", 64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(turned.At(y, 63 - x), upright.At(x, y)) << x << "," << y;
  // The mark has a vertical form of its own, so it is not merely the horizontal one turned.
  const Canvas verticalBar = Draw(m_r, "\x81\x5b", 64, 64);
  bool plainTurn = true;
  for (int y = 0; y < 64 && plainTurn; ++y)
    for (int x = 0; x < 64 && plainTurn; ++x) plainTurn = verticalBar.At(y, 63 - x) == bar.At(x, y);
  EXPECT_FALSE(plainTurn);
}

// Each pixel holds the share of its area the glyph covers, placed by the font's metrics
// alone: a glyph drawn at four times the em height and averaged over 4 x 4 blocks gives
// the glyph drawn at the em height, whatever the face, size, character or direction, up
// to how finely curves are flattened and overlapping strokes merged at each size. A
// baseline or pen rounded to whole pixels, hinting, or coverage on another scale breaks it.
TEST_F(GlyphRasterizer, CoverageAddsUpAcrossSizes)
{
  const char* characters[] = {"A", "g", "W", "\x88\xa4", "\x82\xa0", "\x81\x5b"};
  for (FaceKind kind : {FaceKind::Gothic, FaceKind::Mincho})
    for (bool vertical : {false, true})
      for (int em : {9, 12, 16, 23, 32, 48})
        for (const char* c : characters) {
          const int w = std::string_view(c).size() == 2 ? em : (em + 1) / 2, h = em;
          ASSERT_TRUE(m_r.SetFont(kind, vertical, 4 * em));
          const Canvas fine = Draw(m_r, c, 4 * w, 4 * h);
          ASSERT_TRUE(m_r.SetFont(kind, vertical, em));
          const Canvas plain = Draw(m_r, c, w, h);
          int fineInk = 0, plainInk = 0, differences = 0;
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
              int sum = 0;
              for (int j = 0; j < 16; ++j) sum += fine.At(4 * x + j % 4, 4 * y + j / 4);
              const int diff = std::abs((sum + 8) / 16 - plain.At(x, y));
              ASSERT_LE(diff, 32) << c << " at " << x << "," << y << ", em " << em << (vertical ? " vertical" : "");
              fineInk += sum, plainInk += 16 * plain.At(x, y), differences += diff;
            }
          EXPECT_GT(plainInk, 0) << c;
          EXPECT_NEAR(plainInk, fineInk, fineInk * 3 / 100) << c << ", em " << em << (vertical ? " vertical" : "");
          EXPECT_LE(differences, 3 * w * h) << c << ", em " << em << (vertical ? " vertical" : "");
        }
}

TEST_F(GlyphRasterizer, OnlySingleCharactersAndClipping)
{
  Canvas c(8, 8);
  for (const char* text : {"", "AB", "\x82"}) EXPECT_FALSE(m_r.Draw(text, c.px.data(), 8, 8, 8)) << text;
  // A cell smaller than the glyph clips without writing outside the canvas (ASan watches).
  std::vector<uint8_t> tight(4 * 4 + 1, 7);
  EXPECT_TRUE(m_r.Draw("W", tight.data(), 4, 4, 4));
  EXPECT_EQ(tight[16], 7);
  CGlyphRasterizer unset;
  EXPECT_FALSE(unset.Draw("A", c.px.data(), 8, 8, 8));
  EXPECT_FALSE(unset.SetFont(FaceKind::Gothic, false, 0));
}

}  // namespace
