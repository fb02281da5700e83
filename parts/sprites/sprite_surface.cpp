/*
 * Keeps one drawable for a sprite and fills it with a picture that is loaded, cut, mirrored,
 * resized or newly made. Loading builds a new drawable, while the reshaping steps swap the picture
 * inside the existing one; both end in SetDrawablePicture. Each surface also links itself into the
 * list its services name, if any, so that the owner can drop all drawables in one call. The
 * services are kept by address and must outlive the surface.
 */
#include "parts/sprites/sprite_surface.h"

#include <utility>

#include "graphics/cgmanager/cg_manager.h"
#include "graphics/spriteengine/sprite.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/surface_graph.h"

namespace parts::sprites {

// Matches the source's colour, alpha and colour depth but copies no pixels. The caller owns the
// returned reference; null means no factory, no source, or a source with neither colour nor alpha.
ISurface* CreateSurfaceLike(const SSpriteServices& services, ISurface* source, int32_t width, int32_t height)
{
  ISurfaceFactory* factory = services.factory;
  if (!factory || !source) return nullptr;
  if (source->HasColor())
    return source->HasAlpha() ? factory->CreateColorAlphaSurface(width, height, source->GetBitsPerPixel())
                              : factory->CreateColorSurface(width, height, source->GetBitsPerPixel());
  return source->HasAlpha() ? factory->CreateAlphaSurface(width, height) : nullptr;
}

CSpriteSurfaceList::~CSpriteSurfaceList()
{
  // Surfaces that outlive the list keep their drawables but no longer point at it.
  for (CSpriteSurface* s = std::exchange(m_head, nullptr); s;) {
    CSpriteSurface* next = std::exchange(s->m_next, nullptr);
    // A null here makes the surface's destructor skip unlinking, which would otherwise write into
    // the destroyed list.
    s->m_pointedFrom = nullptr;
    s = next;
  }
}

// The surfaces stay linked, so they can get new drawables later and be released again.
void CSpriteSurfaceList::ReleaseAllDrawables()
{
  for (CSpriteSurface* s = m_head; s; s = s->m_next) s->ReleaseDrawable();
}

CSpriteSurface::CSpriteSurface(const SSpriteServices& services) : m_services(&services)
{
  CSpriteSurfaceList* list = services.surfaces;
  if (!list) return;
  // Goes in at the front. `m_pointedFrom` holds the address of the pointer that leads to this
  // surface (the list's head or the previous surface's `m_next`), so the destructor can unlink it
  // without walking the list.
  m_next = list->m_head;
  if (m_next) m_next->m_pointedFrom = &m_next;
  m_pointedFrom = &list->m_head;
  list->m_head = this;
}

CSpriteSurface::~CSpriteSurface()
{
  ReleaseDrawable();
  if (!m_pointedFrom) return;
  *m_pointedFrom = m_next;
  if (m_next) m_next->m_pointedFrom = m_pointedFrom;
}

// Also returns visibility to true; the mipmap flag is kept and given to the next drawable.
void CSpriteSurface::ReleaseDrawable()
{
  if (m_drawable) m_drawable->Release();
  m_drawable = nullptr;
  ForgetDrawn();
  m_visible = true;
  m_shown = true;
}

// Drops what was remembered about the last draw. Needed whenever the drawable is replaced, since a
// new one has received none of those values.
void CSpriteSurface::ForgetDrawn()
{
  m_drawValues.shown = -1;
  m_quadKey.valid = false;
  m_stateSerial = 0;
}

// Call this after loading a picture: a load goes through ReleaseDrawable, which makes the surface
// visible again.
void CSpriteSurface::SetVisible(bool visible)
{
  m_visible = visible;
  m_shown = visible;
  if (m_drawable) m_drawable->SetVisible(visible);
  m_drawValues.shown = -1;
  m_stateSerial = 0;
}

void CSpriteSurface::ResetDrawable()
{
  ReleaseDrawable();
  m_drawable = new spriteengine::CSprite();
  m_drawable->SetMipmap(m_mipmap);
  ForgetDrawn();
}

void CSpriteSurface::SetSurface(ISurface* surface)
{
  if (!m_drawable) {
    m_drawable = new spriteengine::CSprite();
    m_drawable->SetMipmap(m_mipmap);
    ForgetDrawn();
  }
  SetDrawablePicture(surface);
}

// Needs an existing drawable; every caller makes or checks one first.
void CSpriteSurface::SetDrawablePicture(ISurface* picture)
{
  m_drawable->SetSurface(picture);
  m_stateSerial = 0;
}

ISurface* CSpriteSurface::PeekSurface() const { return m_drawable ? m_drawable->GetSurface() : nullptr; }

int32_t CSpriteSurface::GetWidth() const { return m_drawable ? m_drawable->GetWidth() : 0; }
int32_t CSpriteSurface::GetHeight() const { return m_drawable ? m_drawable->GetHeight() : 0; }

// Gives a picture that may be changed without affecting other holders: a shared one is first
// replaced by a copy. The AddRef and Release pair only serves to read the count. The result
// belongs to the drawable, so the caller must not release it.
ISurface* CSpriteSurface::GetSurface()
{
  ISurface* surface = PeekSurface();
  if (!surface) return nullptr;
  surface->AddRef();
  if (surface->Release() == 1) return surface;  // only the drawable holds it
  const int32_t w = surface->GetWidth(), h = surface->GetHeight();
  auto copy = common::CRef<ISurface>::Adopt(CreateSurfaceLike(*m_services, surface, w, h));
  IGraph* graph = m_services->graph;
  // On failure the shared picture stays in the drawable.
  if (!copy || !graph || !graph->Copy(copy.Get(), 0, 0, surface, 0, 0, w, h)) return nullptr;
  SetDrawablePicture(copy.Get());
  return copy.Get();
}

bool CSpriteSurface::BindLoaded(ISurface* picture)
{
  // Takes over the caller's reference, so each return path releases it. A null picture fails
  // before the reset, which keeps the old drawable.
  auto held = common::CRef<ISurface>::Adopt(picture);
  if (!held) return false;
  ResetDrawable();
  SetDrawablePicture(held.Get());
  return true;
}

// An empty name clears the picture and counts as success, while a failed load leaves the old
// picture in place.
bool CSpriteSurface::LoadCG(const std::string& name)
{
  if (name.empty()) {
    ReleaseDrawable();
    return true;
  }
  cgmanager::CCGManager* manager = m_services->cgManager;
  return manager && BindLoaded(manager->LoadCG(name));
}

bool CSpriteSurface::LoadCGFile(const std::string& path)
{
  if (path.empty()) {
    ReleaseDrawable();
    return true;
  }
  cgmanager::CCGManager* manager = m_services->cgManager;
  return manager && BindLoaded(manager->LoadCGFromFile(path));
}

bool CSpriteSurface::LoadCGRect(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height)
{
  if (name.empty()) {
    ReleaseDrawable();
    return true;
  }
  cgmanager::CCGManager* manager = m_services->cgManager;
  IGraph* graph = m_services->graph;
  if (!manager || !graph) return false;
  auto cg = common::CRef<ISurface>::Adopt(manager->LoadCG(name));
  if (!cg) return false;
  // 64-bit, so that `x + width` cannot overflow.
  const int64_t W = cg->GetWidth(), H = cg->GetHeight();
  int64_t cx = x, cy = y, cw = width, ch = height;
  // Clips the rectangle to the picture, left edge first. With x -10, width 50 and a picture 30
  // wide, the width drops to 40 at x 0, then to 30 at the right edge.
  if (cx < 0) {
    cw += cx;
    cx = 0;
  }
  if (cx + cw > W) cw = W - cx;
  if (cy < 0) {
    ch += cy;
    cy = 0;
  }
  if (cy + ch > H) ch = H - cy;
  // A rectangle wholly outside ends up here: x 40 in a picture 30 wide gives width -10.
  if (cw <= 0 || ch <= 0) return false;
  const int32_t w = static_cast<int32_t>(cw), h = static_cast<int32_t>(ch);
  auto cut = common::CRef<ISurface>::Adopt(CreateSurfaceLike(*m_services, cg.Get(), w, h));
  if (!cut || !graph->Copy(cut.Get(), 0, 0, cg.Get(), static_cast<int>(cx), static_cast<int>(cy), w, h)) return false;
  return BindLoaded(cut.Detach());
}

// If the deform fails the answer is false, yet the newly loaded picture stays in place.
bool CSpriteSurface::LoadCGWithDeform(const std::string& name, int32_t deform)
{
  if (!LoadCG(name)) return false;
  return name.empty() || Deform(deform, false);
}

bool CSpriteSurface::LoadCGFileWithDeform(const std::string& path, int32_t deform)
{
  if (!LoadCGFile(path)) return false;
  return path.empty() || Deform(deform, true);
}

bool CSpriteSurface::Deform(int32_t deform, bool file)
{
  switch (deform) {
  case 0: return true;
  case 1: return Mirror(true);
  case 2: return Mirror(false);
  case 3: return ResizeNearest(0, 0);
  case 4: return file && ResizeBilinear(0, 0);
  default: return false;
  }
}

bool CSpriteSurface::Mirror(bool horizontal)
{
  ISurface* source = PeekSurface();
  if (!source) return false;
  const int32_t w = source->GetWidth(), h = source->GetHeight();
  // Mirrors into a new surface, so other holders of the source see no change.
  auto mirrored = common::CRef<ISurface>::Adopt(CreateSurfaceLike(*m_services, source, w, h));
  if (!mirrored) return false;
  CSurfaceGraph graph(m_services->graph);
  if (horizontal)
    graph.FlipHorizontal(mirrored.Get(), source, w, h);
  else
    graph.FlipVertical(mirrored.Get(), source, w, h);
  // `source` must not be used after this, as the drawable may have held its last reference.
  SetDrawablePicture(mirrored.Get());
  return true;
}

bool CSpriteSurface::ResizeNearest(int32_t width, int32_t height) { return Resize(width, height, false); }
bool CSpriteSurface::ResizeBilinear(int32_t width, int32_t height) { return Resize(width, height, true); }

// Stretches the whole current picture, so a second resize starts from the first one's result, not
// from the picture as loaded.
bool CSpriteSurface::Resize(int32_t width, int32_t height, bool bilinear)
{
  if (!m_drawable || width <= 0 || height <= 0) return false;
  ISurface* source = PeekSurface();
  if (!source) return false;
  auto resized = common::CRef<ISurface>::Adopt(CreateSurfaceLike(*m_services, source, width, height));
  if (!resized) return false;
  CSurfaceGraph graph(m_services->graph);
  const float sw = static_cast<float>(source->GetWidth()), sh = static_cast<float>(source->GetHeight());
  if (bilinear)
    graph.StretchBilinear(resized.Get(), static_cast<float>(width), static_cast<float>(height), source, sw, sh);
  else
    graph.StretchNearest(resized.Get(), width, height, source, sw, sh);
  SetDrawablePicture(resized.Get());
  return true;
}

bool CSpriteSurface::CreateColorSurface(int32_t width, int32_t height)
{
  ISurfaceFactory* factory = m_services->factory;
  if (width <= 0 || height <= 0 || !factory) return false;
  auto surface = common::CRef<ISurface>::Adopt(factory->CreateColorSurface(width, height, 32));
  if (!surface) return false;
  // Unlike a load, this keeps an existing drawable and its visibility.
  SetSurface(surface.Get());
  return true;
}

void CSpriteSurface::SetMipmap(bool on)
{
  // Remembered even without a drawable, for the ones made later.
  m_mipmap = on;
  if (m_drawable) m_drawable->SetMipmap(on);
}

}  // namespace parts::sprites
