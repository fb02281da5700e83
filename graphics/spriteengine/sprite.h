#pragma once
// The drawable behind every sprite of the parts engine: a surface with four projected
// corners, texture coordinates, colours, alpha, a blend mode, an optional alpha clipper
// and an optional 3D layer drawn in its place. Holders call AddRef and Release; the
// release that reaches 0 destroys the sprite.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "contracts/graphics/draw_d3d_plugin.h"
#include "contracts/graphics/surface.h"
#include "foundation/common/ref_forms.h"

namespace glrenderer {
class CGraphEngine;
class CTexture;
}  // namespace glrenderer

namespace spriteengine {

class CTextureSlots;

// One corner as the owner gives it: homogeneous position and texture texel.
struct SpriteCorner {
  float x = 0, y = 0, z = 0, w = 1;
  float u = 0, v = 0;
};

// Four corners coordinate by coordinate: corner i is entry i of each array.
struct SpriteCornerLanes {
  float x[4], y[4], z[4], w[4];
  float u[4], v[4];
};

// Per corner: px = x / w * W / 2, py = -(H / 2) * y / w, pz = z / w, pw = w (1/w is 1 at w = 0).
struct ScreenTerm {
  float px = 0, py = 0, pz = 0, pw = 1;
};

// The vertex the sprite shader reads: clip position, normalised texel, then w and the
// texture slot of a batched draw (0 for a draw of one picture).
struct SpriteVertex {
  float x, y, z;
  float u, v;
  float w, slot;
};
static_assert(sizeof(SpriteVertex) == 28);

inline constexpr int kVerticesPerSprite = 6;
inline constexpr int kBytesPerSprite = kVerticesPerSprite * static_cast<int>(sizeof(SpriteVertex));
// Two triangles (0, 1, 2) and (2, 1, 3).
inline constexpr std::array<int, kVerticesPerSprite> kQuadCorners = {0, 1, 2, 2, 1, 3};
inline constexpr int kMaxTextureSize = 2048;

// Line-aligned, so that the fields below that every frame reads share one line.
class alignas(64) CSprite final : public common::CPlainRefCount<IInterface> {
public:
  CSprite();
  ~CSprite() override;
  CSprite(const CSprite&) = delete;
  CSprite& operator=(const CSprite&) = delete;

  // The holders' count, read without changing it.
  int GetRefCount()
  {
    AddRef();
    return Release();
  }

  // Holds the new surface (null allowed) and takes its size.
  void SetSurface(ISurface* surface);
  ISurface* GetSurface() const { return m_surface; }
  void SetDrawParams(const std::array<SpriteCorner, 4>& corners, int viewWidth, int viewHeight);
  // The same for corners given by coordinate, as a projection works them out four at a
  // time: the screen terms are made side by side.
  void SetDrawParams(const SpriteCornerLanes& corners, int viewWidth, int viewHeight);
  // SetDrawParams for corners that differ from the last ones only in x and y (the same z,
  // w, texels and view). Inline: a moving sprite takes it every frame.
  void MoveCorners(const float (&x)[4], const float (&y)[4])
  {
    // In locals first, so that the four corners run side by side; each corner's x and y
    // (and px and py) lie next to each other, so they go out as one pair.
    float lx[4], ly[4], inverse[4], xy[8], pxy[8];
    std::memcpy(lx, x, sizeof lx);
    std::memcpy(ly, y, sizeof ly);
    std::memcpy(inverse, m_inverseW.data(), sizeof inverse);
    const float halfW = m_halfViewWidth, negativeHalfH = m_negativeHalfViewHeight;
    for (int i = 0; i < 4; ++i) {
      xy[2 * i] = lx[i];
      xy[2 * i + 1] = ly[i];
      pxy[2 * i] = lx[i] * inverse[i] * halfW;
      pxy[2 * i + 1] = negativeHalfH * (ly[i] * inverse[i]);
    }
    static_assert(offsetof(SpriteCorner, y) == offsetof(SpriteCorner, x) + sizeof(float) &&
                  offsetof(ScreenTerm, py) == offsetof(ScreenTerm, px) + sizeof(float));
    for (size_t i = 0; i < 4; ++i) {
      std::memcpy(&m_corners[i].x, &xy[2 * i], 2 * sizeof(float));
      std::memcpy(&m_screen[i].px, &pxy[2 * i], 2 * sizeof(float));
    }
  }

  // Fields the owner writes.
  void SetVisible(bool on) { m_visible = on; }
  void SetAlpha(int alpha) { m_alpha = alpha; }
  void SetBlendMode(int mode) { m_blendMode = mode; }
  void SetMultiplyColor(int r, int g, int b, int a) { m_mulColor = {r, g, b, a}; }
  void SetAddColor(int r, int g, int b, int a) { m_addColor = {r, g, b, a}; }
  void SetFilter(int filter) { m_filter = filter; }
  // Holds the new clipper, releases the old one.
  void SetAlphaClipper(CSprite* clipper);
  void SetMipmap(bool on) { m_mipmap = on; }
  bool GetMipmap() const { return m_mipmap; }
  void SetShaderVariant(bool on) { m_shaderVariant = on; }
  // Holds the new plug-in, releases the old one (null allowed).
  void Set3DLayerPlugin(IDrawD3DPlugin* plugin);
  // The bound surface's pixels were written: its texture is made again before the next
  // draw.
  void SetSurfaceChanged() { m_surfaceChanged = true; }
  bool IsSurfaceChanged() const { return m_surfaceChanged; }
  void SetZ(int z) { m_z = z; }

  const CSprite* GetIdentity() const { return m_identity; }
  int GetZ() const { return m_z; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetAlpha() const { return m_alpha; }
  bool IsVisible() const { return m_visible; }
  int GetBlendMode() const { return m_blendMode; }
  const std::array<int, 4>& GetMultiplyColor() const { return m_mulColor; }
  const std::array<int, 4>& GetAddColor() const { return m_addColor; }
  int GetFilter() const { return m_filter; }
  const std::array<SpriteCorner, 4>& GetCorners() const { return m_corners; }
  CSprite* GetAlphaClipper() const { return m_clipper; }
  const std::array<ScreenTerm, 4>& GetScreenTerms() const { return m_screen; }
  IDrawD3DPlugin* Get3DLayerPlugin() const { return m_plugin; }
  // The texture cache's shared texture of the surface, once prepared.
  glrenderer::CTexture* GetTexture() const { return m_texture; }
  int GetFirstVertex() const { return m_firstVertex; }
  // The texture slot the last WriteQuad gave the quad.
  int GetTextureSlot() const { return m_textureSlot; }

  // Builds the attached 3D layer for the frame; true without one.
  bool BuildPlugin();
  // Makes or keeps the texture of the attached surface. A surface the texture cannot take
  // is reported once and left untextured (true); false only when the engine fails.
  bool PrepareTexture(glrenderer::CGraphEngine* g);
  // Takes over every drawing field of `other` except its texture and vertex position.
  bool CopyFrom(const CSprite& other);
  bool IsSameDrawState(const CSprite& other) const;
  // The same draw state but perhaps another texture: one draw with texture slots can hold
  // both.
  bool CanShareDraw(const CSprite& other) const;
  // Binds the sprite's texture to unit 0 and selects the shader for its draw state.
  bool SetupShader(glrenderer::CGraphEngine* g, int x0, int y0, int c, int d) const;
  // The same for a draw of several quads in this draw state, each quad's picture taken
  // from its slot: each texture of `slots` bound to its slot's unit, the slot shader when
  // a slot other than 0 is in use.
  bool SetupShader(glrenderer::CGraphEngine* g, int x0, int y0, int c, int d, const CTextureSlots& slots) const;
  // Writes the six vertices at `write` for a c x d target shifted by (x0, y0), the quad
  // drawn from texture slot `slot`, and returns the pointer after them; nothing (same
  // pointer) without a texture.
  uint8_t* WriteQuad(uint8_t* write, int* counter, int x0, int y0, int c, int d, glrenderer::CGraphEngine* g,
                     int slot = 0);

  // The clipper's rectangle in target pixels and its texture size, for SetupShader.
  struct AlphaClip {
    bool on = false;
    float left = 0, top = 0, right = 0, bottom = 0;
    float textureWidth = 0, textureHeight = 0;
  };
  AlphaClip GetAlphaClipRect(int x0, int y0) const;

private:
  void SetTextureSource(ISurface* surface);
  void ReleaseTexture();

  // What the parts engine reads every frame (the size, the alpha, the clipper, the surface
  // and the count) lies in the object's first line.
  const CSprite* m_identity;
  int m_z = 0;
  bool m_surfaceChanged = false;
  bool m_visible = true;
  int m_width = 0;
  int m_height = 0;
  int m_alpha = 255;
  int m_blendMode = 0;
  CSprite* m_clipper = nullptr;
  ISurface* m_surface = nullptr;
  std::array<SpriteCorner, 4> m_corners{};
  std::array<ScreenTerm, 4> m_screen{};
  std::array<float, 4> m_inverseW{};  // what the screen terms were divided by
  int m_viewWidth = 0;
  int m_viewHeight = 0;
  // W / 2 and -(H / 2) of the view, as the screen terms were last worked out with.
  float m_halfViewWidth = 0.0f, m_negativeHalfViewHeight = -0.0f;
  std::array<int, 4> m_mulColor = {255, 255, 255, 255};
  std::array<int, 4> m_addColor = {0, 0, 0, 0};
  int m_filter = 1;
  bool m_shaderVariant = false;
  bool m_mipmap = false;
  IDrawD3DPlugin* m_plugin = nullptr;
  glrenderer::CTexture* m_texture = nullptr;
  bool m_textureMipmap = false;  // asked for with mipmaps (the shared texture may have them anyway)
  ISurface* m_textureSource = nullptr;
  int m_firstVertex = 0;
  int m_textureSlot = 0;
};

}  // namespace spriteengine
