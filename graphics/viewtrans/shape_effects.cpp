/*
 * Builds the frames of the zooming, rotating, star-shaped and wavy effects. The first three write
 * one moving shape to buffer 0 and a full-screen backdrop to buffer 1, and draw the backdrop
 * first. The wavy fade instead gives each picture a buffer of one-pixel rows, and its Draw prefers
 * the row-layer pass, with the meshes as fallback. RowOffset, Shift and Alpha feed both of its
 * paths, so a change to one of them keeps the two in step.
 */
#include "graphics/viewtrans/shape_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace viewtrans {
namespace {

constexpr float kTurn = 6.2831855f;        // one turn per transition
constexpr float kWaveTravel = 25.132742f;  // 8 pi: four wave periods per transition
constexpr float kQuarterTurn = 1.5707964f;
constexpr int kMaxWavyHeight = 16384;  // keeps 18 x H vertices well inside int
constexpr int kRowVertices = 18;       // three quads of six

// One 1-pixel-high quad of the wavy fade as two triangles.
void RowQuad(float x0, float y, float width, float v0, float v1, uint32_t color, std::vector<TransitionVertex>* out)
{
  auto vertex = [&](float x, float yy, float u, float v) {
    TransitionVertex t;
    t.x = x, t.y = yy, t.u = u, t.v = v, t.color = color;
    return t;
  };
  const TransitionVertex tl = vertex(x0, y, 0, v0), tr = vertex(x0 + width, y, 1, v0);
  const TransitionVertex bl = vertex(x0, y + 1, 0, v1), br = vertex(x0 + width, y + 1, 1, v1);
  out->insert(out->end(), {tl, tr, bl, tr, br, bl});
}

}  // namespace

void CTransitionZoomInCrossFade::BuildFrame(const FrameInput& in, FramePlan* plan) const
{
  const float w = static_cast<float>(in.width), h = static_cast<float>(in.height);
  const float q = in.progress * in.progress;
  // hx and hy are how far the old picture grows past each edge. With w = 800 and progress 0.5, q
  // is 0.25 and hx is (800 - 600) / 2 = 100, so the quad spans -100..900. The floor of 1 stops the
  // growth just short of half the view.
  const float hx = (w - std::max(w - w * q, 1.0f)) / 2, hy = (h - std::max(h - h * q, 1.0f)) / 2;
  FullScreenQuad(in.width, in.height, 0xFFFFFFFF, &plan->buffers[1]);
  StretchedQuad(-hx, -hy, w + hx, h + hy, &plan->buffers[0]);
  const uint32_t color = WhiteWithAlpha(static_cast<uint32_t>(255 - AlphaOf(in.progress)));
  for (TransitionVertex& v : plan->buffers[0]) v.color = color;
  plan->steps = {ScreenQuadStep(Picture::New), {Picture::Old, 0, 1, true, Primitive::Strip}};
}

void CTransitionRotateZ::BuildFrame(const FrameInput& in, FramePlan* plan) const
{
  // The scale s and the angle t both follow the progress, so the picture makes one full turn while
  // it shrinks to nothing or grows from nothing. Corners are rotated and scaled about the origin
  // first and moved to the view centre afterwards; the other order would swing the picture around
  // the top-left corner.
  const float s = m_shrink ? 1.0f - in.progress : in.progress;
  const float t = m_reverse ? -kTurn * in.progress : kTurn * in.progress;
  const float c = std::cos(t), sn = std::sin(t);
  const float cx = static_cast<float>(in.width / 2), cy = static_cast<float>(in.height / 2);
  const float corners[4][4] = {{-cx, -cy, 0, 0}, {cx, -cy, 1, 0}, {-cx, cy, 0, 1}, {cx, cy, 1, 1}};
  for (const auto& k : corners) {
    TransitionVertex v;
    v.x = (k[0] * c - k[1] * sn) * s + cx;
    v.y = (k[0] * sn + k[1] * c) * s + cy;
    v.u = k[2], v.v = k[3];
    plan->buffers[0].push_back(v);
  }
  FullScreenQuad(in.width, in.height, 0xFFFFFFFF, &plan->buffers[1]);
  const Picture back = m_shrink ? Picture::New : Picture::Old;
  const Picture spun = m_shrink ? Picture::Old : Picture::New;
  plan->steps = {ScreenQuadStep(back), {spun, 0, 1, false, Primitive::Strip}};
}

// Solves a0 + ta * da = b0 + tb * db for the two fractions. Segments (0,0)-(4,4) and (0,4)-(4,0)
// give ta = tb = 0.5 and the point (2,2). Parallel segments, or a crossing outside either one,
// give a0; that also covers a star of radius 0, whose points all coincide.
Point2 SegmentCrossing(Point2 a0, Point2 a1, Point2 b0, Point2 b1)
{
  const float dax = a1.x - a0.x, day = a1.y - a0.y, dbx = b1.x - b0.x, dby = b1.y - b0.y;
  const float denominator = dax * dby - day * dbx;
  if (denominator == 0) return a0;
  const float ex = b0.x - a0.x, ey = b0.y - a0.y;
  const float ta = (ex * dby - ey * dbx) / denominator, tb = (ex * day - ey * dax) / denominator;
  if (ta < 0 || ta > 1 || tb < 0 || tb > 1) return a0;
  return {a0.x + ta * dax, a0.y + ta * day};
}

void CTransitionZoomStar::BuildFrame(const FrameInput& in, FramePlan* plan) const
{
  const float b = m_reveal ? in.progress : 1.0f - in.progress;
  const int n = m_sixPoints ? 6 : 5;
  const float a = (m_sixPoints ? 60.0f : 72.0f) * kDegree;
  const float cx = static_cast<float>(in.width / 2), cy = static_cast<float>(in.height / 2);
  // The radius grows with the square of b, so the star opens slowly at first. For six points in
  // 800 x 600 the full radius is the larger of 600 and about 693, and b = 0.5 gives a quarter of
  // it.
  const float r = std::max(cy / std::cos(a), cx * std::tan(a)) * b * b;
  // The star makes one turn as b goes from 0 to 1; the 270 degrees put point 0 straight up, as y
  // grows downward.
  const float turn = b * 360.0f + 270.0f;
  Point2 p[7];
  for (int i = 0; i < n; ++i) {
    const float angle = (turn + static_cast<float>(i) * 360.0f / static_cast<float>(n)) * kDegree;
    p[i] = {cx + r * std::cos(angle), cy + r * std::sin(angle)};
  }
  // Six points form two overlapping triangles. The five-point outline crosses itself, so four
  // triangles use two of its crossings, p[5] and p[6], as extra corners. The 6 or 12 vertices must
  // equal the size of buffer 0, or Fill refuses them.
  static constexpr int kSix[] = {0, 2, 4, 1, 3, 5};
  static constexpr int kFive[] = {0, 2, 5, 3, 0, 5, 6, 1, 3, 4, 1, 6};
  const int* order = kSix;
  int count = 6;
  if (!m_sixPoints) {
    p[5] = SegmentCrossing(p[2], p[4], p[1], p[3]);
    p[6] = SegmentCrossing(p[0], p[3], p[2], p[4]);
    order = kFive;
    count = 12;
  }
  for (int i = 0; i < count; ++i)
    plan->buffers[0].push_back(ScreenVertex(p[order[i]].x, p[order[i]].y, in.width, in.height));
  FullScreenQuad(in.width, in.height, 0xFFFFFFFF, &plan->buffers[1]);
  const Picture back = m_reveal ? Picture::Old : Picture::New;
  const Picture inside = m_reveal ? Picture::New : Picture::Old;
  plan->steps = {ScreenQuadStep(back), {inside, 0, 0, false, Primitive::List}};
}

bool CTransitionCrossFadeUneuneY::Init(ITransitionDevice* device, int width, int height)
{
  if (height <= 0 || height > kMaxWavyHeight) return false;
  // Has to come before the base Init, which creates the buffers from these sizes: a height of 1080
  // needs 19440 vertices in each.
  SetBufferSizes(kRowVertices * height, kRowVertices * height);
  return CTransitionType::Init(device, width, height);
}

int CTransitionCrossFadeUneuneY::RowOffset(int layer, int y, const FrameInput& in) const
{
  const float p = in.progress;
  // The swing rises from 0 to full at progress 0.5 and falls back to 0, so both ends show straight
  // rows. The old layer has two wave periods down the view, the new one a single period, a quarter
  // turn ahead. With width 800 and amplitude 0.5, the largest offset at progress 0.25 is about 200
  // pixels.
  const float envelope = p < 0.5f ? 2 * p : 2 * (1 - p);
  const int degrees = layer == 0 ? 720 * y / in.height : 360 * y / in.height;
  float phase = static_cast<float>(degrees) * kDegree + kWaveTravel * p;
  if (layer == 1) phase += kQuarterTurn;
  return Truncate(static_cast<float>(in.width) * m_amplitude * std::sin(phase) * envelope);
}

int CTransitionCrossFadeUneuneY::Shift(const FrameInput& in) const
{
  // Progress 1 wraps back to 0. A negative progress gives a negative shift, which both callers
  // turn into a positive remainder.
  return m_scroll ? Truncate(static_cast<float>(in.height) * in.progress) % in.height : 0;
}

// Not clamped, unlike AlphaOf, so that Draw can see values outside 0..255 and leave them to the
// meshes.
int CTransitionCrossFadeUneuneY::Alpha(const FrameInput& in) const { return Truncate(255.0f * in.progress); }

bool CTransitionCrossFadeUneuneY::Draw(ITransitionDevice* device, ITexture* source, ITexture* destination,
                                       float progress)
{
  const FrameInput in{m_width, m_height, progress};
  const int alpha = Alpha(in);
  // Far-out progress values swing and fade beyond what the pass takes: the meshes draw them.
  bool fits = in.height > 0 && alpha >= 0 && alpha <= 255;
  m_packedOffsets.resize(static_cast<size_t>(std::max(in.height, 0)));
  for (int y = 0; fits && y < in.height; ++y) {
    const int old = RowOffset(0, y, in), fresh = RowOffset(1, y, in);
    fits = old >= INT16_MIN && old <= INT16_MAX && fresh >= INT16_MIN && fresh <= INT16_MAX;
    // The old offset goes in the low 16 bits and the new one in the high 16, both signed: -3 and 5
    // pack to 0x0005FFFD. The range check above matters because a larger offset would lose bits
    // here.
    m_packedOffsets[static_cast<size_t>(y)] =
        static_cast<int32_t>(static_cast<uint32_t>(fresh) << 16 | (static_cast<uint32_t>(old) & 0xFFFF));
  }
  if (fits) {
    TransitionRowLayers layers;
    layers.width = in.width;
    layers.height = in.height;
    layers.shift = (Shift(in) + in.height) % in.height;
    layers.alphas[0] = static_cast<float>(255 - alpha) / 255.0f;
    layers.alphas[1] = static_cast<float>(alpha) / 255.0f;
    layers.offsets = m_packedOffsets.data();
    if (DrawRowLayers(device, layers, source, destination)) return true;
  }
  return CTransitionType::Draw(device, source, destination, progress);
}

void CTransitionCrossFadeUneuneY::BuildFrame(const FrameInput& in, FramePlan* plan) const
{
  if (in.height <= 0) return;
  const int shift = Shift(in);
  const int alpha = Alpha(in);
  const uint32_t colors[2] = {WhiteWithAlpha(static_cast<uint32_t>(255 - alpha)),
                              WhiteWithAlpha(static_cast<uint32_t>(alpha))};
  const float w = static_cast<float>(in.width), h = static_cast<float>(in.height);
  for (int layer = 0; layer < 2; ++layer) {
    std::vector<TransitionVertex>& out = plan->buffers[layer];
    out.reserve(static_cast<size_t>(kRowVertices * in.height));
    for (int y = 0; y < in.height; ++y) {
      // Positive remainder, so that a progress outside 0..1 still picks a real row.
      const int row = ((shift + y) % in.height + in.height) % in.height;
      const float v0 = static_cast<float>(row) / h, v1 = static_cast<float>(row + 1) / h;
      const float a = static_cast<float>(RowOffset(layer, y, in));
      // Three copies side by side span a - w to a + 2w, which covers the view as long as the
      // offset stays within one width either way.
      for (const float x : {a - w, a, a + w}) RowQuad(x, static_cast<float>(y), w, v0, v1, colors[layer], &out);
    }
  }
  // The order matters: the new layer is blended over the old one.
  plan->steps = {{Picture::Old, 0, 0, true, Primitive::List}, {Picture::New, 1, 0, true, Primitive::List}};
}

}  // namespace viewtrans
