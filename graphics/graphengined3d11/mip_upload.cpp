#include "graphics/graphengined3d11/mip_upload.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "graphics/graphengined3d11/mip_chain.h"
#include "platform/gpu/gl_calls.h"

namespace graphengined3d11 {
namespace {

namespace gpu = platform::gpu;

// Kept between textures up to a size a typical screen picture needs; larger chains give
// their memory back.
constexpr size_t kKeptScratch = size_t(8) << 20;
std::vector<uint8_t>& MipScratch()
{
  static thread_local std::vector<uint8_t> scratch;
  return scratch;
}

// A band's source rows, the driver's copy of them and the rows filtered from them stay
// within a core's second-level cache.
constexpr int kBandBytes = 192 << 10;

}  // namespace

int MipBandRows(int pitch, int levels)
{
  const int unit = 1 << (levels - 1);
  return std::max(1, kBandBytes / std::max(1, pitch * unit)) * unit;
}

bool UploadWithMips(const gpu::TextureStorage& storage, const uint8_t* bytes, int pitch)
{
  const int width = storage.width, height = storage.height, levels = storage.levels;
  if (!storage.id || levels < 1 || levels > 31) return false;
  // Level 0 goes up in bands, and each band is filtered down the chain and uploaded level by
  // level while it is still in the cache. A band's smaller levels need only a band's worth of
  // scratch, reused from band to band, so they never leave the cache either.
  const int band = levels > 1 ? MipBandRows(pitch, levels) : height;
  size_t total = 0;
  for (int i = 1; i < levels; ++i) total += static_cast<size_t>(width >> i) * static_cast<size_t>(band >> i) * 4;
  std::vector<uint8_t>& scratch = MipScratch();
  if (scratch.size() < total) scratch.resize(total);
  std::vector<uint8_t*> rowsAt(static_cast<size_t>(levels));
  uint8_t* at = scratch.data();
  for (int i = 1; i < levels; ++i) {
    rowsAt[static_cast<size_t>(i)] = at;
    at += static_cast<size_t>(width >> i) * static_cast<size_t>(band >> i) * 4;
  }
  bool ok = true;
  for (int y = 0; y < height && ok; y += band) {
    const int rows = std::min(band, height - y);
    gpu::TextureLevel from{width, rows, pitch, bytes + static_cast<ptrdiff_t>(y) * pitch};
    ok = gpu::UploadTextureRows(storage, 0, y, from);
    for (int i = 1; i < levels && ok; ++i) {
      const gpu::TextureLevel to{width >> i, rows >> i, (width >> i) * 4, rowsAt[static_cast<size_t>(i)]};
      BoxFilterLevel(from.bytes, from.pitch, rowsAt[static_cast<size_t>(i)], to.pitch, to.width, to.height);
      ok = gpu::UploadTextureRows(storage, i, y >> i, to);
      from = to;
    }
  }
  ok = gpu::FinishTexture() && ok;
  if (scratch.capacity() > kKeptScratch) std::vector<uint8_t>().swap(scratch);
  return ok;
}

}  // namespace graphengined3d11
