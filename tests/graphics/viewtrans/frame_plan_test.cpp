#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "graphics/viewtrans/flat_effects.h"
#include "graphics/viewtrans/shape_effects.h"

namespace {

using namespace viewtrans;

FramePlan Build(const CTransitionType& effect, int w, int h, float p)
{
  FramePlan plan;
  effect.BuildFrame({w, h, p}, &plan);
  return plan;
}

uint32_t AlphaAt(const TransitionVertex& v) { return v.color >> 24; }

// The [from, to) ranges along x (or y) of the rectangles of a triangle-list mesh, parked
// vertices left out.
std::vector<std::pair<int, int>> Rectangles(const std::vector<TransitionVertex>& mesh, bool alongX)
{
  std::vector<std::pair<int, int>> out;
  for (size_t i = 0; i + 6 <= mesh.size(); i += 6) {
    if (mesh[i].x == kParkedPosition) continue;
    const float a = alongX ? mesh[i].x : mesh[i].y, b = alongX ? mesh[i + 1].x : mesh[i + 2].y;
    out.emplace_back(int(a), int(b));
  }
  return out;
}

TEST(TransitionFrames, CrossFadeAlphaIsTruncatedAndClamped)
{
  const struct {
    float p;
    uint32_t alpha;
  } cases[] = {{0, 0}, {0.5f, 127}, {1, 255}, {1.5f, 255}, {-0.25f, 0}};
  CTransitionCrossFade fade;
  for (const auto& c : cases) {
    const FramePlan plan = Build(fade, 800, 600, c.p);
    ASSERT_EQ(plan.buffers[0].size(), 4u);
    for (const TransitionVertex& v : plan.buffers[0]) EXPECT_EQ(v.color, c.alpha << 24 | 0xFFFFFF) << c.p;
    for (const TransitionVertex& v : plan.buffers[1]) EXPECT_EQ(v.color, 0xFFFFFFFFu);
    // Old picture opaque underneath, the new one blended over it.
    ASSERT_EQ(plan.steps.size(), 2u);
    EXPECT_EQ(plan.steps[0].picture, Picture::Old);
    EXPECT_FALSE(plan.steps[0].blended);
    EXPECT_EQ(plan.steps[1].picture, Picture::New);
    EXPECT_TRUE(plan.steps[1].blended);
  }
}

TEST(TransitionFrames, SoftWipeFrontAndRamp)
{
  const struct {
    int extent;
    float p;
    WipeFront front;
  } cases[] = {
      {800, 0, {0, 0, 0, 0}},          {800, 0.1f, {0, 105, 105, 0}},
      {800, 0.5f, {273, 254, 255, 0}}, {800, 0.95f, {747, 53, 255, 202}},  // the ramp's far edge reached the border
      {800, 1, {800, 0, 255, 255}},
  };
  for (const auto& c : cases) {
    const WipeFront w = ComputeWipeFront(c.extent, c.p);
    EXPECT_EQ(w.f, c.front.f) << c.p;
    EXPECT_EQ(w.c, c.front.c) << c.p;
    EXPECT_EQ(w.a0, c.front.a0) << c.p;
    EXPECT_EQ(w.a1, c.front.a1) << c.p;
  }
  // The four directions at p = 0.5 on 800 x 600: sweep positions of the strip's pairs.
  const struct {
    std::string name;
    std::unique_ptr<CTransitionType> effect;
    bool alongX;
    float at[3];
  } wipes[] = {
      {"LR", std::make_unique<CTransitionCrossFadeLR>(), true, {0, 273, 527}},
      {"RL", std::make_unique<CTransitionCrossFadeRL>(), true, {800, 527, 273}},
      {"TB", std::make_unique<CTransitionCrossFadeTB>(), false, {0, 173, 427}},
      {"BT", std::make_unique<CTransitionCrossFadeBT>(), false, {600, 427, 173}},
  };
  for (const auto& w : wipes) {
    const FramePlan plan = Build(*w.effect, 800, 600, 0.5f);
    ASSERT_EQ(plan.buffers[0].size(), 6u);
    const uint32_t alpha[3] = {255, 255, 0};
    for (int i = 0; i < 6; ++i) {
      const TransitionVertex& v = plan.buffers[0][size_t(i)];
      EXPECT_EQ(w.alongX ? v.x : v.y, w.at[i / 2]) << w.name << i;
      EXPECT_EQ(AlphaAt(v), alpha[i / 2]) << w.name << i;
      EXPECT_FLOAT_EQ(v.u, v.x / 800);
      EXPECT_FLOAT_EQ(v.v, v.y / 600);
    }
    EXPECT_NE(plan.buffers[0][0].x == plan.buffers[0][1].x, plan.buffers[0][0].y == plan.buffers[0][1].y)
        << w.name << ": each pair spans the other axis";
  }
}

TEST(TransitionFrames, BlindsOpenBandsBehindTheFront)
{
  EXPECT_EQ(BlindBase(800, 0), -224);
  EXPECT_EQ(BlindBase(800, 0.5f), 288);
  EXPECT_EQ(BlindBase(800, 1), 800);
  EXPECT_EQ(BlindBase(800, 0.01f), -208);  // d = 10.24 rounds up to 16

  CTransitionBlindLR lr;
  FramePlan plan = Build(lr, 800, 600, 0.5f);
  ASSERT_EQ(plan.buffers[0].size(), 96u);
  std::vector<std::pair<int, int>> expected;
  for (int k = 0; k < 15; ++k) expected.emplace_back(288 + 16 * k, 288 + 16 * k + 15 - k);
  expected.emplace_back(0, 288);
  EXPECT_EQ(Rectangles(plan.buffers[0], true), expected);
  EXPECT_FALSE(plan.steps[1].blended);
  EXPECT_EQ(plan.steps[1].primitive, Primitive::List);

  // Nothing open at 0 (not even the narrowest strip, which starts at 0 there), the whole screen at 1; strips past the
  // far edge are dropped or clipped.
  EXPECT_TRUE(Rectangles(Build(lr, 800, 600, 0).buffers[0], true).empty());
  EXPECT_EQ(Rectangles(Build(lr, 800, 600, 1).buffers[0], true), (std::vector<std::pair<int, int>>{{0, 800}}));
  const auto nearEnd = Rectangles(Build(lr, 100, 50, 0.9f).buffers[0], true);  // base = 80
  EXPECT_EQ(nearEnd, (std::vector<std::pair<int, int>>{{80, 95}, {96, 100}, {0, 80}}));

  // Both directions: 192 vertices, the horizontal bands in the second half.
  CTransitionBlindTBLR both;
  plan = Build(both, 800, 600, 0.5f);
  ASSERT_EQ(plan.buffers[0].size(), 192u);
  const std::vector<TransitionVertex> second(plan.buffers[0].begin() + 96, plan.buffers[0].end());
  const auto bands = Rectangles(second, false);
  ASSERT_FALSE(bands.empty());
  EXPECT_EQ(bands.back(), (std::pair<int, int>{0, BlindBase(600, 0.5f)}));
  for (const TransitionVertex& v : plan.buffers[0])
    if (v.x == kParkedPosition) {
      EXPECT_TRUE(v.y == kParkedPosition && v.u == 0 && v.v == 0);
    }
}

TEST(TransitionFrames, StretchSplitsAtTheFront)
{
  const struct {
    bool fromRight;
    float p;
    float x;
    Picture inA;
  } cases[] = {{false, 0.25f, 200, Picture::New}, {true, 0.25f, 600, Picture::Old}, {false, 1, 800, Picture::New}};
  for (const auto& c : cases) {
    CTransitionStretchLR stretch(c.fromRight);
    const FramePlan plan = Build(stretch, 800, 600, c.p);
    EXPECT_EQ(plan.buffers[0][1].x, c.x);  // quad A's right edge
    EXPECT_EQ(plan.buffers[1][0].x, c.x);  // quad B's left edge
    EXPECT_EQ(plan.buffers[0][3].u, 1.0f);
    EXPECT_EQ(plan.steps[1].buffer, 0);
    EXPECT_EQ(plan.steps[1].picture, c.inA);
    EXPECT_EQ(plan.steps[1].filter, 1);
  }
}

TEST(TransitionFrames, ZoomingFadeEndsTransparentAtDoubleSize)
{
  CTransitionZoomInCrossFade zoom;
  FramePlan plan = Build(zoom, 800, 600, 1);
  const auto& q = plan.buffers[0];
  EXPECT_FLOAT_EQ(q[1].x - q[0].x, 2 * 800 - 1);
  EXPECT_FLOAT_EQ(q[2].y - q[0].y, 2 * 600 - 1);
  EXPECT_EQ(AlphaAt(q[0]), 0u);
  plan = Build(zoom, 800, 600, 0);
  EXPECT_EQ(plan.buffers[0][0].x, 0);
  EXPECT_EQ(plan.buffers[0][3].x, 800);
  EXPECT_EQ(AlphaAt(plan.buffers[0][0]), 255u);
  EXPECT_EQ(plan.steps[1].picture, Picture::Old);
}

TEST(TransitionFrames, SpinTurnsAndScales)
{
  // Shrink clear at 0.5: the new picture at half size, upside down (its top-left corner
  // at the bottom right of the centred half-size quad).
  CTransitionRotateZ grow(false, false);
  FramePlan plan = Build(grow, 800, 600, 0.5f);
  EXPECT_NEAR(plan.buffers[0][0].x, 600, 1e-3);
  EXPECT_NEAR(plan.buffers[0][0].y, 450, 1e-3);
  EXPECT_NEAR(plan.buffers[0][3].x, 200, 1e-3);
  EXPECT_NEAR(plan.buffers[0][3].y, 150, 1e-3);
  EXPECT_EQ(plan.steps[1].picture, Picture::New);
  // A quarter turn: clockwise on a y-down screen, counter-clockwise when reversed.
  const struct {
    bool reverse;
    float x, y;
  } quarter[] = {{false, 625, 0}, {true, 175, 600}};
  for (const auto& c : quarter) {
    CTransitionRotateZ spin(true, c.reverse);
    plan = Build(spin, 800, 600, 0.25f);  // s = 0.75, top-left corner (-400, -300)
    EXPECT_NEAR(plan.buffers[0][0].x, c.x, 1e-3) << c.reverse;
    EXPECT_NEAR(plan.buffers[0][0].y, c.y, 1e-3) << c.reverse;
    EXPECT_EQ(plan.steps[1].picture, Picture::Old);
  }
  // Integer halves: an odd width keeps the centre at 400.
  plan = Build(grow, 801, 601, 1);
  EXPECT_NEAR(plan.buffers[0][3].x, 800, 1e-3);
}

TEST(TransitionFrames, StarGrowsFromOnePoint)
{
  for (const bool six : {false, true}) {
    CTransitionZoomStar star(true, six);
    FramePlan plan = Build(star, 800, 600, 0);
    ASSERT_EQ(plan.buffers[0].size(), six ? 6u : 12u);
    for (const TransitionVertex& v : plan.buffers[0]) {
      EXPECT_EQ(v.x, 400);
      EXPECT_EQ(v.y, 300);
    }
    EXPECT_EQ(plan.steps[0].picture, Picture::Old);  // only the old picture shows
    plan = Build(star, 800, 600, 1);
    const float a = (six ? 60.0f : 72.0f) * kDegree;
    const float radius = std::max(300 / std::cos(a), 400 * std::tan(a));
    const TransitionVertex& p0 = plan.buffers[0][0];
    EXPECT_NEAR(std::hypot(p0.x - 400, p0.y - 300), radius, radius * 1e-5) << six;
    // u = 630 degrees: the first point straight above the centre.
    EXPECT_NEAR(p0.x, 400, 1e-2);
    EXPECT_LT(p0.y, 300);
  }
  // Crossing segments meet; parallel, degenerate or separate ones fall back to the start.
  const struct {
    Point2 a0, a1, b0, b1, at;
  } cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, {1, 1}},
      {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 0}},
      {{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}},
      {{0, 0}, {1, 1}, {3, 0}, {2, 1}, {0, 0}},
  };
  for (const auto& c : cases) {
    const Point2 p = SegmentCrossing(c.a0, c.a1, c.b0, c.b1);
    EXPECT_FLOAT_EQ(p.x, c.at.x);
    EXPECT_FLOAT_EQ(p.y, c.at.y);
  }
}

TEST(TransitionFrames, WavyRowsSwingAndScroll)
{
  const int w = 64, h = 48;
  CTransitionCrossFadeUneuneY wavy(0.5f, true);
  for (const float p : {0.0f, 1.0f})
    for (int y = 0; y < h; ++y)
      for (int layer = 0; layer < 2; ++layer) EXPECT_EQ(wavy.RowOffset(layer, y, {w, h, p}), 0) << p << y;
  // Mid-way the swing is the full amplitude: row 0 of the new layer at phase 4 pi + pi / 2.
  EXPECT_EQ(wavy.RowOffset(1, 0, {w, h, 0.5f}), 32);
  // The old layer's phase steps by integer division 720 y / H: rows 0 and 1 both hit 0
  // degrees with H = 1000 (720 / 1000 = 0).
  EXPECT_EQ(wavy.RowOffset(0, 1, {w, 1000, 0.125f}), wavy.RowOffset(0, 0, {w, 1000, 0.125f}));

  const struct {
    float p;
    int topRow;
    uint32_t oldAlpha, newAlpha;
  } cases[] = {{0, 0, 255, 0}, {0.5f, h / 2, 128, 127}, {1, 0, 0, 255}};
  for (const auto& c : cases) {
    const FramePlan plan = Build(wavy, w, h, c.p);
    ASSERT_EQ(plan.buffers[0].size(), size_t(18 * h));
    for (int layer = 0; layer < 2; ++layer) {
      const auto& rows = plan.buffers[layer];
      EXPECT_FLOAT_EQ(rows[0].v, float(c.topRow) / h) << c.p;
      EXPECT_FLOAT_EQ(rows[2].v, float(c.topRow + 1) / h) << c.p;
      EXPECT_EQ(AlphaAt(rows[0]), layer == 0 ? c.oldAlpha : c.newAlpha) << c.p;
      // The three copies of a row sit one width apart.
      EXPECT_EQ(rows[6].x - rows[0].x, float(w));
      EXPECT_EQ(rows[12].x - rows[6].x, float(w));
    }
  }
  CTransitionCrossFadeUneuneY still(0.25f, false);
  EXPECT_FLOAT_EQ(Build(still, w, h, 0.5f).buffers[0][0].v, 0);
}

TEST(TransitionFrames, HalfPixelShiftsPositionsOnly)
{
  std::vector<TransitionVertex> v = {ScreenVertex(10, 20, 100, 100), ParkedVertex()};
  ApplyHalfPixel(&v);
  EXPECT_EQ(v[0].x, 9.5f);
  EXPECT_EQ(v[0].y, 19.5f);
  EXPECT_FLOAT_EQ(v[0].u, 0.1f);
  EXPECT_EQ(v[1].x, -1024.5f);
}

}  // namespace

namespace {

// The progress is stored unclamped; far-out values must still give whole, bounded frames.
TEST(TransitionFrames, FarOutProgressStaysBounded)
{
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {std::nanf(""), inf, -inf, 1e30f, -1e30f, 3.0f, -2.0f};
  const int w = 64, h = 48;
  for (int type = 1; type <= 60; ++type) {
    const auto effect = viewtrans::CreateTransitionType(type);
    if (!effect) continue;
    for (const float p : values) {
      viewtrans::FramePlan plan;
      effect->BuildFrame({w, h, p}, &plan);
      for (int b = 0; b < 2; ++b) {
        const int size = effect->GetBufferSize(b) ? effect->GetBufferSize(b) : 18 * h;
        EXPECT_EQ(plan.buffers[b].size(), size_t(size)) << type << " " << p;
      }
      if (plan.buffers[0].size() == size_t(18 * h)) {
        for (const auto& v : plan.buffers[0]) EXPECT_TRUE(v.v >= 0 && v.v <= 1) << type << " " << p;
      }
    }
  }
  EXPECT_EQ(viewtrans::AlphaOf(std::nanf("")), 0);
  EXPECT_EQ(viewtrans::AlphaOf(1e30f), 255);
  EXPECT_EQ(viewtrans::Truncate(-1e30f), -(1 << 30));
}

}  // namespace
