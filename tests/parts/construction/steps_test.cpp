// The drawing steps, pixel by pixel through the real software graph: fills, the gradient,
// the frame, the filters, the line, the alpha gradients and the CG part pastes.
#include "construction_fixture.h"

namespace construction_test {
namespace {

using namespace parts::construction;

class Steps : public ConstructionTest {};

struct SPixelCase {
  const char* name;
  std::vector<CConstructionProcess> steps;  // after the creation of an 8 x 8 surface
  std::vector<std::tuple<int, int, Pixel>> expected;
  bool pixelSurface = false;  // made by command 1 (no alpha map)
  bool fails = false;
};

CConstructionProcess WithWhole(CConstructionProcess s)
{
  s.whole = true;
  return s;
}

CConstructionProcess Line(int x1, int y1, int x2, int y2, std::array<int32_t, 4> c)
{
  CConstructionProcess s;
  s.SetLine(x1, y1, x2, y2, c[0], c[1], c[2], c[3]);
  return s;
}

TEST_F(Steps, PixelExactResults)
{
  const Pixel black{0, 0, 0, 255};
  const std::vector<SPixelCase> cases = {
      {"fill clamps", {Step(kFill, {1, 1, 2, 2}, {300, -5, 128, 7})}, {{1, 1, {255, 0, 128, 255}}, {3, 3, black}}},
      {"negative width counts left",
       {Step(kFill, {6, 0, -4, 1}, {9, 9, 9})},
       {{1, 0, black}, {2, 0, {9, 9, 9, 255}}, {5, 0, {9, 9, 9, 255}}, {6, 0, black}}},
      {"blend rate 128", {Step(kFillBlend, {0, 0, 8, 8}, {255, 0, 0, 128})}, {{0, 0, {128, 0, 0, 255}}}},
      {"blend rate above 255", {Step(kFillBlend, {0, 0, 8, 8}, {200, 0, 0, 300})}, {{0, 0, {200, 0, 0, 255}}}},
      // An alpha fill stores the low eight bits of its value, unclamped.
      {"alpha keeps its low eight bits",
       {Step(kFillAlpha, {0, 0, 1, 1}, {0, 0, 0, 256}), Step(kFillAlpha, {1, 0, 1, 1}, {0, 0, 0, -1}),
        Step(kFillAlpha, {2, 0, 1, 1}, {0, 0, 0, 0x1234}), Step(kFillAlpha, {3, 0, 1, 1}, {0, 0, 0, 200})},
       {{0, 0, {0, 0, 0, 0}}, {1, 0, {0, 0, 0, 255}}, {2, 0, {0, 0, 0, 0x34}}, {3, 0, {0, 0, 0, 200}}}},
      {"fill with alpha", {Step(kFillWithAlpha, {0, 0, 2, 2}, {1, 2, 3, -9})}, {{1, 1, {1, 2, 3, 0}}}},
      {"gradient rows",
       {Step(kGradient, {0, 0, 8, 4}, {0, 10, 0}, {255, 10, 0})},
       {{0, 0, {0, 10, 0, 255}},
        {0, 1, {63, 10, 0, 255}},
        {7, 2, {127, 10, 0, 255}},
        {0, 3, {191, 10, 0, 255}},
        {0, 4, black}}},
      {"frame",
       {Step(kRectangle, {1, 1, 4, 3}, {5, 5, 5})},
       {{1, 1, {5, 5, 5, 255}}, {4, 3, {5, 5, 5, 255}}, {2, 2, black}, {4, 2, {5, 5, 5, 255}}, {5, 1, black}}},
      {"frame one wide", {Step(kRectangle, {2, 0, 1, 3}, {5, 5, 5})}, {{2, 1, {5, 5, 5, 255}}, {3, 1, black}}},
      {"grey",
       {Step(kFill, {0, 0, 8, 8}, {100, 200, 50}), Step(kGrayscale, {0, 0, 1, 1})},
       {{0, 0, {152, 152, 152, 255}}, {1, 0, {100, 200, 50, 255}}}},
      {"grey whole ignores the rectangle",
       {Step(kFill, {0, 0, 8, 8}, {100, 200, 50}), WithWhole(Step(kGrayscale, {50, 50, 0, 0}))},
       {{7, 7, {152, 152, 152, 255}}}},
      {"add saturates",
       {Step(kFill, {0, 0, 8, 8}, {200, 10, 0}), Step(kAddFilter, {0, 0, 8, 8}, {100, 300, -3})},
       {{3, 3, {255, 255, 0, 255}}}},
      {"multiply",
       {Step(kFill, {0, 0, 8, 8}, {200, 255, 100}), Step(kMultiplyFilter, {0, 0, 1, 1}, {128, 128, 0})},
       {{0, 0, {100, 128, 0, 255}}}},
      {"line with alpha",
       {Line(0, 0, 7, 2, {255, 0, 0, 9})},
       // 8.8 fixed point along x: the y step is 2 x 256 / 7, so the far end lands on row 1.
       {{0, 0, {255, 0, 0, 9}}, {3, 0, {255, 0, 0, 9}}, {4, 1, {255, 0, 0, 9}}, {7, 1, {255, 0, 0, 9}}, {1, 1, black}}},
      {"a point", {Line(3, 3, 3, 3, {1, 1, 1, 1})}, {{3, 3, {1, 1, 1, 1}}, {3, 4, black}}},
      {"line without alpha map", {Line(0, 0, 0, 7, {7, 7, 7, 0})}, {{0, 5, {7, 7, 7, -1}}}, true},
      {"alpha gradient vertical",
       {Step(kAlphaGradientVertical, {0, 0, 8, 2}, {0, 0, 0, 255}, {0, 0, 0, 0})},
       {{0, 0, black}, {5, 1, {0, 0, 0, 128}}, {0, 2, black}}},
      {"alpha gradient horizontal",
       {Step(kAlphaGradientHorizontal, {0, 0, 4, 1}, {0, 0, 0, 0}, {0, 0, 0, 256})},
       {{0, 0, {0, 0, 0, 0}}, {1, 0, {0, 0, 0, 64}}, {3, 0, {0, 0, 0, 192}}, {0, 1, black}}},
      {"alpha skipped without a map",
       {Step(kFillAlpha, {0, 0, 8, 8}, {0, 0, 0, 5}), Step(kFillWithAlpha, {0, 0, 1, 1}, {4, 5, 6, 7})},
       {{0, 0, {4, 5, 6, -1}}},
       true},
      {"gradient past the edge fails after its visible rows",
       {Step(kGradient, {0, 6, 8, 4}, {10, 0, 0}, {50, 0, 0})},
       {{0, 6, {10, 0, 0, 255}}, {0, 7, {20, 0, 0, 255}}},
       false,
       true},
      {"fill outside fails", {Step(kFill, {8, 0, 2, 2}, {1, 1, 1})}, {}, false, true},
  };
  for (const SPixelCase& c : cases) {
    CConstructionProcessList list = List({Create(8, 8, c.pixelSurface ? kCreatePixelSurface : kCreateSurface)});
    list.steps.insert(list.steps.end(), c.steps.begin(), c.steps.end());
    bool failed = false;
    auto s = Make(list, failed);
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(failed, c.fails) << c.name;
    for (const auto& [x, y, pixel] : c.expected) {
      Pixel actual = At(s.Get(), x, y);
      if (pixel[3] < 0) actual[3] = -1;  // a surface without an alpha map: its fourth byte means nothing
      EXPECT_EQ(actual, pixel) << c.name << " at " << x << "," << y;
    }
  }
}

TEST_F(Steps, SkipsAndFailuresReportTheirStoredValues)
{
  bool failed = false;
  Make(List({Create(4, 4, kCreatePixelSurface), Step(kFillAlpha, {0, 0, 4, 4}, {0, 0, 0, 300}),
             Step(kRectangle, {3, 3, 4, 4}, {1, 1, 1})}),
       failed);
  EXPECT_TRUE(failed);
  ASSERT_EQ(m_sprite_reports.size(), 2u);
  EXPECT_EQ(m_sprite_reports[0],
            "【構築手順】サーフェイスにアルファマップが含まれていません。\n手順をスキップします。Ｘ：0 Ｙ：0 幅：4 "
            "高さ：4 Ａ：300\n");
  EXPECT_EQ(m_sprite_reports[1], "【構築手順】矩形描画に失敗しました。Ｘ：3 Ｙ：3 幅：4 高さ：4\n");
  Make(List({Create(4, 4), Line(9, 9, 20, 20, {1, 2, 3, 4})}), failed);
  EXPECT_EQ(m_sprite_reports.back(),
            "【構築手順】線描画（ピクセル）に失敗しました。Ｘ１：9 Ｙ１：9 Ｘ２：20 Ｙ２：20 "
            "Ｒ：1 Ｇ：2 Ｂ：3 Ａ：4\n");
}

// T(p, q) = floor(p x q / 255), the blend of fills, equals (2pq + 1) / 510 for every pair,
// and a blended fill over every destination value gives exactly T(255 - rate, d).
TEST_F(Steps, BlendArithmeticIsExactForEveryPair)
{
  for (int p = 0; p < 256; ++p)
    for (int q = 0; q < 256; ++q) ASSERT_EQ(p * q / 255, (2 * p * q + 1) / 510) << p << " " << q;
  for (int rate : {0, 1, 127, 128, 200, 254, 255}) {
    // Row d holds red d, from a gradient 0 -> 256 over 256 rows.
    auto s = Make(List({Create(1, 256), Step(kGradient, {0, 0, 1, 256}, {0, 0, 0}, {256, 0, 0}),
                        Step(kFillBlend, {0, 0, 1, 256}, {0, 0, 0, rate})}));
    ASSERT_TRUE(s);
    for (int d = 0; d < 256; ++d) ASSERT_EQ(At(s.Get(), 0, d)[0], (255 - rate) * d / 255) << rate << " " << d;
  }
}

CConstructionProcess Paste(int32_t command, std::array<int32_t, 4> cut, std::array<int32_t, 4> dest,
                           int32_t interpolation = 1, const char* name = "hole")
{
  CConstructionProcess s;
  s.command = command;
  s.cgName = name;
  s.cut = {cut[0], cut[1], cut[2], cut[3]};
  s.dest.x = dest[0];
  s.dest.y = dest[1];
  s.dest.width = dest[2];
  s.dest.height = dest[3];
  s.interpolation = interpolation;
  return s;
}

TEST_F(Steps, CGPartsTakeTheLargerSizeOrStretch)
{
  // "hole": red x * 4, green y * 4, blue 128; its top-right quadrant transparent.
  struct Case {
    const char* name;
    CConstructionProcess step;
    int width, height;  // the pasted block, found by the copy's extent on a 64 x 64 surface
  } cases[] = {
      {"cut only", Paste(kCGPartCopy, {10, 10, 20, 20}, {0, 0, 0, 0}), 20, 20},
      {"paste wider", Paste(kCGPartCopy, {10, 10, 20, 20}, {0, 0, 30, 5}), 30, 20},
      {"cut past the edge", Paste(kCGPartCopy, {50, 0, 30, 4}, {0, 0, 0, 0}), 14, 4},
      {"stretched nearest", Paste(kCGPartScaledCopy, {0, 0, 8, 8}, {0, 0, 16, 4}), 16, 4},
      {"stretched bilinear", Paste(kCGPartScaledCopy, {0, 0, 8, 8}, {0, 0, 3, 5}, 2), 3, 5},
      {"type 0 keeps the size", Paste(kCGPartScaledCopy, {0, 0, 8, 6}, {0, 0, 30, 30}, 0), 8, 6},
  };
  for (const Case& c : cases) {
    // Blue 128 (below 200) marks what was pasted onto the white, transparent surface.
    auto s = Make(List({Create(64, 64), Step(kFillWithAlpha, {0, 0, 64, 64}, {255, 255, 255, 0}), c.step}));
    ASSERT_TRUE(s) << c.name;
    int w = 0, h = 0;
    while (w < 64 && At(s.Get(), w, 0)[2] < 200) ++w;
    while (h < 64 && At(s.Get(), 0, h)[2] < 200) ++h;
    EXPECT_EQ(w, c.width) << c.name;
    EXPECT_EQ(h, c.height) << c.name;
  }
  auto cut = Make(List({Create(64, 64), Paste(kCGPartCopy, {10, 12, 20, 20}, {5, 6, 0, 0})}));
  EXPECT_EQ(At(cut.Get(), 5, 6), (Pixel{40, 48, 128, 255}));
  EXPECT_EQ(At(cut.Get(), 24, 25), (Pixel{(10 + 19) * 4, (12 + 19) * 4, 128, 255}));
}

TEST_F(Steps, CGPartOperationsComposeByTheirRules)
{
  // Over opaque white: the transparent quadrant (x >= 32, y < 32) of "hole".
  const auto onWhite = [&](CConstructionProcess step, bool pixelSurface = false) {
    return Make(List({Create(64, 64, pixelSurface ? kCreatePixelSurface : kCreateSurface),
                      Step(kFillWithAlpha, {0, 0, 64, 64}, {255, 255, 255, 100}), step}));
  };
  auto blend = onWhite(Paste(kCGPartBlend, {0, 0, 64, 64}, {0, 0, 0, 0}));
  EXPECT_EQ(At(blend.Get(), 40, 4), (Pixel{255, 255, 255, 100}));  // transparent: unchanged
  // Opaque over white lands on the part's value (255 over lighter) and keeps the alpha.
  EXPECT_EQ(At(blend.Get(), 2, 40), (Pixel{8, 160, 128, 100}));
  auto alphaBlend = onWhite(Paste(kCGPartAlphaBlend, {0, 0, 64, 64}, {0, 0, 0, 0}));
  EXPECT_EQ(At(alphaBlend.Get(), 2, 40), (Pixel{8, 160, 128, 255}));
  EXPECT_EQ(At(alphaBlend.Get(), 40, 4), (Pixel{255, 255, 255, 100}));
  auto alphaFill = onWhite(Paste(kCGPartAlphaFill, {0, 0, 64, 64}, {0, 0, 0, 0}));
  EXPECT_EQ(At(alphaFill.Get(), 40, 4), (Pixel{255, 255, 255, 0}));
  EXPECT_EQ(At(alphaFill.Get(), 2, 40), (Pixel{255, 255, 255, 255}));
  auto copy = onWhite(Paste(kCGPartCopy, {0, 0, 64, 64}, {0, 0, 0, 0}));
  EXPECT_EQ(At(copy.Get(), 40, 4), (Pixel{160, 16, 128, 0}));
  // Without an alpha map only the colour is copied.
  auto colourOnly = onWhite(Paste(kCGPartCopy, {0, 0, 64, 64}, {0, 0, 0, 0}), true);
  EXPECT_FALSE(colourOnly->HasAlpha());
  EXPECT_EQ(At(colourOnly.Get(), 40, 4)[0], 160);

  // An opaque part over black lands one below its value (255 over 0 gives 254).
  auto dark = Make(List({Create(4, 4), Paste(kCGPartBlend, {0, 0, 4, 4}, {0, 0, 0, 0}, 1, "red")}));
  EXPECT_EQ(At(dark.Get(), 1, 1), (Pixel{254, 0, 0, 255}));

  bool failed = false;
  Make(List({Create(8, 8), Paste(kCGPartScaledBlend, {1, 2, 3, 4}, {5, 6, 0, 7})}), failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(m_sprite_reports.back(),
            "【構築手順】ＣＧ部分拡大縮小ブレンドに失敗しました。切り取りＸ：1 切り取りＹ：2 切り取り幅：3 "
            "切り取り高さ：4 貼り付けＸ：5 貼り付けＹ：6 貼り付け幅：0 貼り付け高さ：7\n");
  Make(List({Create(8, 8), Paste(kCGPartCopy, {0, 0, 4, 4}, {8, 0, 0, 0})}), failed);
  EXPECT_TRUE(failed);  // pasted wholly outside
}

}  // namespace
}  // namespace construction_test
