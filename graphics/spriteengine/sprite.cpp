/*
 * Turns a sprite's corners, colours and surface into what a draw needs. SetDrawParams stores the
 * corners and works out their screen terms, which also place an alpha clipper. PrepareTexture must
 * come before drawing, because WriteQuad, SetupShader and the draw-state tests all turn away a
 * sprite without a texture. WriteQuad then supplies the vertices, and SetupShader binds the
 * textures and selects the shader.
 */
#include "graphics/spriteengine/sprite.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "foundation/common/sjis.h"
#include "foundation/format/format.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/spriteengine/texture_slots.h"
#include "services/usernotice/message_boxes.h"

namespace spriteengine {
namespace {

// Replaces a held reference. AddRef comes before Release, so passing the object already in the
// slot cannot destroy it; null empties the slot.
template <class T>
void Hold(T*& slot, T* value)
{
  if (value) value->AddRef();
  if (slot) slot->Release();
  slot = value;
}

template <class T>
void Drop(T*& slot)
{
  if (slot) slot->Release();
  slot = nullptr;
}

// Packs r, g, b, a into alpha, red, green, blue from the top byte down: {255, 128, 0, 64} gives
// 0x40FF8000. Only the low 8 bits of each value count, so 256 becomes 0 and is not clamped to 255.
uint32_t PackColor(const std::array<int, 4>& rgba)
{
  auto byte = [](int v) { return static_cast<uint32_t>(v) & 0xFF; };
  return byte(rgba[3]) << 24 | byte(rgba[0]) << 16 | byte(rgba[1]) << 8 | byte(rgba[2]);
}

// A surface the texture cannot take is reported here, once per surface object.
bool CheckTextureSize(ISurface* surface)
{
  // A side of exactly 2048 passes. The width is tested first, so a surface too large both ways is
  // reported for its width.
  const char* problem = nullptr;
  if (!surface)
    problem = "テクスチャが存在しませんでした。";
  else if (surface->GetWidth() > kMaxTextureSize)
    problem = "テクスチャの幅が2048pxを超えています。";
  else if (surface->GetHeight() > kMaxTextureSize)
    problem = "テクスチャの高さが2048pxを超えています。";
  if (!problem) return true;
  usernotice::ShowMessageBoxOk(common::SJIS(problem));
  return false;
}

}  // namespace

// Running the default corners through SetDrawParams gives the screen terms and inverse w matching
// values from the start, as MoveCorners relies on them.
CSprite::CSprite() : m_identity(this) { SetDrawParams(m_corners, m_viewWidth, m_viewHeight); }

CSprite::~CSprite()
{
  Drop(m_plugin);
  Drop(m_surface);
  Drop(m_clipper);
  Drop(m_textureSource);
  Drop(m_texture);
}

void CSprite::SetSurface(ISurface* surface)
{
  // The same surface object keeps its texture: the texture source would otherwise match
  // and leave the sprite without a texture until another surface came.
  if (surface == m_surface) return;
  Hold(m_surface, surface);
  m_width = surface ? surface->GetWidth() : 0;
  m_height = surface ? surface->GetHeight() : 0;
  ReleaseTexture();
}

namespace {

// Four floats side by side: the four corners of a quad, one a lane.
using Corners4 = float __attribute__((vector_size(16)));
using Mask4 = int32_t __attribute__((vector_size(16)));

Corners4 LoadLanes(const float* v)
{
  Corners4 r;
  std::memcpy(&r, v, sizeof r);
  return r;
}

// Rows to columns: four corners' x, y, z and w lanes become each corner's x, y, z, w, and
// back.
void Transpose(Corners4& a, Corners4& b, Corners4& c, Corners4& d)
{
  // Indices 0 to 3 pick from the first vector and 4 to 7 from the second. With x, y, z, w lanes
  // going in, ab01 is x0 y0 x1 y1 and cd01 is z0 w0 z1 w1, so a ends as x0 y0 z0 w0, which is
  // corner 0.
  const Corners4 ab01 = __builtin_shufflevector(a, b, 0, 4, 1, 5), cd01 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
  const Corners4 ab23 = __builtin_shufflevector(a, b, 2, 6, 3, 7), cd23 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
  a = __builtin_shufflevector(ab01, cd01, 0, 1, 4, 5);
  b = __builtin_shufflevector(ab01, cd01, 2, 3, 6, 7);
  c = __builtin_shufflevector(ab23, cd23, 0, 1, 4, 5);
  d = __builtin_shufflevector(ab23, cd23, 2, 3, 6, 7);
}

// The copies below move x to w, u with v, and a whole ScreenTerm as single blocks, so these fields
// must stay adjacent and in this order.
static_assert(offsetof(SpriteCorner, y) == 4 && offsetof(SpriteCorner, z) == 8 && offsetof(SpriteCorner, w) == 12 &&
              offsetof(SpriteCorner, v) == offsetof(SpriteCorner, u) + 4 && sizeof(ScreenTerm) == 16);

}  // namespace

void CSprite::SetDrawParams(const std::array<SpriteCorner, 4>& corners, int viewWidth, int viewHeight)
{
  SpriteCornerLanes lanes;
  // Each load takes one whole corner; the names x, y, z and w become true only after Transpose.
  Corners4 x = LoadLanes(&corners[0].x), y = LoadLanes(&corners[1].x), z = LoadLanes(&corners[2].x),
           w = LoadLanes(&corners[3].x);
  Transpose(x, y, z, w);
  std::memcpy(lanes.x, &x, sizeof x);
  std::memcpy(lanes.y, &y, sizeof y);
  std::memcpy(lanes.z, &z, sizeof z);
  std::memcpy(lanes.w, &w, sizeof w);
  for (size_t i = 0; i < corners.size(); ++i) {
    lanes.u[i] = corners[i].u;
    lanes.v[i] = corners[i].v;
  }
  SetDrawParams(lanes, viewWidth, viewHeight);
}

void CSprite::SetDrawParams(const SpriteCornerLanes& c, int viewWidth, int viewHeight)
{
  m_viewWidth = viewWidth;
  m_viewHeight = viewHeight;
  const float halfW = static_cast<float>(viewWidth) / 2.0f;
  const float halfH = static_cast<float>(viewHeight) / 2.0f;
  // Kept with the inverse w for MoveCorners, which works out new screen terms without dividing
  // again.
  m_halfViewWidth = halfW;
  m_negativeHalfViewHeight = -halfH;
  // Per corner: 1 / w (1 at a w of 0), then the terms, the four corners side by side. A w
  // of 0 is divided into 1 as a w of 1, which gives that 1 without a branch.
  Corners4 x = LoadLanes(c.x), y = LoadLanes(c.y), z = LoadLanes(c.z), w = LoadLanes(c.w);
  const Corners4 one = {1.0f, 1.0f, 1.0f, 1.0f};
  const Mask4 atZero = w == Corners4{0.0f, 0.0f, 0.0f, 0.0f};
  // The comparison sets all bits of a lane whose w is 0, so that lane takes the bits of 1 and the
  // others keep w: {2, 0, 1, 4} gives divisors {2, 1, 1, 4}.
  const Corners4 divisor = (Corners4)(((Mask4)one & atZero) | ((Mask4)w & ~atZero));
  const Corners4 inverse = one / divisor;
  // For a view of 800 x 600, a corner with x 1, y -0.5 and w 2 gives px 0.5 * 400 = 200 and py
  // -300 * -0.25 = 75. pw keeps the given w, even when it is 0.
  Corners4 px = x * inverse * halfW, py = -halfH * (y * inverse), pz = z * inverse, pw = w;
  Transpose(x, y, z, w);
  Transpose(px, py, pz, pw);
  // After the transposes each vector is one corner: x is corner 0, y corner 1, and so on.
  const Corners4 corners[4] = {x, y, z, w}, terms[4] = {px, py, pz, pw};
  const Corners4 u = LoadLanes(c.u), v = LoadLanes(c.v);
  const Corners4 uvPairs[2] = {__builtin_shufflevector(u, v, 0, 4, 1, 5), __builtin_shufflevector(u, v, 2, 6, 3, 7)};
  float uv[8];
  std::memcpy(uv, uvPairs, sizeof uv);
  for (size_t i = 0; i < 4; ++i) {
    std::memcpy(&m_corners[i].x, &corners[i], sizeof corners[i]);
    std::memcpy(&m_corners[i].u, &uv[2 * i], 2 * sizeof(float));
    std::memcpy(&m_screen[i].px, &terms[i], sizeof terms[i]);
  }
  std::memcpy(m_inverseW.data(), &inverse, sizeof inverse);
}

void CSprite::SetAlphaClipper(CSprite* clipper) { Hold(m_clipper, clipper); }

void CSprite::Set3DLayerPlugin(IDrawD3DPlugin* plugin) { Hold(m_plugin, plugin); }

void CSprite::SetTextureSource(ISurface* surface) { Hold(m_textureSource, surface); }

void CSprite::ReleaseTexture() { Drop(m_texture); }

bool CSprite::BuildPlugin()
{
  if (!m_plugin || m_plugin->Build()) return true;
  usernotice::ShowMessageBox(common::SJIS("Direct3Dプラグインのビルドに失敗しました"));
  return false;
}

bool CSprite::PrepareTexture(glrenderer::CGraphEngine* g)
{
  if (!g) return false;
  // With no surface there are no pixels to reload, so a leftover mark must not defeat the early
  // return below.
  if (!m_surface) m_surfaceChanged = false;
  // The mipmap setting is compared only when a texture exists; otherwise a refused surface would
  // be checked and reported again every frame.
  if (m_textureSource == m_surface && !m_surfaceChanged && (!m_texture || m_textureMipmap == m_mipmap)) return true;
  const bool reload = std::exchange(m_surfaceChanged, false);
  // Recorded before the size check and the creation, so a surface that fails either is not tried
  // again until it is marked changed or another one is set.
  SetTextureSource(m_surface);
  ReleaseTexture();
  if (!CheckTextureSize(m_surface)) {
    usernotice::ShowMessageBoxOk(
        Format(common::SJIS("テクスチャを作成しません。正しいデータを使用してください。【Ｚ値：%d】"), m_z));
    return true;
  }
  m_texture = g->GetCachedTexture(m_surface, m_mipmap, reload);
  if (!m_texture) {
    usernotice::ShowMessageBox(common::SJIS("テクスチャの作成に失敗しました"));
    return false;
  }
  m_textureMipmap = m_mipmap;
  return true;
}

// The texture, its source and the changed mark stay behind, so the copy needs its own
// PrepareTexture. The clipper, surface and plug-in are shared by reference: later changes to those
// objects show in the copy too. The identity pointer is copied without a reference.
bool CSprite::CopyFrom(const CSprite& o)
{
  m_identity = o.m_identity;
  m_z = o.m_z;
  m_width = o.m_width;
  m_height = o.m_height;
  m_alpha = o.m_alpha;
  m_blendMode = o.m_blendMode;
  m_visible = o.m_visible;
  m_corners = o.m_corners;
  m_screen = o.m_screen;
  m_inverseW = o.m_inverseW;
  m_viewWidth = o.m_viewWidth;
  m_viewHeight = o.m_viewHeight;
  m_halfViewWidth = o.m_halfViewWidth;
  m_negativeHalfViewHeight = o.m_negativeHalfViewHeight;
  m_mulColor = o.m_mulColor;
  m_addColor = o.m_addColor;
  m_filter = o.m_filter;
  m_shaderVariant = o.m_shaderVariant;
  m_mipmap = o.m_mipmap;
  Hold(m_clipper, o.m_clipper);
  Hold(m_surface, o.m_surface);
  Hold(m_plugin, o.m_plugin);
  return true;
}

bool CSprite::IsSameDrawState(const CSprite& o) const { return m_texture == o.m_texture && CanShareDraw(o); }

bool CSprite::CanShareDraw(const CSprite& o) const
{
  if (!m_texture || !o.m_texture || !m_surface || !o.m_surface) return false;
  // Apart from the mipmap setting, these are the values SetupShader reads from the single sprite
  // it is called on, so sprites in one draw must agree on them. Position and texels travel in the
  // vertices and may differ.
  return m_mipmap == o.m_mipmap && m_filter == o.m_filter && m_mulColor == o.m_mulColor && m_addColor == o.m_addColor &&
         m_blendMode == o.m_blendMode && m_alpha == o.m_alpha && m_shaderVariant == o.m_shaderVariant &&
         m_clipper == o.m_clipper && m_surface->HasAlpha() == o.m_surface->HasAlpha();
}

// Besides working out the rectangle, this binds the clipper's texture. If the clipper, its texture
// or its surface is missing, or the bind fails, the result stays off and the sprite is drawn
// unclipped.
CSprite::AlphaClip CSprite::GetAlphaClipRect(int x0, int y0) const
{
  AlphaClip clip;
  if (!m_clipper || !m_clipper->m_texture) return clip;
  glrenderer::CTexture* texture = m_clipper->m_texture;
  // The texture keeps the surface it was made from when the clipper has let go of its own.
  ISurface* surface = m_clipper->m_surface ? m_clipper->m_surface : texture->GetSurface();
  if (!surface || !texture->Bind(1, 0, m_clipper->m_textureMipmap, 1)) return clip;
  clip.on = true;
  // Corner 0 gives the top left and the surface's pixel size the extent: with x0 10, px 200 and a
  // width of 64, the clip runs from 210 to 274.
  clip.left = static_cast<float>(x0) + m_clipper->m_screen[0].px;
  clip.top = static_cast<float>(y0) + m_clipper->m_screen[0].py;
  clip.right = clip.left + static_cast<float>(surface->GetWidth());
  clip.bottom = clip.top + static_cast<float>(surface->GetHeight());
  clip.textureWidth = static_cast<float>(texture->GetWidth());
  clip.textureHeight = static_cast<float>(texture->GetHeight());
  return clip;
}

bool CSprite::SetupShader(glrenderer::CGraphEngine* g, int x0, int y0, int c, int d) const
{
  // A table for one picture, so the sprite's own texture sits in slot 0 and the shader without
  // slots is asked for.
  CTextureSlots own(1);
  own.Place(m_texture);
  return SetupShader(g, x0, y0, c, d, own);
}

bool CSprite::SetupShader(glrenderer::CGraphEngine* g, int x0, int y0, int c, int d, const CTextureSlots& slots) const
{
  if (!m_surface || !g || !m_texture || slots.GetCount() == 0) return false;
  for (int slot = 0; slot < slots.GetCount(); ++slot) {
    glrenderer::CTexture* texture = slots.Get(slot);
    if (texture && !texture->BindUnit(glrenderer::SpriteSlotUnit(slot), m_filter == 1 ? 1 : 0, true)) return false;
  }
  const AlphaClip clip = GetAlphaClipRect(x0, y0);
  glrenderer::SpriteShaderRequest r;
  r.wFromTexcoord1 = true;
  r.textureSlots = slots.GetCount() > 1;
  r.blendType = m_blendMode;
  r.textureHasAlpha = m_surface->HasAlpha();
  // The top byte comes from the sprite's alpha and the multiply colour's own alpha is dropped:
  // alpha 128 with {255, 64, 0, 255} gives 0x80FF4000.
  r.mulColor = (static_cast<uint32_t>(m_alpha) & 0xFF) << 24 | (PackColor(m_mulColor) & 0xFFFFFF);
  r.addColor = PackColor(m_addColor);
  r.yuv = m_shaderVariant;
  r.alphaClipper = clip.on;
  r.clipLeft = clip.left;
  r.clipTop = clip.top;
  r.clipRight = clip.right;
  r.clipBottom = clip.bottom;
  r.clipTextureWidth = clip.textureWidth;
  r.clipTextureHeight = clip.textureHeight;
  r.targetWidth = c;
  r.targetHeight = d;
  if (g->SetSpriteShader(r)) return true;
  usernotice::ShowMessageBox(common::SJIS("スプライトレンダラのシェーダ設定に失敗しました"));
  return false;
}

uint8_t* CSprite::WriteQuad(uint8_t* write, int* counter, int x0, int y0, int c, int d, glrenderer::CGraphEngine* g,
                            int slot)
{
  // Reset before the texture test, so an untextured sprite does not keep its place from an earlier
  // buffer.
  m_firstVertex = 0;
  m_textureSlot = 0;
  if (!m_texture) return write;
  const glrenderer::CTexture* texture = m_texture;
  const float t = static_cast<float>(texture->GetWidth());
  const float s = static_cast<float>(texture->GetHeight());
  const bool half = g->UsesHalfPixelOffset();
  const float halfC = static_cast<float>(c) / 2.0f;
  const float halfD = static_cast<float>(d) / 2.0f;
  const float halfW = static_cast<float>(m_viewWidth) / 2.0f;
  const float halfH = static_cast<float>(m_viewHeight) / 2.0f;
  SpriteVertex vertices[kVerticesPerSprite];
  for (int i = 0; i < kVerticesPerSprite; ++i) {
    const SpriteCorner& k = m_corners[kQuadCorners[i]];
    // Converts to clip space while staying multiplied by w, so the later divide by w leaves the
    // offset in whole pixels. With view and target both 800 x 600, offset (10, 30) and a corner of
    // x 0.5, y -0.5, w 1, the point is pixel (210, 180) and becomes (-0.475, 0.4).
    float x = (k.w * static_cast<float>(x0) + k.x * halfW) / halfC - k.w;
    float y = k.w - (k.w * static_cast<float>(y0) - k.y * halfH) / halfD;
    if (half) {
      // Half a target pixel left and up, scaled by w like the rest; on an 800 wide target that is
      // 0.5 / 400 = 0.00125 at w 1.
      x -= k.w * 0.5f / halfC;
      y += k.w * 0.5f / halfD;
    }
    // Texels are divided by the texture's size, which need not be taken from the surface's own.
    vertices[i] = {x, y, k.z, k.u / t, k.v / s, k.w, static_cast<float>(slot)};
  }
  // The caller must have 168 bytes free at write: six vertices of 28 bytes. The pointer advances
  // in bytes, the counter in vertices.
  std::memcpy(write, vertices, sizeof(vertices));
  m_firstVertex = *counter;
  m_textureSlot = slot;
  *counter += kVerticesPerSprite;
  return write + kBytesPerSprite;
}

}  // namespace spriteengine
