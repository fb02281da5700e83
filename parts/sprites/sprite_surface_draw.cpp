// The sprite surface's per-frame side: the draw state turned into the drawable's quad,
// the queueing of shown drawables, and the hit test against the drawn quad.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

#include "graphics/spriteengine/scene_renderer.h"
#include "graphics/spriteengine/sprite.h"
#include "parts/core/geometry/part_geometry.h"
#include "parts/core/geometry/screen_projection.h"
#include "parts/sprites/quad_hit_test.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/sprite_surface.h"

namespace parts::sprites {
namespace {

int32_t ClampColor(int32_t v) { return std::clamp(v, 0, 255); }

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

SArea AreaOf(const core::SDrawState& state)
{
  return {state.GetAreaX(), state.GetAreaY(), state.GetAreaWidth(), state.GetAreaHeight()};
}

}  // namespace

SSourceRect ComputeSourceRect(int32_t pictureWidth, int32_t pictureHeight, const SArea& area,
                              const core::STransformStack& stack)
{
  SSourceRect r;
  const int32_t x = area.x, y = area.y, w = area.width, h = area.height;
  if (w > 0 && h > 0 && x < pictureWidth && y < pictureHeight) {
    r.width = static_cast<int32_t>(std::min<int64_t>(w, int64_t{pictureWidth} - x));
    r.height = static_cast<int32_t>(std::min<int64_t>(h, int64_t{pictureHeight} - y));
    r.left = static_cast<float>(x);
    r.right = static_cast<float>(int64_t{x} + r.width);
    r.top = static_cast<float>(y);
    r.bottom = static_cast<float>(int64_t{y} + r.height);
  } else {
    r.width = pictureWidth;
    r.height = pictureHeight;
    r.right = static_cast<float>(pictureWidth);
    r.bottom = static_cast<float>(pictureHeight);
  }
  if (stack.GetHorizontalParity()) std::swap(r.left, r.right);
  if (stack.GetVerticalParity()) std::swap(r.top, r.bottom);
  return r;
}

SSourceRect ComputeSourceRect(int32_t pictureWidth, int32_t pictureHeight, const core::SDrawState& state)
{
  return ComputeSourceRect(pictureWidth, pictureHeight, AreaOf(state), state.GetTransform());
}

SPictureQuad ApplyQuad(const SSourceRect& source, const core::SDrawState& state)
{
  const core::SOriginOffset o = core::GetOriginOffset(state.GetOriginMode(), source.width, source.height);
  const float left = static_cast<float>(o.x), top = static_cast<float>(o.y);
  const float right = static_cast<float>(int64_t{o.x} + source.width);
  const float bottom = static_cast<float>(int64_t{o.y} + source.height);
  SPictureQuad q;
  float px[4] = {left, right, left, right};
  float py[4] = {top, top, bottom, bottom};
  const core::STransformStack& stack = state.GetTransform();
  // The corner order runs mirrored under a flip, so that the transform's mirroring gives
  // the projected quad the winding of an unflipped one.
  if (stack.GetHorizontalParity()) {
    std::swap(px[0], px[1]);
    std::swap(px[2], px[3]);
  }
  if (stack.GetVerticalParity()) {
    std::swap(py[0], py[2]);
    std::swap(py[1], py[3]);
  }
  const float tu[4] = {source.left, source.right, source.left, source.right};
  const float tv[4] = {source.top, source.top, source.bottom, source.bottom};
  for (int i = 0; i < 4; ++i) {
    q.x[i] = px[i];
    q.y[i] = py[i];
    q.u[i] = tu[i];
    q.v[i] = tv[i];
  }
  return q;
}

void CSpriteSurface::SetDrawState(const core::SDrawState& state) { SetDrawState(state, AreaOf(state)); }

void CSpriteSurface::SetChangedDrawState(const core::SDrawState& state, const SArea& area)
{
  // Every call this makes is its last step, so that nothing it holds has to outlive a call
  // (the hand-over rows of bench/parts_sprites.cpp).
  if (!m_drawable) return;
  spriteengine::CSprite& d = *m_drawable;
  const uint64_t serial = state.GetSerial();
  m_stateSerial = serial;
  // The values as last set, read straight from the state. A clipper the drawable does not
  // hold (not a drawable of the sprite engine) is looked at again each time: only a held
  // one is sure to be the object last seen at its address.
  const SDrawValues& v = m_drawValues;
  IInterface* const clipper = state.GetClipperDrawable();
  if (v.clipper != clipper || (clipper && d.GetAlphaClipper() != clipper) ||
      v.shown != int32_t{m_visible && state.IsShown()} || v.alpha != state.GetAlpha() ||
      v.drawFilter != state.GetDrawFilter() || v.textureFiltering != state.GetTextureFiltering() ||
      std::memcmp(v.mulColor, state.GetMulColor(), sizeof v.mulColor) != 0 ||
      std::memcmp(v.addColor, state.GetAddColor(), sizeof v.addColor) != 0)
    return SetDrawValues(state, area);
  UpdateQuad(state, area);
}

namespace {

// What SetDrawState sets in a drawable, compared bit for bit by the kept-path check.
struct SSetDrawable {
  bool visible;
  int alpha, blendMode, filter;
  std::array<int, 4> mulColor, addColor;
  spriteengine::CSprite* clipper;
  std::array<spriteengine::SpriteCorner, 4> corners;
  std::array<spriteengine::ScreenTerm, 4> screen;

  explicit SSetDrawable(const spriteengine::CSprite& d)
      : visible(d.IsVisible()),
        alpha(d.GetAlpha()),
        blendMode(d.GetBlendMode()),
        filter(d.GetFilter()),
        mulColor(d.GetMultiplyColor()),
        addColor(d.GetAddColor()),
        clipper(d.GetAlphaClipper()),
        corners(d.GetCorners()),
        screen(d.GetScreenTerms())
  {
  }
  const char* Difference(const SSetDrawable& o) const
  {
    if (visible != o.visible) return "the drawable's show flag";
    if (alpha != o.alpha || blendMode != o.blendMode || filter != o.filter || mulColor != o.mulColor ||
        addColor != o.addColor)
      return "the drawable's alpha, blend mode, filter or colours";
    if (clipper != o.clipper) return "the drawable's clipper";
    if (std::memcmp(corners.data(), o.corners.data(), sizeof corners) != 0) return "the drawable's corners";
    if (std::memcmp(screen.data(), o.screen.data(), sizeof screen) != 0) return "the drawable's screen terms";
    return nullptr;
  }
};

}  // namespace

void CSpriteSurface::CheckDrawnAsPlain(const core::SDrawState& state, const SArea& area)
{
  if (!m_drawable) return;
  const SSetDrawable kept(*m_drawable);
  const bool keptShown = m_shown;
  const uint64_t serial = m_stateSerial;
  const SDrawValues values = m_drawValues;
  const SQuadKey key = m_quadKey;
  // The plain path: every value set again and the quad laid out and projected afresh.
  m_stateSerial = 0;
  m_drawValues = SDrawValues();
  m_quadKey = SQuadKey();
  SetChangedDrawState(state, area);
  const char* what = SSetDrawable(*m_drawable).Difference(kept);
  if (!what && m_shown != keptShown) what = "the surface's shown flag";
  if (what) core::KeptPathDiffers("the sprite surface's drawn state and quad (SetDrawState)", what);
  // What was kept stays kept, so the next frame takes the same kept paths as without the check.
  m_stateSerial = serial;
  m_drawValues = values;
  m_quadKey = key;
}

void CSpriteSurface::UpdateQuad(const core::SDrawState& state, const SArea& area)
{
  // The kept quad is the last inputs' picture quad: the same inputs make the same quad,
  // and a quad moved only in the screen plane takes new x and y.
  const spriteengine::CSprite& d = *m_drawable;
  const core::STransformStack& stack = state.GetTransform();
  SQuadKey& k = m_quadKey;
  if (k.valid && k.horizontalParity == stack.GetHorizontalParity() && k.verticalParity == stack.GetVerticalParity() &&
      k.shape.width == d.GetWidth() && k.shape.height == d.GetHeight() && k.shape.originMode == state.GetOriginMode() &&
      k.shape.area == area) {
    if (k.serial == stack.GetSerial()) return;
    return MoveQuad(stack);
  }
  PlaceQuad(state, area);
}

void CSpriteSurface::MoveQuad(const core::STransformStack& stack)
{
  SQuadKey& k = m_quadKey;
  const core::CProjection& projection = stack.GetProjection();
  const math3d::SMatrix& composed = stack.GetComposed();
  const float centerX = stack.GetCenterX(), centerY = stack.GetCenterY();
  // The kept sums hold while the quad, the projection, the centre and the matrix's first
  // two rows stay; an affine quad keeps its clip z and w while the last row's third and
  // fourth entries stay too. Another projection or other rows are another transform.
  if (k.projection != projection.GetId() || std::memcmp(k.rows, composed.m, sizeof k.rows) != 0)
    return ProjectKeptQuad(stack, true);
  if (!k.affine || !SameBits(k.centerX, centerX) || !SameBits(k.centerY, centerY)) return ProjectKeptQuad(stack, false);
  const core::SRowValues lastRow = core::CentredLastRowValues(composed, k.shift);
  if (!SameBits(k.lastRow[2], lastRow.z) || !SameBits(k.lastRow[3], lastRow.w)) return ProjectKeptQuad(stack, true);
  float x[4], y[4];
  core::ProjectAffineEyeQuadXY(k.sums, lastRow.x, lastRow.y, k.affineTerms, x, y);
  m_drawable->MoveCorners(x, y);
  k.lastRow[0] = lastRow.x;
  k.lastRow[1] = lastRow.y;
  k.serial = stack.GetSerial();
}

void CSpriteSurface::ProjectKeptQuad(const core::STransformStack& stack, bool otherTransform)
{
  if (otherTransform || !SameTransform(stack)) ProjectQuad(stack, m_quadKey.quad, true);
  m_quadKey.serial = stack.GetSerial();
}

void CSpriteSurface::SetDrawValues(const core::SDrawState& state, const SArea& area)
{
  spriteengine::CSprite& d = *m_drawable;
  SDrawValues values;
  std::copy_n(state.GetMulColor(), 3, values.mulColor);
  std::copy_n(state.GetAddColor(), 3, values.addColor);
  values.drawFilter = state.GetDrawFilter();
  values.textureFiltering = state.GetTextureFiltering();
  values.alpha = state.GetAlpha();
  values.shown = m_visible && state.IsShown();
  values.clipper = state.GetClipperDrawable();
  m_drawValues = values;
  m_shown = values.shown != 0;
  d.SetVisible(m_shown);
  d.SetAlpha(state.GetAlpha());
  d.SetBlendMode(state.GetDrawFilter());
  d.SetMultiplyColor(ClampColor(state.GetMulColor()[0]), ClampColor(state.GetMulColor()[1]),
                     ClampColor(state.GetMulColor()[2]), 255);
  d.SetAddColor(ClampColor(state.GetAddColor()[0]), ClampColor(state.GetAddColor()[1]),
                ClampColor(state.GetAddColor()[2]), 0);
  d.SetFilter(state.GetTextureFiltering());
  // Only drawables of the sprite engine clip; anything else clips nothing.
  spriteengine::CSprite* clipper = dynamic_cast<spriteengine::CSprite*>(state.GetClipperDrawable());
  if (clipper != d.GetAlphaClipper()) d.SetAlphaClipper(clipper);
  UpdateQuad(state, area);
}

void CSpriteSurface::PlaceQuad(const core::SDrawState& state, const SArea& area)
{
  static_assert(std::has_unique_object_representations_v<SQuadShape>);  // compared as bytes
  spriteengine::CSprite& d = *m_drawable;
  const core::STransformStack& stack = state.GetTransform();
  SQuadKey& k = m_quadKey;
  const SQuadShape shape{d.GetWidth(), d.GetHeight(), area, state.GetOriginMode()};
  const SPictureQuad q = ApplyQuad(ComputeSourceRect(shape.width, shape.height, area, stack), state);
  const bool sameQuad = k.valid && std::memcmp(&k.quad, &q, sizeof q) == 0;
  if (!sameQuad || !SameTransform(stack)) ProjectQuad(stack, q, sameQuad);
  k.shape = shape;
  k.horizontalParity = stack.GetHorizontalParity();
  k.verticalParity = stack.GetVerticalParity();
  k.serial = stack.GetSerial();
}

void CSpriteSurface::ProjectQuad(const core::STransformStack& stack, const SPictureQuad& q, bool keptQuad)
{
  SQuadKey& k = m_quadKey;
  const core::CProjection& projection = stack.GetProjection();
  const math3d::SMatrix& composed = stack.GetComposed();
  const float centerX = stack.GetCenterX(), centerY = stack.GetCenterY();
  const bool sameProjection = k.valid && k.projection == projection.GetId();
  const bool sameCentre = SameBits(k.centerX, centerX) && SameBits(k.centerY, centerY);
  if (!keptQuad || !sameProjection) projection.PixelToEyeXY4(q.x, q.y, k.eyeX, k.eyeY);
  if (!sameProjection || !sameCentre) k.shift = core::CentreShift(projection, centerX, centerY);
  if (!(keptQuad && sameProjection && sameCentre) || std::memcmp(k.rows, composed.m, sizeof k.rows) != 0)
    core::EyeQuadSums(composed, k.eyeX, k.eyeY, k.shift, k.sums);
  core::CentredLastRow(composed, k.shift, k.lastRow);
  const core::SClipQuad clip = core::EyeQuadClip(k.eyeX, k.eyeY, k.sums, k.lastRow, centerX, centerY, projection);
  spriteengine::SpriteCornerLanes corners;
  std::memcpy(corners.x, &clip.x, sizeof corners.x);
  std::memcpy(corners.y, &clip.y, sizeof corners.y);
  std::memcpy(corners.z, &clip.z, sizeof corners.z);
  std::memcpy(corners.w, &clip.w, sizeof corners.w);
  std::memcpy(corners.u, q.u, sizeof corners.u);
  std::memcpy(corners.v, q.v, sizeof corners.v);
  m_drawable->SetDrawParams(corners, projection.GetWidth(), projection.GetHeight());
  k.affine = clip.affine;
  if (k.affine) k.affineTerms = core::AffineQuadTerms(clip, projection);
  std::memcpy(k.rows, composed.m, sizeof k.rows);
  k.projection = projection.GetId();
  k.centerX = centerX;
  k.centerY = centerY;
  if (!keptQuad) k.quad = q;
  k.valid = true;
}

bool CSpriteSurface::SameTransform(const core::STransformStack& stack) const
{
  const SQuadKey& k = m_quadKey;
  const math3d::SMatrix& composed = stack.GetComposed();
  if (!k.valid || k.projection != stack.GetProjection().GetId() || k.centerX != stack.GetCenterX() ||
      k.centerY != stack.GetCenterY() || std::memcmp(k.rows, composed.m, sizeof k.rows) != 0)
    return false;
  // The matrix's last row reaches the quad only centred (its third row not at all).
  float lastRow[4];
  core::CentredLastRow(composed, k.shift, lastRow);
  return std::memcmp(k.lastRow, lastRow, sizeof lastRow) == 0;
}

bool CSpriteSurface::IsDrawn() const
{
  return m_drawable && m_shown && m_drawable->GetSurface() && m_drawable->GetAlpha() > 0;
}

void CSpriteSurface::Draw()
{
  if (!IsDrawn()) return;
  spriteengine::CSceneRenderer* scene = m_services->Scene();
  if (scene) scene->QueueSprite(m_drawable);
}

bool CSpriteSurface::HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest) const
{
  return HitTest(x, y, state, AreaOf(state), pixelTest);
}

bool CSpriteSurface::HitTest(int32_t x, int32_t y, const core::SDrawState& state, const SArea& area,
                             bool pixelTest) const
{
  ISurface* surface = PeekSurface();
  if (!surface) return false;
  const int32_t W = surface->GetWidth(), H = surface->GetHeight();
  const SQuadCorner(&c)[4] = HitCorners(state, area, W, H);
  STexel texel;
  if (!HitTestQuad(c, x, y, W, H, pixelTest ? &texel : nullptr)) return false;
  // A picture without an alpha channel is opaque everywhere.
  return !pixelTest || !surface->HasAlpha() || surface->GetPixelAddress(texel.u, texel.v)[3] != 0;
}

const SQuadCorner (&CSpriteSurface::HitCorners(const core::SDrawState& state, const SArea& area, int32_t width,
                                               int32_t height) const)[4]
{
  SHitCorners& k = m_hitCorners;
  const core::STransformStack& stack = state.GetTransform();
  const SQuadShape shape{width, height, area, state.GetOriginMode()};
  const auto project = [&](SQuadCorner(&corners)[4]) {
    const SPictureQuad q = ApplyQuad(ComputeSourceRect(width, height, area, stack), state);
    ProjectHitCorners(state, q.x, q.y, corners);
    for (int i = 0; i < 4; ++i) {
      corners[i].u = q.u[i];
      corners[i].v = q.v[i];
    }
  };
  if (k.valid && k.serial == stack.GetSerial() && k.shape == shape) {
    if constexpr (core::kCheckKept) {
      SQuadCorner plain[4];
      project(plain);
      if (std::memcmp(plain, k.corners, sizeof plain) != 0)
        core::KeptPathDiffers("the sprite surface's hit corners (HitCorners)", "the corners");
    }
    return k.corners;
  }
  project(k.corners);
  k.valid = true;
  k.serial = stack.GetSerial();
  k.shape = shape;
  return k.corners;
}

}  // namespace parts::sprites
