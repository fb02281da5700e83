/*
 * Fits a light's view and projection to the casters or to a slice of the camera frustum, draws
 * caster depth into a texture, blurs it, and yields the matrix that takes world points into that
 * texture. Build drives a frame: for each map it stores the camera, fits, opens the pass, lets the
 * callback draw the casters, then closes the pass, which blurs. The order matters, because the fit
 * reads the stored camera and light direction, and SetupCasterShader reads the fitted matrices.
 * Matrices act on row vectors, so Product(a, b) applies a first.
 */
#include "engine3d/renderer/shadow_map.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine3d/geometry/matrix_functions.h"
#include "engine3d/geometry/vector_ops.h"
#include "engine3d/models/vertex_writer.h"
#include "engine3d/renderer/render_param.h"
#include "engine3d/renderer/render_target.h"
#include "engine3d/renderer/shader_permutation.h"

namespace engine3d::renderer {

using geometry::Cross;
using geometry::Dot;
using math3d::S3D;
using math3d::SMatrix;

namespace {

constexpr float kFloatMax = 3.4028235e38f;
// Keeps the deepest caster of a sphere fit short of the 1.0 that BeginPass clears to, so texels no
// caster touched still read as farther away.
constexpr float kDepthScale = 0.9090909f;  // depths fill 0 to 1/1.1 of the range
constexpr int32_t kCasterAlphaReference = 192;
// Position, normal, tangent, two colours, three UV pairs, palette, weights: 88 bytes.
constexpr int kModelVertexElements[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// SideOf and FitFrustum test the result with IsZero, so they count on a zero-length input coming
// back as exact zeros.
S3D UnitOf(const S3D& v)
{
  S3D out;
  v.Normalize(out);
  return out;
}

bool IsZero(const S3D& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

SMatrix Product(const SMatrix& a, const SMatrix& b)
{
  SMatrix out;
  math3d::MatrixMultiply(out, a, b);
  return out;
}

S3D Transformed(const S3D& v, const SMatrix& m)
{
  S3D out;
  math3d::TransformCoord(v, m, out);
  return out;
}

// normalise(a x b); when a and b are parallel (a camera looking along the light) the
// cross product vanishes and the look-at would collapse to zeros, so an axis across b is
// taken instead.
S3D SideOf(const S3D& a, const S3D& b)
{
  S3D side = UnitOf(Cross(a, b));
  if (!IsZero(side)) return side;
  side = UnitOf(Cross(S3D{1.0f, 0.0f, 0.0f}, b));
  if (!IsZero(side)) return side;
  // Reached only when b lies along X, where the cross product with X vanishes too; Z is then
  // perpendicular to b.
  return UnitOf(Cross(S3D{0.0f, 0.0f, 1.0f}, b));
}

// The camera's clip-space corners (x, y) at depth a, then at depth b, in the space of
// `toSpace` (world to that space).
void FrustumCorners(const SMatrix& clipToWorld, const SMatrix& toSpace, float a, float b, S3D (&out)[8])
{
  // Entries 0 to 3 lie at depth a and 4 to 7 at depth b, in the same order around the rectangle: i
  // = 5 gives (1, 1, b).
  static constexpr float kXY[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
  const SMatrix m = Product(clipToWorld, toSpace);
  for (int i = 0; i < 8; ++i) out[i] = Transformed({kXY[i % 4][0], kXY[i % 4][1], i < 4 ? a : b}, m);
}

}  // namespace

// The eye enters only through the translation row, so two calls with the same direction and up
// share their axes; FitFrustum relies on this when it moves the origin. An up parallel to the view
// direction leaves no x axis, so callers must pass one that is not.
SMatrix MakeLookAtMatrix(const S3D& eye, const S3D& target, const S3D& up)
{
  const S3D z = UnitOf(geometry::Sub(target, eye));
  const S3D x = UnitOf(Cross(up, z));
  const S3D y = Cross(z, x);
  return SMatrix(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1);
}

// Divides the cofactors of the upper 3 x 3 by its determinant, then sends the negated translation
// through the result: a pure move by (5, 0, 0) inverts to (-5, 0, 0). A singular matrix gives k =
// 0, hence a zero 3 x 3 and a zero translation instead of infinities. The fourth column of the
// input is ignored, so a projection must not be passed.
SMatrix InverseAffine(const SMatrix& m)
{
  const float(&a)[4][4] = m.m;
  const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  const float k = det != 0.0f ? 1.0f / det : 0.0f;
  SMatrix r;
  r.m[0][0] = c00 * k;
  r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * k;
  r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * k;
  r.m[1][0] = c01 * k;
  r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * k;
  r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * k;
  r.m[2][0] = c02 * k;
  r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * k;
  r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * k;
  for (int j = 0; j < 3; ++j)
    r.m[3][j] = -(a[3][0] * r.m[0][j] + a[3][1] * r.m[1][j] + a[3][2] * r.m[2][j]);
  r.m[0][3] = r.m[1][3] = r.m[2][3] = 0.0f;
  r.m[3][3] = 1.0f;
  return r;
}

// Maps clip x from -1..1 to 0..1 and flips y, since texture rows run downwards. At width 1024, x =
// -1 lands on 0.5 / 1024, about 0.00049, the middle of the first texel. The offsets sit in the
// translation row, so they are multiplied by w and survive the perspective divide. Both sizes must
// be non-zero.
SMatrix ShadowTextureBias(int32_t width, int32_t height)
{
  return SMatrix(0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, 0.5f + 0.5f / static_cast<float>(width),
                 0.5f + 0.5f / static_cast<float>(height), 0, 1);
}

SShadowCamera ShadowCameraOf(const SSceneSettings& settings)
{
  SShadowCamera camera;
  camera.position = settings.camera.position;
  const SMatrix axes = settings.camera.GetAxes();
  camera.forward = {axes.m[2][0], axes.m[2][1], axes.m[2][2]};
  camera.view = settings.camera.GetViewMatrix();
  camera.projection = settings.projection;
  camera.lightDirection = settings.lightDirection;
  return camera;
}

float SplitBoundary(const SSceneSettings& settings, size_t index)
{
  const auto& bounds = settings.splitBounds;
  // Without this return, size() - 1 would wrap round for an empty list.
  if (bounds.empty()) return 0.0f;
  return bounds[std::min(index, bounds.size() - 1)];
}

// ---- CShadowMap ----

bool CShadowMap::Create(int32_t sizeLevel)
{
  Release();
  m_sizeLevel = sizeLevel;
  m_width = m_height = ShadowMapSide(sizeLevel);
  m_shadowTexture = m_graph.CreateRenderTexture();
  if (m_shadowTexture && !m_shadowTexture->Create(m_width, m_height, 1, kFormatRG16Float, 0)) {
    // Dropped here so that the test below covers both a missing texture and one that could not be
    // created.
    m_shadowTexture->Release();
    m_shadowTexture = nullptr;
  }
  if (!m_shadowTexture || !m_blur.Create(kShadowBlur, m_width, m_height, m_graph, m_owner))
    return m_owner.Report3DError("シャドウマップ用バッファの作成に失敗しました");
  // The shadow matrix takes up the new bias only at the next fit, so a map must be fitted after
  // Create before its matrix is read.
  m_textureBias = ShadowTextureBias(m_width, m_height);

  m_viewport = m_graph.CreateViewport();
  m_discVertices = m_graph.CreateVertexBuffer();
  m_discIndices = m_graph.CreateIndexBuffer();
  if (!m_viewport || !m_discVertices || !m_discIndices) return false;
  if (!m_discVertices->CreateDynamic(m_discSegments + 1, kModelVertexElements, 10, 0) ||
      !m_discIndices->CreateDynamic(3 * m_discSegments, false) || !WriteDisc())
    return false;

  if (!m_debugSprite.Create(m_graph, 0.0f, 0.0f, static_cast<float>(kShadowDebugSpriteSide),
                            static_cast<float>(kShadowDebugSpriteSide), 1))
    return m_owner.Report3DError("シャドウマップデバッグ用スプライト等の作成に失敗しました");
  // Set last: a failure above leaves the map marked as not created, and what was already made is
  // freed by the next Release, at the latest in the destructor.
  m_created = true;
  return true;
}

void CShadowMap::Release()
{
  // Must come first, because ending the pass still uses the shadow texture and the blur buffer
  // released below.
  if (m_inPass) EndPass();
  if (m_shadowTexture) m_shadowTexture->Release();
  m_shadowTexture = nullptr;
  m_blur.Release();
  if (m_viewport) m_viewport->Release();
  m_viewport = nullptr;
  if (m_discVertices) m_discVertices->Release();
  m_discVertices = nullptr;
  if (m_discIndices) m_discIndices->Release();
  m_discIndices = nullptr;
  m_debugSprite.Release();
  m_created = false;
}

// Builds a fan of unit radius in the XZ plane: n rim vertices, then the centre as vertex n. With
// 32 segments, i = 8 is turned by 90 degrees and lies at (1, 0, 0).
bool CShadowMap::WriteDisc()
{
  namespace mv = models::model_vertex;
  const int32_t n = m_discSegments;
  auto* vertices = static_cast<uint8_t*>(m_discVertices->Lock());
  if (!vertices) return false;
  // The zeroes also serve as the centre's position, which the loop leaves unwritten.
  std::memset(vertices, 0, static_cast<size_t>(n + 1) * mv::kSize);
  const uint32_t white[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  for (int32_t i = 0; i <= n; ++i) {
    uint8_t* at = vertices + static_cast<size_t>(i) * mv::kSize;
    if (i < n) {
      // The point (0, 0, 1) turned about Y by i x 360 / N degrees.
      const float theta = static_cast<float>(i) * 360.0f / static_cast<float>(n) * 0.017453292f;
      const float p[3] = {std::sin(theta), 0.0f, std::cos(theta)};
      std::memcpy(at + mv::kPosition, p, sizeof p);
    }
    std::memcpy(at + mv::kColour, white, sizeof white);
  }
  if (!m_discVertices->Unlock()) return false;

  auto* indices = static_cast<uint16_t*>(m_discIndices->Lock());
  if (!indices) return false;
  for (int32_t i = 0; i < n; ++i) {
    indices[3 * i] = static_cast<uint16_t>(i);
    // The last triangle wraps back to the first rim vertex: for n = 32 it is (31, 0, 32).
    indices[3 * i + 1] = static_cast<uint16_t>(i + 1 < n ? i + 1 : 0);
    indices[3 * i + 2] = static_cast<uint16_t>(n);
  }
  return m_discIndices->Unlock();
}

bool CShadowMap::RefreshSprites()
{
  if (!m_debugSprite.Refresh(m_graph, m_device)) return false;
  // WriteDisc fills both buffers, so the loss of either one rewrites the pair. Before Create there
  // are no buffers and the disc is skipped.
  if (m_discVertices && m_discIndices &&
      (!m_device.HasContents(*m_discVertices) || !m_discIndices->IsFilled()) && !WriteDisc())
    return false;
  return m_blur.RefreshSprite(m_graph, m_device);
}

// Only stores the values; the fitted matrices stay as they are until the next fit. The light
// direction is normalised here because both fits step along it and build axes from it as a unit
// vector.
void CShadowMap::SetCamera(const SShadowCamera& camera, int32_t splitValue1, float nearOffset)
{
  m_cameraPosition = camera.position;
  m_cameraForward = camera.forward;
  m_cameraView = camera.view;
  m_cameraProjection = camera.projection;
  m_lightDirection = UnitOf(camera.lightDirection);
  m_splitValue1 = splitValue1;
  m_nearOffset = nearOffset;
}

// Has to run after each change of the light view or projection; both fits end with it.
void CShadowMap::UpdateShadowMatrix()
{
  m_shadowMatrix = Product(Product(m_lightView, m_lightProjection), m_textureBias);
}

// Orthographic fit: the enclosing sphere sets the width and height, while the depth range comes
// from the casters' own extents along the light, which can be tighter than the sphere.
void CShadowMap::FitSphere(const models::CSphereVolumeList& casters)
{
  const S3D& l = m_lightDirection;
  const S3D side = SideOf(UnitOf(m_cameraForward), l);
  const S3D up = UnitOf(Cross(l, side));
  const models::CSphereVolume bound = casters.GetEnclosingSphere();
  // Leaves a 3 percent margin: a radius of 10 gives w = 10.3, so the sphere's edge lands at 0.97
  // instead of on the map's border.
  float w = 1.03f * bound.radius;
  // Written as a negation so that a NaN radius takes the fallback as well as a zero one.
  if (!(w > 0.0f)) w = 0.1f;
  const S3D centre{bound.x, bound.y, bound.z};
  const SMatrix view = MakeLookAtMatrix({centre.x - l.x * w, centre.y - l.y * w, centre.z - l.z * w}, centre, up);

  float farZ = -kFloatMax, nearZ = kFloatMax;
  for (const models::CSphereVolume& s : casters.All()) {
    const float z = Transformed({s.x, s.y, s.z}, view).z;
    farZ = std::max(farZ, z + s.radius);
    nearZ = std::min(nearZ, z - s.radius);
  }
  // No casters, or casters of no depth (one point): the fitted sphere's own depth, so
  // that the scale stays finite.
  if (casters.All().empty()) nearZ = farZ = 0.0f;
  const float range = farZ - nearZ > 0.0f ? farZ - nearZ : 2.0f * w;
  // Moves the nearest caster to depth 0 and scales x and y to -1..1. With nearZ = 2 and farZ = 12,
  // a point at z = 12 gets 10 x 0.909 / 10 = 0.909. The scaling is already in the view, so the
  // projection stays the identity and depth stays linear.
  m_lightView = Product(Product(view, geometry::MakeTranslateMatrix(0.0f, 0.0f, -nearZ)),
                        geometry::MakeScaleMatrix(1.0f / w, 1.0f / w, kDepthScale / range));
  m_lightProjection = SMatrix();
  UpdateShadowMatrix();
}

// Perspective fit whose projection runs along light-space y, not along the light. Since y follows
// the camera's forward direction, the part of the slice near the camera gets more texels than the
// far part.
void CShadowMap::FitFrustum(float nearBoundary, float farBoundary)
{
  const S3D& l = m_lightDirection;
  const S3D f = UnitOf(m_cameraForward);
  // This double product is the part of the camera's forward perpendicular to the light. It
  // vanishes when the two are parallel, and SideOf then supplies another axis.
  S3D up = UnitOf(Cross(l, Cross(f, l)));
  if (IsZero(up)) up = UnitOf(Cross(l, SideOf(f, l)));
  const S3D& p = m_cameraPosition;
  const SMatrix v0 = MakeLookAtMatrix(p, {p.x + l.x, p.y + l.y, p.z + l.z}, up);

  SMatrix inverseProjection, inverseView;
  m_cameraProjection.matrix.Inverse(inverseProjection);
  m_cameraView.Inverse(inverseView);
  // Undoes the projection first and the view second, the reverse of the order in which they apply.
  const SMatrix clipToWorld = Product(inverseProjection, inverseView);

  S3D corners[8];
  FrustumCorners(clipToWorld, v0, nearBoundary, farBoundary, corners);
  S3D lo = corners[0], hi = corners[0];
  for (const S3D& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
  }
  const float n = m_nearOffset;
  const float d = (hi.y - lo.y) + n;
  // Centres the slice in x and z and steps n back from its lowest y, so that seen from v1 the
  // slice spans y = n to y = d. The point is found in v0's space and returned to world space for
  // the second look-at.
  const S3D origin = Transformed({(lo.x + hi.x) * 0.5f, lo.y - n, (lo.z + hi.z) * 0.5f}, InverseAffine(v0));
  const SMatrix v1 = MakeLookAtMatrix(origin, {origin.x + l.x, origin.y + l.y, origin.z + l.z}, up);

  // Measured again from the new origin, because the ratios below depend on where the projection
  // starts.
  FrustumCorners(clipToWorld, v1, nearBoundary, farBoundary, corners);
  float m = 0.0f, k = 0.0f;
  for (const S3D& c : corners) {
    // A corner on the projection's plane has no direction through it.
    if (c.y == 0.0f) continue;
    // After the divide by y, the largest |x / y| and |z / y| are the half extents that 1 / m and 1
    // / k scale to 1.
    m = std::max(m, std::fabs(c.x / c.y));
    k = std::max(k, std::fabs(c.z / c.y));
  }
  // Degenerate slices give zero terms, never a division by zero.
  const float depthTerm = d - n != 0.0f ? d / (d - n) : 0.0f;
  // Row 1 copies y into w, and y becomes depthTerm x (1 - n / y). With n = 1 and d = 10 the term
  // is 10 / 9, so y = 1 gives 0 and y = 10 gives 1.
  const SMatrix perspective(m != 0.0f ? 1.0f / m : 0.0f, 0, 0, 0, 0, depthTerm, 0, 1, 0, 0,
                            k != 0.0f ? 1.0f / k : 0.0f, 0, 0, -n * depthTerm, 0, 0);
  // Brings the ranges to clip space: y from 0..1 to -1..1, and z, the depth along the light, from
  // -1..1 to 0..1.
  const SMatrix remap(1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0.5f, 0, 0, -1, 0.5f, 1);
  m_lightView = v1;
  m_lightProjection = Product(perspective, remap);
  UpdateShadowMatrix();
}

bool CShadowMap::BeginPass()
{
  if (!m_shadowTexture || m_inPass) return false;
  if (!m_shadowTexture->BeginDraw()) return false;
  // Set before the clear, so EndPass still accepts the call and ends the draw if the clear fails.
  m_inPass = true;
  if (!m_device.ClearTargetAndDepth(0xFFFFFFFFu, 1.0f)) return false;
  m_graph.SetDepthEnable(true);
  m_graph.SetDepthWrite(true);
  return true;
}

bool CShadowMap::EndPass()
{
  if (!m_inPass) return false;
  const bool ended = m_shadowTexture->EndDraw();
  // Cleared even when EndDraw fails, so that a later BeginPass is not refused; the blur runs only
  // on a map that ended properly.
  m_inPass = false;
  return ended && m_blur.Apply(m_graph, m_device, *m_shadowTexture, m_width, m_height);
}

bool CShadowMap::SetupCasterShader(const SMatrix& world, bool skinned, const IMatrixList* matrices,
                                   const IMatrixIndexList* indices, const CDrawParam* draw)
{
  CRenderParam render;
  render.viewMatrix = m_lightView;
  render.projectionMatrix = m_lightProjection;
  // Works on a copy, so the caller's parameters keep their own world matrix and skinning data.
  CDrawParam param = draw ? *draw : CDrawParam();
  param.skinning = skinned;
  param.world = world;
  param.matrixList = matrices;
  param.matrixIndexList = indices;
  CShaderParam shader;
  shader.BuildShadowCaster(skinned);
  if (param.texture) {
    // The alpha test is set on both branches because the state would otherwise carry over from the
    // previous caster.
    if (!m_device.SetAlphaTest(1, kCasterAlphaReference)) return false;
    if (!param.texture->Bind(0, 0, 0, param.samplers[CDrawParam::kTextureSampler] ? 1 : 0)) return false;
  } else if (!m_device.SetAlphaTest(0, 0)) {
    return false;
  }
  return m_graph.Set3DShader(&render, &param, &shader);
}

bool CShadowMap::DrawRoundShadow(const SMatrix& world)
{
  if (!m_discVertices || !m_discIndices) return false;
  const bool drawn = SetupCasterShader(world, false, nullptr, nullptr, nullptr) && m_discVertices->Bind() &&
                     m_discIndices->Bind() &&
                     m_discVertices->DrawIndexedTriangles(0, 0, m_discVertices->GetVertexCount(), 0, m_discSegments);
  // Runs after a failed draw too, so neither the caster shader nor its alpha state leaks into
  // later draws.
  m_graph.ResetCurrentShader();
  m_device.SetAlphaTest(0, 0);
  return drawn;
}

bool CShadowMap::DrawDebugSprite()
{
  if (!m_shadowTexture) return false;
  m_graph.SetDepthEnable(false);
  m_graph.SetDepthWrite(false);
  const bool drawn = m_shadowTexture->Bind(0, 0, 0, 1) &&
                     m_device.SetTransformedSpriteColour(true, false, false, false, 0xFFFFFFFFu) &&
                     m_debugSprite.Draw();
  // Done even when drawing failed, so that stage 0 does not still hold the map when the next pass
  // renders into it.
  m_device.UnbindStage(0);
  return drawn;
}

// ---- CSplitShadowMap ----

bool CSplitShadowMap::Create(int32_t sizeLevel)
{
  // The old map is released before the new one is made, so a failure leaves no map, though
  // m_sizeLevel keeps its former value.
  m_maps.clear();
  auto map = std::make_unique<CShadowMap>(m_graph, m_device, m_owner);
  if (!map->Create(sizeLevel)) return false;
  m_maps.push_back(std::move(map));
  m_sizeLevel = sizeLevel;
  return true;
}

bool CSplitShadowMap::RefreshSprites()
{
  for (auto& map : m_maps)
    if (!map->RefreshSprites()) return false;
  return true;
}

void CSplitShadowMap::SetSplitValues(int32_t value1, int32_t value2)
{
  m_splitValue1 = value1;
  // Reinterprets the bits and does not convert the number: 0x3F800000 becomes 1.0, while an
  // integer 1 would become a tiny denormal.
  m_splitValue2 = std::bit_cast<float>(value2);
}

bool CSplitShadowMap::SetupSplit(int32_t index, int32_t method, const models::CSphereVolumeList& casters,
                                 float nearBoundary, float farBoundary)
{
  CShadowMap* map = index >= 0 ? GetMap(static_cast<size_t>(index)) : nullptr;
  if (!map) return false;
  map->SetCamera(m_camera, m_splitValue1, m_splitValue2);
  switch (method) {
  case 0: map->FitSphere(casters); return true;
  case 1: map->FitFrustum(nearBoundary, farBoundary); return true;
  default: return false;
  }
}

bool CSplitShadowMap::BeginSplit(int32_t index)
{
  CShadowMap* map = index >= 0 ? GetMap(static_cast<size_t>(index)) : nullptr;
  if (!map) return false;
  // Repeats the copy made by SetupSplit; the fit is kept because SetCamera does not touch the
  // matrices.
  map->SetCamera(m_camera, m_splitValue1, m_splitValue2);
  return map->BeginPass();
}

bool CSplitShadowMap::EndSplit(int32_t index)
{
  CShadowMap* map = index >= 0 ? GetMap(static_cast<size_t>(index)) : nullptr;
  return map && map->EndPass();
}

bool CSplitShadowMap::Build(const SSceneSettings& settings, const models::CSphereVolumeList& casters,
                            const std::function<bool(CShadowMap& map)>& drawCasters)
{
  if (m_maps.empty()) return false;
  SetCamera(ShadowCameraOf(settings));
  // A list shorter than the number of maps supplies 0 for the missing entries.
  const auto value = [](const std::vector<int32_t>& list, size_t i) { return i < list.size() ? list[i] : 0; };
  for (size_t i = 0; i < m_maps.size(); ++i) {
    const auto index = static_cast<int32_t>(i);
    SetSplitValues(value(settings.splitValues1, i), value(settings.splitValues2, i));
    if (!SetupSplit(index, settings.shadowFitting, casters, SplitBoundary(settings, i),
                    SplitBoundary(settings, i + 1)))
      return false;
    if (!BeginSplit(index)) return false;
    const bool drawn = drawCasters(*m_maps[i]);
    // EndSplit stands first so that the pass is closed even when the callback reports failure.
    if (!EndSplit(index) || !drawn) return false;
  }
  return true;
}

SMatrix CSplitShadowMap::GetShadowMatrix() const
{
  return m_maps.empty() ? SMatrix() : m_maps[0]->GetShadowMatrix();
}

}  // namespace engine3d::renderer
