// Text runs: characters, joined bars, the fade of each glyph and of ruby, the window's
// clipping and the highlight rectangles.
#include <gtest/gtest.h>

#include "parts/sprites/text_line_sprite.h"
#include "text_fixture.h"

namespace text_test {
namespace {

using parts::sprites::ClipToWindow;
using parts::sprites::SArea;

class TextRun : public TextTest {
protected:
  // A run of size 16 built at clock 0.
  void Build(CTextLineSprite& run, const std::string& text, int32_t ms, bool dashJoin = true,
             const std::string& ruby = "")
  {
    int32_t clock = 0;
    run.SetText(text, ruby, dashJoin, ms, clock);
  }
  void Place(CTextLineSprite& run, int32_t t, const SArea& clip = {}) { run.Place(0, 0, 0, 0, clip, t, m_state); }
  static int Alpha(const parts::sprites::CPlacedSurface& g) { return g.surface.GetDrawable()->GetAlpha(); }

  parts::core::SDrawState m_state = StateAt(0, 0);
};

TEST_F(TextRun, CharactersFollowTheDisplayLeadBytes)
{
  struct Case {
    std::string text;
    std::vector<std::string> chars;
  };
  const Case cases[] = {
      {"ab", {"a", "b"}},
      {S("漢a字"), {S("漢"), "a", S("字")}},
      {"\xFB\xFC"
       "a",
       {"\xFB\xFC", "a"}},  // a user-row character is one
      {"\xF0\x40", {"\xF0\x40"}},
      {"a\n\nb", {"a", "b"}},    // line feeds are dropped
      {"a\x81", {"a", "\x81"}},  // a last lead byte stands alone
      {"\x81\n", {"\x81\n"}},    // a lead byte takes even a line feed
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (std::string_view v : parts::sprites::SplitDisplayChars(c.text)) got.emplace_back(v);
    EXPECT_EQ(got, c.chars) << c.text;
    EXPECT_EQ(parts::sprites::CountDisplayChars(c.text), int32_t(c.chars.size()));
  }
}

TEST_F(TextRun, BarsOfTwoOrMoreJoinIntoOneStroke)
{
  const std::string bar = "\x81\x5C";
  CTextLineSprite joined(m_services);
  Build(joined, bar + bar + bar + bar, 0);
  ASSERT_EQ(joined.GlyphCount(), 4u);
  EXPECT_EQ(joined.CharCount(), 4);
  // Width 16 (double-byte), height the cell height 16: two halves of 32, two thirds of 48.
  EXPECT_EQ(m_glyphs.dashes, (std::vector<std::pair<int, int>>{{32, 16}, {48, 16}, {48, 16}, {32, 16}}));
  const int firstColumn[] = {0, 16, 16, 16};  // left half from 0, the rest from the width
  for (size_t i = 0; i < 4; ++i) {
    ISurface* s = joined.Glyph(i).surface.PeekSurface();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetWidth(), 16);
    EXPECT_EQ(s->GetPixelAddress(0, 0)[0], firstColumn[i]) << i;
  }

  m_glyphs.dashes.clear();
  CTextLineSprite single(m_services), off(m_services);
  Build(single, "a" + bar + "b" + bar, 0);
  Build(off, bar + bar + bar, 0, false);
  EXPECT_TRUE(m_glyphs.dashes.empty());
  EXPECT_EQ(single.GlyphCount(), 4u);
  EXPECT_EQ(off.GlyphCount(), 3u);
  EXPECT_EQ(off.Glyph(0).surface.PeekSurface()->GetPixelAddress(0, 0)[0], 255);  // an ordinary glyph
}

TEST_F(TextRun, GlyphsFadeInOneAfterAnother)
{
  CTextLineSprite run(m_services);
  Build(run, "abcd", 100);
  EXPECT_EQ(run.GetEndTime(), 400);
  Place(run, 150);
  EXPECT_EQ(Alpha(run.Glyph(0)), 191);  // f 0.75
  EXPECT_EQ(Alpha(run.Glyph(1)), 63);   // f 0.25
  EXPECT_EQ(Alpha(run.Glyph(2)), 0);
  run.Draw();
  EXPECT_EQ(m_scene.GetQueue().size(), 2u);  // an invisible glyph is not queued
  EXPECT_EQ(run.GetMsPerChar(), 100);
  Place(run, 400);
  EXPECT_EQ(Alpha(run.Glyph(2)), 255);
  EXPECT_EQ(Alpha(run.Glyph(3)), 127);
  EXPECT_EQ(run.GetMsPerChar(), 100);
  Place(run, 500);  // every glyph fully shown: the run counts as done
  EXPECT_EQ(run.GetMsPerChar(), 0);

  // The part's alpha scales the fade.
  CTextLineSprite faded(m_services);
  Build(faded, "a", 100);
  m_state.SetAlpha(128);
  Place(faded, 100);
  EXPECT_EQ(Alpha(faded.Glyph(0)), 63);  // 127 x 128 / 255
  CTextLineSprite empty(m_services);
  Build(empty, "", 100);
  Place(empty, 0);
  EXPECT_EQ(empty.GetMsPerChar(), 0);
}

TEST_F(TextRun, RubyIsCentredAboveAndRevealedOverTheBaseTime)
{
  CTextLineSprite run(m_services);
  run.RubyDecoration().property.fontSize = 10;
  Build(run, S("漢字"), 100, true, "abc");
  ASSERT_EQ(run.RubyCount(), 3u);
  run.Place(10, 30, 0, 0, {}, 100, m_state);
  // Ruby characters start at 0, 66.67 and 133.33 ms.
  EXPECT_EQ(Alpha(run.RubyGlyph(0)), 127);
  EXPECT_EQ(Alpha(run.RubyGlyph(1)), 42);
  EXPECT_EQ(Alpha(run.RubyGlyph(2)), 0);
  // Base 32 wide, ruby 15: centred at 10 + 8.5, standing on the run's top line.
  EXPECT_EQ(run.RubyGlyph(0).at.x, 18);
  EXPECT_EQ(run.RubyGlyph(0).at.y, 30 - 10);
  EXPECT_EQ(run.RubyGlyph(1).at.x, 23);
}

TEST_F(TextRun, ClippingToTheWindow)
{
  struct Case {
    int gx, gy, w, h;
    SArea clip;
    bool visible;
    int x, y;
    SArea source;
  };
  const Case cases[] = {
      {5, 6, 10, 10, {}, true, 5, 6, {}},                             // no window
      {5, 6, 10, 10, {0, 0, 0, 50}, true, 5, 6, {}},                  // a window without width is none
      {30, 0, 10, 10, {0, 0, 30, 20}, false, 30, 0, {}},              // wholly right of it
      {5, 5, 10, 10, {0, 0, 30, 20}, true, 5, 5, {}},                 // strictly inside
      {-5, 2, 10, 10, {0, 0, 30, 20}, true, 0, 2, {5, 0, 5, 10}},     // half left: cut, at the left edge
      {2, -10, 10, 40, {0, 0, 30, 20}, true, 2, 0, {0, 10, 10, 20}},  // taller than the window
      {0, 0, 10, 10, {0, 0, 30, 20}, true, 0, 0, {0, 0, 10, 10}},     // touching the edge: a whole cut
      {50, 40, 10, 10, {45, 35, 30, 20}, true, 5, 5, {}},             // scrolled: (45, 35) drawn at the origin
  };
  for (const Case& c : cases) {
    const auto r = ClipToWindow(c.gx, c.gy, c.w, c.h, c.clip, 0, 0);
    EXPECT_EQ(r.visible, c.visible) << c.gx << "," << c.gy;
    if (!c.visible) continue;
    EXPECT_EQ(r.x, c.x) << c.gx << "," << c.gy;
    EXPECT_EQ(r.y, c.y) << c.gx << "," << c.gy;
    EXPECT_EQ(r.source, c.source) << c.gx << "," << c.gy;
  }
  // The window's top-left is drawn at the sprite's origin offset.
  EXPECT_EQ(ClipToWindow(-5, 2, 10, 10, {-4, -3, 30, 20}, -4, -3).x, -4);
  EXPECT_EQ(ClipToWindow(-5, 2, 10, 10, {-4, -3, 30, 20}, -4, -3).y, 2);

  // A glyph the window hides is neither drawn nor hit.
  CTextLineSprite run(m_services);
  Build(run, "ab", 0);
  Place(run, 0, {0, 0, 8, 16});
  EXPECT_TRUE(run.Glyph(0).at.visible);
  EXPECT_FALSE(run.Glyph(1).at.visible);
  run.Draw();
  EXPECT_EQ(m_scene.GetQueue().size(), 1u);
  EXPECT_TRUE(run.HitTest(4, 8, m_state, true));
  EXPECT_FALSE(run.HitTest(12, 8, m_state, true));
}

TEST_F(TextRun, HighlightsLieBehindTheirCharactersAndKeepTheirSurfaces)
{
  CTextLineSprite run(m_services);
  run.Decoration().charSpacing = 2;
  Build(run, "abcd", 0);
  run.AddHighlight(parts::sprites::MakeHighlight(1, 2, 10, 20, 300));
  Place(run, 0);
  ASSERT_EQ(run.RectCount(), 2u);
  // b at 8 + 2, c at 20: each as wide as the glyph plus the spacing and as high as the run.
  EXPECT_EQ(run.Rect(0).at.x, 10);
  EXPECT_EQ(run.Rect(1).at.x, 20);
  ISurface* first = run.Rect(0).surface.PeekSurface();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetWidth(), 10);
  EXPECT_EQ(first->GetHeight(), 16);
  EXPECT_EQ(std::vector<int>(first->GetPixelAddress(3, 3), first->GetPixelAddress(3, 3) + 4),
            (std::vector<int>{10, 20, 255, 255}));
  run.Draw();
  const auto& queue = m_scene.GetQueue();
  ASSERT_EQ(queue.size(), 6u);  // the rectangles first
  EXPECT_EQ(queue[0], run.Rect(0).surface.GetDrawable());
  EXPECT_EQ(queue[2], run.Glyph(0).surface.GetDrawable());
  // Rectangles of one size and colour share a surface; the next frame makes none.
  EXPECT_EQ(run.Rect(1).surface.PeekSurface(), first);
  Place(run, 16);
  EXPECT_EQ(run.Rect(0).surface.PeekSurface(), first);
  std::vector<parts::sprites::CSpriteSurface*> surfaces;
  run.GetSurfaces(surfaces);
  EXPECT_EQ(surfaces.size(), 6u);
  run.ClearHighlights();
  Place(run, 32);
  EXPECT_EQ(run.RectCount(), 0u);

  // A rectangle past any screen's size is cut to the largest side.
  CTextLineSprite wide(m_services);
  wide.Decoration().charSpacing = 100000;
  Build(wide, "ab", 0);
  wide.AddHighlight(parts::sprites::MakeHighlight(0, 1, 1, 1, 1));
  Place(wide, 0);
  ASSERT_EQ(wide.RectCount(), 1u);
  EXPECT_EQ(wide.Rect(0).surface.GetWidth(), parts::sprites::kMaxHighlightSide);
  EXPECT_EQ(wide.Glyph(1).at.x, 100008);
}

TEST_F(TextRun, ACharacterWithoutAPictureIsEmpty)
{
  CTextLineSprite run(m_services);
  Build(run, "a?b", 0);
  ASSERT_EQ(run.GlyphCount(), 3u);
  EXPECT_FALSE(run.Glyph(1).surface.HasDrawable());
  EXPECT_EQ(run.GetWidth(), 16);
  Place(run, 0);
  EXPECT_EQ(run.Glyph(2).at.x, 8);
}

TEST_F(TextRun, SetTextRebuildsOnlyOnAChange)
{
  CTextLineSprite run(m_services);
  int32_t clock = 50;
  run.SetText("ab", "", true, 10, clock);
  EXPECT_EQ(clock, 70);
  const int made = m_glyphs.glyphs;
  clock = 50;
  run.SetText("ab", "", true, 10, clock);
  EXPECT_EQ(m_glyphs.glyphs, made);
  EXPECT_EQ(clock, 70);  // kept, and the clock still moved past it
  run.Reapply();
  EXPECT_EQ(m_glyphs.glyphs, made + 2);
  EXPECT_EQ(run.GetStartTime(), 50);
  // A line break has no glyphs and does not move the clock.
  CTextLineSprite lineBreak(m_services);
  for (int i = 0; i < 2; ++i) lineBreak.SetText("\n", "x", true, 10, clock);
  EXPECT_TRUE(lineBreak.IsLineBreak());
  EXPECT_EQ(lineBreak.GlyphCount(), 0u);
  EXPECT_EQ(lineBreak.GetRubyText(), "");
  EXPECT_EQ(clock, 70);
}

}  // namespace
}  // namespace text_test
