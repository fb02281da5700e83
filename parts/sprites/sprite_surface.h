#pragma once
// The bridge between a picture-showing sprite and the graphics engine: the sprite
// engine's drawable, the 32-bit surface bound to it, CG loads and cuts, pixel operations
// through the software graph, the draw state turned into the drawable's quad, and the
// pixel-exact hit test. A CG from the CG manager's cache is bound shared; the first pixel
// write makes a private copy (decided by the surface's reference count), so a cached CG is
// never altered. Every operation answers false (changing nothing) without a drawable.
// A surface works through the sprite services it is made with (borrowed) and joins their
// list when it is made, so that their owner can let go of all its drawables before the
// renderer ends.
#include <cstdint>
#include <cstring>
#include <string>

#include "contracts/graphics/surface.h"
#include "foundation/common/interface.h"
#include "graphics/spriteengine/sprite.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/core/geometry/screen_projection.h"
#include "parts/sprites/quad_hit_test.h"
#include "parts/sprites/surface_area.h"

namespace parts::sprites {

struct SSpriteServices;

// What part of the bound picture a draw state shows, in texels, after the flips.
struct SSourceRect {
  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
  int32_t width = 0, height = 0;  // the drawn size
};
// The draw state's display area inside a width x height picture (the whole picture when
// the area is empty or starts outside), left/right and top/bottom exchanged by the flips.
SSourceRect ComputeSourceRect(int32_t pictureWidth, int32_t pictureHeight, const SArea& area,
                              const core::STransformStack& stack);
// The same with the draw state's own display area.
SSourceRect ComputeSourceRect(int32_t pictureWidth, int32_t pictureHeight, const core::SDrawState& state);

// The four corners of a drawn picture in local pixels (0 top-left, 1 top-right,
// 2 bottom-left, 3 bottom-right as the transform shows them) with their texels.
struct SPictureQuad {
  float x[4] = {}, y[4] = {};
  float u[4] = {}, v[4] = {};
};
SPictureQuad ApplyQuad(const SSourceRect& source, const core::SDrawState& state);

class CSpriteSurface;

// The live surfaces made under one set of sprite services (see SSpriteServices::surfaces).
// Surfaces leave it as they go; those still listed when it goes are let go of by it.
class CSpriteSurfaceList {
public:
  CSpriteSurfaceList() = default;
  ~CSpriteSurfaceList();
  CSpriteSurfaceList(const CSpriteSurfaceList&) = delete;
  CSpriteSurfaceList& operator=(const CSpriteSurfaceList&) = delete;

  // Lets go of every listed surface's drawable (and so its texture): called before the
  // renderer goes away.
  void ReleaseAllDrawables();

private:
  friend class CSpriteSurface;
  CSpriteSurface* m_head = nullptr;
};

class CSpriteSurface {
public:
  explicit CSpriteSurface(const SSpriteServices& services);
  ~CSpriteSurface();
  CSpriteSurface(const CSpriteSurface&) = delete;
  CSpriteSurface& operator=(const CSpriteSurface&) = delete;

  // Loading and binding. The empty name releases the drawable and answers true.
  bool LoadCG(const std::string& name);
  bool LoadCGFile(const std::string& path);
  // Only the rectangle of the CG, clipped to it; false when nothing of it is left.
  bool LoadCGRect(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height);
  // Deform 0 none, 1 mirrored left-right, 2 top-bottom; 3 (and 4 for files) are refused
  // with the CG left bound; other values false.
  bool LoadCGWithDeform(const std::string& name, int32_t deform);
  bool LoadCGFileWithDeform(const std::string& path, int32_t deform);
  // Binds the surface (the drawable takes a reference), making the drawable when needed.
  void SetSurface(ISurface* surface);
  // The bound surface made private first; null without one.
  ISurface* GetSurface();
  // The bound surface as it is (maybe shared); not owned by the caller.
  ISurface* PeekSurface() const;
  void ResetDrawable();
  void ReleaseDrawable();
  bool CreateColorSurface(int32_t width, int32_t height);

  // Pixel operations; rectangles may have negative sizes (extending left or up).
  bool FillColor(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b);
  bool FillAlpha(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a);
  // The rate is clamped to 0..255 before it reaches the blend table.
  bool FillBlend(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b, int32_t rate);
  bool FillWithAlpha(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b, int32_t a);
  bool MultiplyAlpha(int32_t x, int32_t y, int32_t w, int32_t h, int32_t value);
  bool Blend(int32_t x, int32_t y, ISurface* source, int32_t w, int32_t h);
  bool AlphaBlend(int32_t x, int32_t y, ISurface* source, int32_t w, int32_t h);
  bool Copy(int32_t x, int32_t y, ISurface* source, int32_t w, int32_t h);
  bool CopyAlpha(int32_t x, int32_t y, ISurface* source, int32_t w, int32_t h);
  bool CopyColor(int32_t x, int32_t y, ISurface* source, int32_t w, int32_t h);
  bool Grayscale(int32_t x, int32_t y, int32_t w, int32_t h);
  bool AddColor(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b);
  bool MultiplyColor(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b);
  bool DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b);
  bool DrawLineAlpha(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t a);
  bool ResizeNearest(int32_t width, int32_t height);
  bool ResizeBilinear(int32_t width, int32_t height);

  // Normalises and clips a rectangle to the bound surface.
  void ClipRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const;
  bool IsRectUnusable(int32_t x, int32_t y, int32_t w, int32_t h) const;

  // Drawing and hit testing.
  void SetDrawState(const core::SDrawState& state);
  // With the sprite's own area in place of the draw state's display area. Inline while the
  // drawable holds what it would set (every still frame of a sprite).
  void SetDrawState(const core::SDrawState& state, const SArea& area)
  {
    if (!IsDrawStateKept(state, area)) SetChangedDrawState(state, area);
    if constexpr (core::kCheckKept) CheckDrawnAsPlain(state, area);
  }
  // SetDrawState for an owner that passes the same area every time, and calls
  // ForgetDrawState whenever that area changes. A picture bound here forgets the state
  // too, so the kept check reads neither area nor size: the serial and a held clipper, all
  // in the surface's first 40 bytes.
  void SetDrawStateOfSameArea(const core::SDrawState& state, const SArea& area)
  {
    if (!IsSerialKept(state)) SetChangedDrawState(state, area);
    if constexpr (core::kCheckKept) CheckDrawnAsPlain(state, area);
  }
  // What the drawable was last set to no longer counts as kept (see SetDrawStateOfSameArea).
  void ForgetDrawState() { m_stateSerial = 0; }
  bool HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest) const;
  bool HitTest(int32_t x, int32_t y, const core::SDrawState& state, const SArea& area, bool pixelTest) const;
  // Queues the drawable when it is shown, has a surface and an alpha above 0 (IsDrawn).
  void Draw();
  bool IsDrawn() const;
  void SetMipmap(bool on);
  // Shows or hides the picture: a hidden one stays hidden whatever draw state it is given.
  void SetVisible(bool visible);

  bool HasDrawable() const { return m_drawable != nullptr; }
  spriteengine::CSprite* GetDrawable() const { return m_drawable; }
  int32_t GetWidth() const;
  int32_t GetHeight() const;
  bool IsVisible() const { return m_visible; }
  bool IsShown() const { return m_shown; }
  const SSpriteServices& GetServices() const { return *m_services; }

private:
  bool BindLoaded(ISurface* picture);
  bool Deform(int32_t deform, bool file);
  bool Mirror(bool horizontal);
  bool Resize(int32_t width, int32_t height, bool bilinear);
  // Clips the rectangle and answers the writable surface, or null (nothing to do).
  ISurface* PrepareRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h);
  bool ScratchCombine(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b, bool add);
  bool Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const uint8_t* value, int first, int count);

  // What a picture quad is laid out from besides the transform: the picture's size, the
  // area and the origin mode.
  struct SQuadShape {
    int32_t width = 0, height = 0;
    SArea area;
    int32_t originMode = 0;
    bool operator==(const SQuadShape&) const = default;
  };
  // What the drawable's quad was last projected from; an unchanged frame skips the
  // projection. The fields every frame reads come first.
  struct SQuadKey {
    // What the quad was last made or found the same from: the picture's shape, the
    // transform's mirroring and serial (all the quad depends on). The shape's size and
    // area come first: with the draw values before them, the kept-state check reads the
    // surface's first 104 bytes only.
    SQuadShape shape;
    bool valid = false;
    // No corner's eye w was other than 1: a quad moved only in the screen plane takes new
    // x and y (MoveQuad).
    bool affine = false;
    bool horizontalParity = false, verticalParity = false;
    uint64_t serial = 0;
    float centerX = 0.0f, centerY = 0.0f;
    uint64_t projection = 0;
    float rows[2][4] = {};  // the matrix's first two rows
    // The sums of the centred matrix's first two rows over the eye points, kept while
    // those rows, the quad, the projection and the centre stay (a part that only moves);
    // the centred matrix's last row and, for an affine quad, what its moves take besides.
    core::SEyeQuadSums sums = {};
    float lastRow[4] = {};
    core::SAffineQuadTerms affineTerms;
    // The quad's corners in eye space and the move of the centre, both kept while the
    // quad, the projection and the centre stay.
    float eyeX[4] = {}, eyeY[4] = {};
    core::SCentreShift shift;
    SPictureQuad quad;
  };
  // The state's serial is the one last taken (none is kept while what was set is forgotten,
  // nor without a drawable), and the area, the picture's size and a held clipper are those
  // it was taken with: the drawable holds what SetDrawState would set.
  bool IsDrawStateKept(const core::SDrawState& state, const SArea& area) const
  {
    if (!IsSerialKept(state)) return false;
    const spriteengine::CSprite& d = *m_drawable;
    return SameArea(m_quadKey.shape.area, area) &&
           SizeWord(m_quadKey.shape.width, m_quadKey.shape.height) == SizeWord(d.GetWidth(), d.GetHeight());
  }
  // The part of the kept check that needs neither area nor size: the state's serial is the
  // one last taken and a held clipper is still the drawable's.
  bool IsSerialKept(const core::SDrawState& state) const
  {
    const uint64_t serial = state.GetSerial();
    return serial != 0 && serial == m_stateSerial &&
           (!m_drawValues.clipper || m_drawable->GetAlphaClipper() == m_drawValues.clipper);
  }
  // The four fields as two words, compared without a branch for each.
  static bool SameArea(const SArea& a, const SArea& b)
  {
    static_assert(sizeof(SArea) == 4 * sizeof(int32_t));
    uint64_t wa[2], wb[2];
    std::memcpy(wa, &a, sizeof wa);
    std::memcpy(wb, &b, sizeof wb);
    return ((wa[0] ^ wb[0]) | (wa[1] ^ wb[1])) == 0;
  }
  // A picture's width and height as one word, compared at once.
  static uint64_t SizeWord(int32_t width, int32_t height)
  {
    return uint64_t{static_cast<uint32_t>(width)} | uint64_t{static_cast<uint32_t>(height)} << 32;
  }
  // Binds a picture to the drawable (there is one): what was drawn is no longer kept.
  void SetDrawablePicture(ISurface* picture);
  // SetDrawState past the kept check: its values compared, then SetDrawValues or UpdateQuad.
  [[gnu::noinline]] void SetChangedDrawState(const core::SDrawState& state, const SArea& area);
  // The drawable's fields besides its quad set from the state (SetDrawState found them
  // changed), then UpdateQuad.
  [[gnu::noinline]] void SetDrawValues(const core::SDrawState& state, const SArea& area);
  // The rest of SetDrawState: the kept quad kept or moved, else PlaceQuad.
  [[gnu::noinline]] void UpdateQuad(const core::SDrawState& state, const SArea& area);
  // Lays out and projects the quad of a new shape (picture size, area, origin mode or
  // mirroring).
  [[gnu::noinline]] void PlaceQuad(const core::SDrawState& state, const SArea& area);
  // The transform the kept quad was last projected through.
  bool SameTransform(const core::STransformStack& stack) const;
  // For the kept shape under a new transform: when the kept quad moved only in the screen
  // plane (the same depths), its corners' x and y moved in the drawable; else
  // ProjectKeptQuad. Either way the transform's serial is kept. Every call is its last step.
  [[gnu::noinline]] void MoveQuad(const core::STransformStack& stack);
  // Projects the kept quad again unless the transform is the one it was projected through
  // (`otherTransform`: known not to be), and keeps the transform's serial.
  [[gnu::noinline]] void ProjectKeptQuad(const core::STransformStack& stack, bool otherTransform);
  // Projects the quad into the drawable and keeps it as the key; `keptQuad` when it is
  // the key's own quad.
  void ProjectQuad(const core::STransformStack& stack, const SPictureQuad& quad, bool keptQuad);

  // The hit test's projected corners and what they were projected from (a stack serial
  // names the stack's whole content), so that repeated tests of an unchanged part skip
  // the projection.
  struct SHitCorners {
    bool valid = false;
    uint64_t serial = 0;
    SQuadShape shape;
    SQuadCorner corners[4];
  };
  const SQuadCorner (&HitCorners(const core::SDrawState& state, const SArea& area, int32_t width, int32_t height)
                         const)[4];

  // The drawable's fields besides its quad as last set from a draw state; a frame that
  // brings the same sets nothing.
  // The clipper first: the kept checks read it with the fields before it.
  struct SDrawValues {
    IInterface* clipper = nullptr;  // the draw state's, before the check of its kind
    int32_t mulColor[3] = {}, addColor[3] = {};
    int32_t drawFilter = 0, textureFiltering = 0, alpha = 0;
    int32_t shown = -1;  // -1: nothing set yet
  };
  // The kept-path check (see core/kept_check.h) after SetDrawState: the drawable holds what
  // SetDrawState sets with nothing kept (no kept state, values or quad), or the check stops.
  [[gnu::noinline]] void CheckDrawnAsPlain(const core::SDrawState& state, const SArea& area);
  // The drawable is new or was changed outside SetDrawState: nothing kept holds.
  void ForgetDrawn();

  // What every frame reads lies together at the front (the services for the scene a draw
  // queues into).
  spriteengine::CSprite* m_drawable = nullptr;  // one reference
  const SSpriteServices* m_services;
  bool m_visible = true;
  bool m_shown = true;    // the drawable's show flag as last set
  bool m_mipmap = false;  // kept for every drawable made after
  // The serial of the draw state last set (see SDrawState::GetSerial); 0 while the
  // drawable's values or quad are not known to be what it set (see ForgetDrawn), and so
  // while there is no drawable.
  uint64_t m_stateSerial = 0;
  SDrawValues m_drawValues;
  SQuadKey m_quadKey;
  mutable SHitCorners m_hitCorners;
  // Its place on the list it is on: the pointer that points at it (the list's head or the
  // surface before it; null when on none) and the surface after it.
  friend class CSpriteSurfaceList;
  CSpriteSurface** m_pointedFrom = nullptr;
  CSpriteSurface* m_next = nullptr;
};

// A new surface of the same kind and size as `source` (colour and alpha, colour only,
// alpha only), made by the services' factory; null for a source with neither.
ISurface* CreateSurfaceLike(const SSpriteServices& services, ISurface* source, int32_t width, int32_t height);

}  // namespace parts::sprites
