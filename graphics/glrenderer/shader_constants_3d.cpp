/*
 * Computes the values the 3D and filter shaders read and writes them into register images in
 * memory; sending those to the device is left to the caller. The shadow and renderer fillers
 * combine frame, draw and shader parameters into matrices, colours and light terms, and both use
 * WriteBonePalette for skinned draws. The filter fillers depend only on their arguments. Fillers
 * write just their own registers, so an image that is kept between draws has to be zeroed where
 * old values must not show.
 */
#include "graphics/glrenderer/shader_constants_3d.h"

#include <algorithm>
#include <cmath>

namespace glrenderer {
namespace {

using math3d::SMatrix;
using namespace constants3d;

// Vectors are rows here, so `a` acts first: world, then view, then projection.
SMatrix Product(const SMatrix& a, const SMatrix& b)
{
  SMatrix out;
  math3d::MatrixMultiply(out, a, b);
  return out;
}

// A missing matrix is replaced by a default-built one in a function static, so the reference stays
// valid after the call.
const SMatrix& OrIdentity(const SMatrix* m)
{
  static const SMatrix identity;
  return m ? *m : identity;
}

// Zero gives 0 and not infinity, so an unset parameter cannot spread infinities into the shader.
float Reciprocal(float v) { return v != 0.0f ? 1.0f / v : 0.0f; }

// A zero vector is written as zero, which avoids dividing by zero. With sign -1 the vector is also
// turned round: (0, -2, 0) becomes (0, 1, 0).
void SetNormalized(CConstantImage* image, int reg, float x, float y, float z, float sign)
{
  const float length = std::sqrt(x * x + y * y + z * z);
  if (length != 0.0f) x /= length, y /= length, z /= length;
  image->Set(reg, sign * x, sign * y, sign * z, 0.0f);
}

}  // namespace

void CConstantImage::ZeroFrom(int reg)
{
  // Clamped at both ends: a negative register clears the whole image, one past the end clears
  // nothing.
  const size_t first = std::min(m_floats.size(), size_t(std::max(reg, 0)) * 4);
  std::fill(m_floats.begin() + std::ptrdiff_t(first), m_floats.end(), 0.0f);
}

void CConstantImage::Set(int reg, float x, float y, float z, float w)
{
  // Registers outside the image are dropped silently, so a matrix that starts near the end keeps
  // only the columns that fit.
  if (reg < 0 || reg >= GetRegisterCount()) return;
  float* p = &m_floats[size_t(reg) * 4];
  p[0] = x, p[1] = y, p[2] = z, p[3] = w;
}

void CConstantImage::SetTransposed(int reg, const SMatrix& m)
{
  for (int c = 0; c < 4; ++c) Set(reg + c, m.m[0][c], m.m[1][c], m.m[2][c], m.m[3][c]);
}

// Palette position i takes registers firstRegister + 2i and the next one, whichever skeleton bone
// it names. A draw lacking either list succeeds with nothing written.
bool WriteBonePalette(const IDrawParam& draw, CConstantImage* image, int firstRegister)
{
  const IMatrixList* bones = draw.GetMatrixList();
  const IMatrixIndexList* palette = draw.GetMatrixIndexList();
  if (!bones || !palette) return true;
  const int count = palette->GetCount();
  // The buffer ends where the palette's room ends; a longer palette cannot be drawn.
  if (count > kMaxBones || firstRegister + 2 * count > image->GetRegisterCount()) return false;
  const int boneCount = bones->GetCount();
  for (int i = 0; i < count; ++i) {
    const int index = palette->GetIndex(i);
    const SMatrix* bone = index >= 0 && index < boneCount ? bones->GetMatrix(index) : nullptr;
    if (!bone) return false;
    float made[8];
    // An entry the list already holds is used as it is; otherwise it is worked out from the matrix
    // into the local array, which Set copies before the array goes away.
    const float* entry = bones->GetPaletteEntry(index);
    if (!entry) {
      BonePaletteEntry(*bone, made);
      entry = made;
    }
    image->Set(firstRegister + 2 * i, entry[0], entry[1], entry[2], entry[3]);
    image->Set(firstRegister + 2 * i + 1, entry[4], entry[5], entry[6], entry[7]);
  }
  return true;
}

bool FillShadowConstants(const IRenderParam& render, const IDrawParam& draw, const IShaderParam& shader,
                         float alphaTestReference, CConstantImage* vertex, CConstantImage* pixel)
{
  const SMatrix wvp = Product(Product(OrIdentity(draw.GetWorldMatrix()), OrIdentity(render.GetViewMatrix())),
                              OrIdentity(render.GetProjectionMatrix()));
  vertex->SetTransposed(0, wvp);
  if (shader.GetVertexOperation() && !WriteBonePalette(draw, vertex, kShadowPaletteRegister)) return false;
  pixel->Set(0, alphaTestReference);
  return true;
}

// Fills the vertex image first, so a refused palette returns before any pixel register is set, and
// a missing shadow parameter before anything is written. Without shadow mode, registers 12..15 get
// a default-built matrix.
bool FillRendererConstants(const IRenderParam& r, const IDrawParam& d, const IShaderParam& s, float alphaTestReference,
                           float specularPower, CConstantImage* vs, CConstantImage* ps)
{
  const SMatrix& world = OrIdentity(d.GetWorldMatrix());
  const SMatrix wv = Product(world, OrIdentity(r.GetViewMatrix()));
  const SMatrix wvp = Product(wv, OrIdentity(r.GetProjectionMatrix()));
  SMatrix wl;
  if (s.GetShadowMode()) {
    const IRenderShadowParam* shadow = r.GetShadowParam();
    if (!shadow) return false;
    wl = Product(world, OrIdentity(shadow->GetMatrix()));
  }
  auto v = [&](int index) { return r.GetLightValue(index); };

  vs->SetTransposed(0, world);
  vs->SetTransposed(4, wv);
  vs->SetTransposed(8, wvp);
  vs->SetTransposed(12, wl);
  if (s.GetEdge())
    vs->Set(16, r.GetRenderValue10(), r.GetRenderValue11(), r.GetRenderValue12(), d.GetAlpha());
  else
    vs->Set(16, d.GetMulColorR(), d.GetMulColorG(), d.GetMulColorB(), d.GetAlpha());
  vs->Set(17, d.GetAddColorR(), d.GetAddColorG(), d.GetAddColorB(), d.GetAddColorA());
  vs->Set(18, r.GetCameraX(), r.GetCameraY(), r.GetCameraY(), 0.0f);
  vs->Set(19, v(27), v(28), v(29));
  vs->Set(20, v(30), v(31), v(32));
  vs->Set(21, v(20), v(21), v(22), Reciprocal(v(23)));
  SetNormalized(vs, 22, v(24), v(25), v(26), 1.0f);
  // Register 23 works out in advance the terms that depend on light value 22: at 0.5, y is -1, z
  // is 1.25 and w is scaled by 0.25.
  const float oneMinus = 1.0f - v(22);
  vs->Set(23, v(20) * 0.5890486f, -2.0f * v(22), 1.0f + v(22) * v(22), v(21) * 0.7853982f * oneMinus * oneMinus);
  vs->Set(24, Reciprocal(v(20) + v(21)), -(v(20) + v(21)));
  vs->Set(25, d.GetUVScrollU(), d.GetUVScrollV());
  const float zw = float(r.GetZMapWidth()), zh = float(r.GetZMapHeight());
  // Maps clip space to texture space with y flipped and half a texel added. For a width of 1024,
  // hx is 0.50048828, so x = -1 lands on 0.00048828, the centre of the first texel. A zero size
  // leaves out the half texel.
  const float hx = zw != 0.0f ? 0.5f / zw + 0.5f : 0.5f;
  const float hy = zh != 0.0f ? 0.5f / zh + 0.5f : 0.5f;
  const SMatrix toTexture(0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, hx, hy, 0, 1);
  vs->SetTransposed(26, Product(wvp, toTexture));
  vs->Set(30, r.GetRenderValue8(), r.GetFar(), r.GetRenderValue9());
  // Unlike the shadow pass the renderer never compared bone indexes; a bad one now fails
  // the draw instead of reading past the skeleton.
  if (s.GetVertexOperation() && !WriteBonePalette(d, vs, kRendererPaletteRegister)) return false;

  SetNormalized(ps, 0, v(8), v(9), v(10), -1.0f);
  ps->Set(1, v(11), v(12), v(13));
  ps->Set(2, v(14), v(15), v(16));
  ps->Set(3, v(17), v(18), v(19));
  ps->Set(4, v(0), v(1), v(2), v(3));
  // Light value 5 scales both 6 and 7, so their ratio in w is taken unscaled. Values 3..7 of 2,
  // 0.5, 0.1, 3, 4 give (1, 0.3, 0.4, 0.75).
  ps->Set(5, v(4) * v(3), v(6) * v(5), v(7) * v(5), v(7) != 0.0f ? v(6) / v(7) : 0.0f);
  ps->Set(6, r.GetCameraX(), r.GetCameraY(), r.GetCameraZ(), r.GetFar());
  ps->Set(7, d.GetTextureParam1(), d.GetTextureParam2(), d.GetSecondTextureParam1(), d.GetSecondTextureParam2());
  ps->Set(8, d.GetParallax1(), d.GetParallax2(), d.GetShaderValue(), alphaTestReference);
  ps->Set(9, r.GetRenderValue0());
  // specularPower must not be 0, as it divides directly here.
  ps->Set(10, d.GetSpecularR(), d.GetSpecularG(), d.GetSpecularB(), d.GetSpecularStrength() / specularPower);
  ps->Set(11, r.GetSoftFogEdgeValue(), Reciprocal(r.GetSoftFogEdgeValue()));
  return true;
}

void FillFilterVertexConstants(float width, float height, CConstantImage* vertex)
{
  // At 800 x 600, pixel (0, 0) goes to (-1, 1) and (800, 600) to (1, -1). Both sizes must be
  // nonzero.
  vertex->Set(0, 2.0f / width, -2.0f / height, -1.0f, 1.0f);
}

void FillBlurConstants(bool wide, int n, bool horizontal, int width, int height, CConstantImage* pixel)
{
  const int size = horizontal ? width : height;
  if (n < 1 || size < 1) return;
  const float texel = 1.0f / float(size);
  auto tap = [&](int i, float offset, float weight) {
    if (horizontal)
      pixel->Set(i, offset * texel, 0.0f, weight);
    else
      pixel->Set(i, 0.0f, offset * texel, weight);
  };
  const int limit = pixel->GetRegisterCount();
  if (n > limit) n = limit;
  if (!wide) {
    // Taps sit one texel apart around the middle: n = 5 gives offsets -2 to 2.
    for (int i = 0; i < n; ++i) tap(i, float(i - n / 2), 0.0f);
    return;
  }
  // Outer taps lie midway between two texels, so one linear fetch averages a pair and counts
  // twice. For n = 5 the offsets are -3.5, -1.5, 0, 1.5, 3.5 with weights 2, 2, 1, 2, 2, which
  // covers nine texels.
  const float o0 = 0.5f - float((2 * n - 1) / 2);
  const float o1 = o0 + float(2 * (n / 2) + 1);
  for (int i = 0; i < n / 2; ++i) tap(i, o0 + float(2 * i), 2.0f);
  tap(n / 2, 0.0f, 1.0f);
  for (int i = n / 2 + 1; i < n; ++i) tap(i, o1 + float(2 * (i - n / 2 - 1)), 2.0f);
}

void FillDepthOfFieldConstants(float p1, float p2, float p3, float p4, float width, CConstantImage* pixel)
{
  const float lens = p2 * p3;
  // A zero product of p2 and p3 gives 0 instead of a division by zero.
  const float v = lens != 0.0f ? p4 * p4 / lens * width * 27.777777f : 0.0f;
  pixel->Set(0, p1, p2, v, 0.0f);
}

void FillSSAOConstants(float fieldOfView, int a, int b, float s1, float s2, float s3, float turns, float inner,
                       float outer, float nearZ, float farZ, CConstantImage* pixel)
{
  // Half the angle, turned from degrees to radians: 90 gives a tangent of 1.
  const float tf = std::tan(fieldOfView * 0.5f * 0.017453292f);
  pixel->Set(0, s3, farZ != nearZ ? 1.0f / (farZ - nearZ) : 0.0f, farZ, 0.0f);
  pixel->Set(1, s1, s2);
  const float ab = float(b) * tf;
  // The last two components undo the first two: with tf = 1, a = 4 and b = 2 the register holds
  // (1, 0.5, 1, 2).
  pixel->Set(2, tf, a != 0 ? ab / float(a) : 0.0f, Reciprocal(tf), ab != 0.0f ? float(a) / ab : 0.0f);
  // Lays 24 points on a spiral in registers 3..26, starting at (0, inner). Two turns make steps of
  // 30 degrees; the last radius stops 1/24 of the range short of outer.
  for (int i = 0; i < 24; ++i) {
    const float radius = inner + (outer - inner) * float(i) / 24.0f;
    const float angle = 2.0f * 3.1415927f * turns * float(i) / 24.0f;
    pixel->Set(3 + i, radius * std::sin(angle), radius * std::cos(angle));
  }
}

void FillBicubicConstants(int sourceWidth, int sourceHeight, CConstantImage* pixel)
{
  pixel->Set(0, float(sourceWidth), float(sourceHeight));
  // Register 1 is left alone. The 4 x 4 offsets fill 2..17 row by row, from (-1, -1) to (2, 2)
  // texels, with the zero offset in register 7.
  int reg = 2;
  for (int i = -1; i <= 2; ++i)
    for (int j = -1; j <= 2; ++j) pixel->Set(reg++, float(j) / float(sourceWidth), float(i) / float(sourceHeight));
}

}  // namespace glrenderer
