/*
 * Copies a surface's pixels into a GL texture and holds on to both. Create takes a storage from
 * the device's pool, fills its levels in one of three ways and adopts the surface only once that
 * worked; Destroy hands the storage back to the pool. A reset deletes the storage instead and
 * rebuilds it from the kept surface. A non-zero m_texture implies a device, since Create refuses
 * to run without one.
 */
#include "graphics/glrenderer/texture.h"

#include <cstring>
#include <utility>
#include <vector>

#include "graphics/glrenderer/mip_chain.h"
#include "graphics/glrenderer/mip_upload.h"
#include "graphics/glrenderer/render_device.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "platform/gpu/gl_calls.h"

namespace glrenderer {
namespace {

namespace gpu = platform::gpu;

// Surfaces made here are released when the upload is done.
struct SurfaceHold {
  // Owns one reference. A copy of the holder would release it twice, so the vector of holders
  // below is sized once and never grows.
  ISurface* surface = nullptr;
  ~SurfaceHold()
  {
    if (surface) surface->Release();
  }
};

struct DebugColor {
  int r, g, b;
};
DebugColor LevelColor(int level)
{
  static constexpr DebugColor kColors[] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {0, 255, 255}};
  return kColors[level < 3 ? level : 3];
}

// The caller owns the result; null when the surface has neither colour nor alpha.
ISurface* MakeLike(ISurface* s, int width, int height)
{
  surfacefactory::CSurfaceFactory factory;
  factory.AddRef();
  ISurface* made = nullptr;
  if (s->HasColor() && s->HasAlpha()) {
    made = factory.CreateColorAlphaSurface(width, height, 32);
  } else if (s->HasColor()) {
    made = factory.CreateColorSurface(width, height, 32);
  } else if (s->HasAlpha()) {
    made = factory.CreateAlphaSurface(width, height);
  }
  return made;
}

// The uploads need 32-bit rows of a whole number of pixels: at width 100 a pitch of 400 or 404
// passes, 402 and negative pitches do not.
bool IsReadable(ISurface* s)
{
  return s && s->GetWidth() > 0 && s->GetHeight() > 0 && s->GetBitsPerPixel() == 32 &&
         s->GetPitch() >= s->GetWidth() * 4 && s->GetPitch() % 4 == 0 && s->GetPixelAddress(0, 0);
}

// Level 0 is the picture painted in the first level colour with its alpha kept, each
// further level plain in its colour. The fills are the software renderer's own.
bool UploadDebugLevels(const gpu::TextureStorage& storage, ISurface* surface)
{
  graph::CGraph fills;
  IGraph* graph = &fills;
  const int w = storage.width, h = storage.height, levels = storage.levels;
  std::vector<SurfaceHold> made(static_cast<size_t>(levels));
  // The paint goes onto a copy, so the caller's surface keeps its pixels. Rows are copied one by
  // one because the two pitches may differ.
  made[0].surface = MakeLike(surface, w, h);
  if (!made[0].surface) return false;
  for (int y = 0; y < h; ++y)
    std::memcpy(made[0].surface->GetPixelAddress(0, y), surface->GetPixelAddress(0, y), static_cast<size_t>(w) * 4);
  graph->FillColor(made[0].surface, 0, 0, w, h, 0, 0, 255);
  bool ok =
      gpu::UploadTextureLevel(storage, 0, {w, h, made[0].surface->GetPitch(), made[0].surface->GetPixelAddress(0, 0)});
  surfacefactory::CSurfaceFactory factory;
  factory.AddRef();
  for (int i = 1; i < levels && ok; ++i) {
    size_t at = static_cast<size_t>(i);
    int lw = w >> i, lh = h >> i;
    made[at].surface = factory.CreateColorAlphaSurface(lw, lh, 32);
    if (!made[at].surface) return false;
    DebugColor c = LevelColor(i);
    graph->FillColor(made[at].surface, 0, 0, lw, lh, c.r, c.g, c.b);
    ok = gpu::UploadTextureLevel(storage, i,
                                 {lw, lh, made[at].surface->GetPitch(), made[at].surface->GetPixelAddress(0, 0)});
  }
  // FinishTexture stands first so that it also runs after a failed level upload.
  return gpu::FinishTexture() && ok;
}

}  // namespace

bool CTexture::Create(ISurface* surface, bool mipmap, bool debugColors)
{
  // Runs before the arguments are checked, so a failed Create leaves the texture empty, not as it
  // was. The old storage enters the pool here, and Acquire below may return it when the shape is
  // the same.
  Destroy();
  if (!m_device || !m_device->HasDevice() || !IsReadable(surface)) return false;
  int w = surface->GetWidth();
  int h = surface->GetHeight();
  if (w > gpu::MaxTextureSize() || h > gpu::MaxTextureSize()) return false;
  bool debug = mipmap && debugColors;
  int levels = MipLevelCount(w, h, mipmap);

  // A large picture's smaller levels are filtered on the device's worker while the driver
  // makes the storage and copies level 0 here.
  const uint8_t* bytes = surface->GetPixelAddress(0, 0);
  const int pitch = surface->GetPitch();
  CMipFilterWorker& filter = m_device->MipFilter();
  // Debug levels never start the worker. When Begin declines, UploadWithMips does the job without
  // it.
  const bool overlapped = !debug && filter.Begin(bytes, pitch, w, h, levels);
  // A kept storage of this shape is as good as a new one: every level is written below.
  CTextureStoragePool& pool = m_device->TexturePool();
  const gpu::TextureStorage storage = pool.Acquire(w, h, levels);
  bool ok = storage.id != 0;
  if (ok) {
    ok = debug        ? UploadDebugLevels(storage, surface)
         : overlapped ? UploadFilteredChain(storage, bytes, pitch, filter)
                      : UploadWithMips(storage, bytes, pitch);
  }
  if (overlapped) filter.End();  // the worker reads the surface until then
  // Tested only now, so that a failed allocation also passes through End while the surface is
  // still held by the caller.
  if (!storage.id) return false;
  if (!ok) {
    // A storage whose upload failed is deleted and does not go back to the pool.
    gpu::DeleteTexture(storage.id);
    return false;
  }
  m_texture = storage.id;
  surface->AddRef();
  m_surface = surface;
  m_width = w;
  m_height = h;
  m_levels = levels;
  m_hasColor = surface->HasColor();
  m_hasAlpha = surface->HasAlpha();
  m_mipmap = mipmap;
  m_debugColors = debugColors;
  // An estimate of 6 bytes a pixel with mipmaps: 256 x 256 counts as 393216, while a full chain
  // takes 349524.
  m_memory = w * h * (mipmap ? 6 : 4);
  return true;
}

void CTexture::Destroy()
{
  // The pool files a storage by its shape, so this must come before the sizes are cleared. With
  // the id and surface zeroed afterwards, a second call has nothing to give back twice.
  if (m_texture && m_device && m_device->HasDevice()) {
    m_device->TexturePool().Give({m_texture, m_width, m_height, m_levels});
  } else {
    gpu::DeleteTexture(m_texture);
  }
  m_texture = 0;
  if (m_surface) m_surface->Release();
  m_surface = nullptr;
  m_width = m_height = m_levels = m_memory = 0;
  m_hasColor = m_hasAlpha = m_mipmap = false;
}

// The surface reference moves along with its pointer, so no count changes.
void CTexture::SwapContents(CTexture& other)
{
  std::swap(m_texture, other.m_texture);
  std::swap(m_surface, other.m_surface);
  std::swap(m_width, other.m_width);
  std::swap(m_height, other.m_height);
  std::swap(m_levels, other.m_levels);
  std::swap(m_hasColor, other.m_hasColor);
  std::swap(m_hasAlpha, other.m_hasAlpha);
  std::swap(m_mipmap, other.m_mipmap);
  std::swap(m_debugColors, other.m_debugColors);
  std::swap(m_memory, other.m_memory);
}

bool CTexture::Bind(int stage, int filter, int, int clamp)
{
  // Negative stages are caught in BindUnit.
  return stage < CSamplerStateManager::kBindStages && BindUnit(stage, filter, clamp != 0);
}

bool CTexture::BindUnit(int unit, int filter, bool clamp)
{
  if (!m_texture || unit < 0 || unit >= CSamplerStateManager::kStages) return false;
  gpu::BindTexture(unit, m_texture);
  return m_device->SelectSampler(unit, filter, clamp);
}

// Surface, mipmap and colour flags stay, as RestoreAfterReset needs them. The storage bypasses the
// pool.
void CTexture::ReleaseForReset()
{
  gpu::DeleteTexture(m_texture);
  m_texture = 0;
}

bool CTexture::RestoreAfterReset()
{
  if (!m_surface) return true;
  ISurface* kept = m_surface;
  kept->AddRef();  // Create releases the kept surface before taking it again
  // The flags go by value, so Destroy inside Create may clear m_mipmap without harm.
  bool ok = Create(kept, m_mipmap, m_debugColors);
  kept->Release();
  return ok;
}

bool CTexture::SetDebugColors(bool on)
{
  m_debugColors = on;
  // Without a storage, as between release and restore, only the flag is kept; the next
  // RestoreAfterReset applies it.
  if (!m_texture) return true;
  ReleaseForReset();
  return RestoreAfterReset();
}

}  // namespace glrenderer
