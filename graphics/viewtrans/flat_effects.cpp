/*
 * Builds the frames of the effects whose boundary or fade runs straight across the view. Each
 * BuildFrame turns the progress into pixel positions along one axis or both, writes the moving
 * shape to the plan's buffers and lists the steps back to front. Except in the stretch, buffer 1
 * holds a full-screen quad of the old picture, drawn opaque first, and buffer 0 holds the new
 * picture over it. The cross fade also overrides Draw to try the device's row-layer pass before
 * the meshes.
 */
#include "graphics/viewtrans/flat_effects.h"

#include <algorithm>

namespace viewtrans {
namespace {

constexpr int kRamp = 254;
constexpr int kBand = 16;
constexpr int kBlindLag = 224;  // a band is fully open this far behind the front
constexpr int kBlindStrips = 15;

// An axis-aligned rectangle as two triangles: top-left, top-right, bottom-left; top-right,
// bottom-right, bottom-left.
void Rectangle(float x0, float y0, float x1, float y1, const FrameInput& in, std::vector<TransitionVertex>* out)
{
  const TransitionVertex tl = ScreenVertex(x0, y0, in.width, in.height), tr = ScreenVertex(x1, y0, in.width, in.height);
  const TransitionVertex bl = ScreenVertex(x0, y1, in.width, in.height), br = ScreenVertex(x1, y1, in.width, in.height);
  out->insert(out->end(), {tl, tr, bl, tr, br, bl});
}

// The strips and passed rectangle of one blinds direction; `across` is the other extent.
void BlindBands(bool alongX, const FrameInput& in, std::vector<TransitionVertex>* out)
{
  const int extent = alongX ? in.width : in.height;
  const float across = static_cast<float>(alongX ? in.height : in.width);
  auto band = [&](int from, int to) {
    if (alongX)
      Rectangle(float(from), 0, float(to), across, in, out);
    else
      Rectangle(0, float(from), across, float(to), in, out);
  };
  // Until the front has moved the narrowest strip would start at 0 and show a column of
  // the new picture at progress 0.
  if (Truncate(static_cast<float>(extent + kBlindLag) * in.progress) <= 0) return;
  const int base = BlindBase(extent, in.progress);
  // Strips get narrower away from the base: 15 pixels, then 14, down to 1, each starting 16 after
  // the last. Starts are multiples of 16, so a strip with a negative start ends before pixel 0 and
  // can be skipped whole.
  for (int k = 0; k < kBlindStrips; ++k) {
    const int start = base + kBand * k;
    if (start >= 0 && start < extent) band(start, std::min(start + kBlindStrips - k, extent));
  }
  if (base > 0 && extent > 0) band(0, std::min(extent, base));
}

}  // namespace

// The front p runs from 0 to extent + 254, which lets the ramp enter and leave the view
// completely. For 800 pixels at progress 0.5, p is 527: opaque up to 273, then alpha 255 to 0 over
// 254 pixels. At 0.9, p is 948 and the ramp is cut at the edge: f = 694, c = 106, a1 = 149.
WipeFront ComputeWipeFront(int extent, float progress)
{
  const int p = Truncate(static_cast<float>(extent + kRamp) * progress);
  WipeFront w;
  w.f = std::max(0, p - kRamp);
  w.a0 = p < kRamp ? p : 255;
  if (extent < p) {
    w.c = extent - w.f;
    w.a1 = 255 - w.c;
  } else {
    w.c = p < kRamp ? p : kRamp;
    w.a1 = 0;
  }
  return w;
}

int BlindBase(int extent, float progress)
{
  const float d = static_cast<float>(extent + kBlindLag) * progress;
  const int rounded = (Truncate(d) + kBand - 1) / kBand * kBand;
  return rounded - kBlindLag;
}

bool CTransitionCrossFade::Draw(ITransitionDevice* device, ITexture* source, ITexture* destination, float progress)
{
  TransitionRowLayers layers;
  layers.width = m_width;
  layers.height = m_height;
  layers.alphas[1] = static_cast<float>(AlphaOf(progress)) / 255.0f;
  // The pass may refuse, for instance on a device with half-pixel positions; the meshes then draw
  // the same fade.
  return DrawRowLayers(device, layers, source, destination) ||
         CTransitionType::Draw(device, source, destination, progress);
}

void CTransitionCrossFade::BuildFrame(const FrameInput& in, FramePlan* plan) const
{
  FullScreenQuad(in.width, in.height, WhiteWithAlpha(static_cast<uint32_t>(AlphaOf(in.progress))), &plan->buffers[0]);
  FullScreenQuad(in.width, in.height, 0xFFFFFFFF, &plan->buffers[1]);
  plan->steps = {ScreenQuadStep(Picture::Old), {Picture::New, 0, 0, true, Primitive::Strip}};
}

void CTransitionSoftWipe::BuildFrame(const FrameInput& in, FramePlan* plan) const
{
  const int extent = m_vertical ? in.height : in.width;
  const float across = static_cast<float>(m_vertical ? in.width : in.height);
  const WipeFront w = ComputeWipeFront(extent, in.progress);
  const int along[3] = {0, w.f, w.f + w.c};
  const int alpha[3] = {255, w.a0, w.a1};
  // Three edges of two vertices each make the six-vertex strip. Past the last edge nothing is
  // drawn, so the old picture stays visible there. From the far side the edges 0, 273, 527 of an
  // 800-pixel view become 800, 527, 273.
  for (int i = 0; i < 3; ++i) {
    const float s = static_cast<float>(m_fromFar ? extent - along[i] : along[i]);
    const uint32_t color = WhiteWithAlpha(static_cast<uint32_t>(alpha[i]));
    for (const float a : {across, 0.0f}) {
      const float x = m_vertical ? a : s, y = m_vertical ? s : a;
      plan->buffers[0].push_back(ScreenVertex(x, y, in.width, in.height, color));
    }
  }
  FullScreenQuad(in.width, in.height, 0xFFFFFFFF, &plan->buffers[1]);
  plan->steps = {ScreenQuadStep(Picture::Old), {Picture::New, 0, 0, true, Primitive::Strip}};
}

void CTransitionBlind::BuildFrame(const FrameInput& in, FramePlan* plan) const
{
  std::vector<TransitionVertex>& mesh = plan->buffers[0];
  if (m_alongX) {
    BlindBands(true, in, &mesh);
    // One direction makes at most 15 strips and one passed rectangle, 16 x 6 = 96 vertices.
    // Parking the rest keeps the total at the buffer size whatever the progress.
    ParkRest(96, &mesh);
  }
  if (m_alongY) {
    BlindBands(false, in, &mesh);
    ParkRest(static_cast<size_t>(GetBufferSize(0)), &mesh);
  }
  FullScreenQuad(in.width, in.height, 0xFFFFFFFF, &plan->buffers[1]);
  plan->steps = {ScreenQuadStep(Picture::Old), {Picture::New, 0, 0, false, Primitive::List}};
}

void CTransitionStretchLR::BuildFrame(const FrameInput& in, FramePlan* plan) const
{
  const float s = m_fromRight ? 1.0f - in.progress : in.progress;
  // The shared edge x is a whole pixel, so the two quads meet without a gap and no backdrop is
  // needed. With width 800 and progress 0.25 the new picture fills 0..200, or 600..800 when it
  // comes from the right.
  const float x = static_cast<float>(Truncate(static_cast<float>(in.width) * s));
  const float w = static_cast<float>(in.width), h = static_cast<float>(in.height);
  StretchedQuad(0, 0, x, h, &plan->buffers[0]);  // quad A
  StretchedQuad(x, 0, w, h, &plan->buffers[1]);  // quad B
  const Picture inB = m_fromRight ? Picture::New : Picture::Old;
  const Picture inA = m_fromRight ? Picture::Old : Picture::New;
  plan->steps = {{inB, 1, 1, false, Primitive::Strip}, {inA, 0, 1, false, Primitive::Strip}};
}

}  // namespace viewtrans
