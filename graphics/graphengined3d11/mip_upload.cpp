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

uint32_t UploadWithMips(const uint8_t* bytes, int pitch, int width, int height, int levels)
{
  if (levels < 1 || levels > 31) return 0;
  const gpu::TextureStorage storage = gpu::AllocateTexture(width, height, levels);
  if (!storage.id) return 0;
  // The smaller levels go into one reused buffer, rows tightly packed: fresh zeroed
  // surfaces per level would cost more than the filtering itself.
  std::vector<gpu::TextureLevel> level(static_cast<size_t>(levels));
  level[0] = {width, height, pitch, bytes};
  size_t total = 0;
  for (int i = 1; i < levels; ++i) total += static_cast<size_t>(width >> i) * static_cast<size_t>(height >> i) * 4;
  std::vector<uint8_t>& scratch = MipScratch();
  if (scratch.size() < total) scratch.resize(total);
  std::vector<uint8_t*> made(static_cast<size_t>(levels));
  uint8_t* at = scratch.data();
  for (int i = 1; i < levels; ++i) {
    const int lw = width >> i, lh = height >> i;
    made[static_cast<size_t>(i)] = at;
    level[static_cast<size_t>(i)] = {lw, lh, lw * 4, at};
    at += static_cast<size_t>(lw) * static_cast<size_t>(lh) * 4;
  }

  // Level 0 goes up in bands; right after each band's upload it is filtered down the chain
  // while the driver's copy has left it in the cache, instead of reading the whole picture
  // a second time. (A helper thread filtering bands during the upload measured slower: the
  // two cores then compete for memory bandwidth and the caller's bands arrive cold.)
  bool ok = true;
  const int band = levels > 1 ? MipBandRows(pitch, levels) : height;
  for (int y = 0; y < height && ok; y += band) {
    const int rows = std::min(band, height - y);
    ok = gpu::UploadTextureRows(storage, 0, y, {width, rows, pitch, bytes + static_cast<ptrdiff_t>(y) * pitch});
    for (int i = 1; i < levels && ok; ++i) {
      const gpu::TextureLevel& from = level[static_cast<size_t>(i - 1)];
      const gpu::TextureLevel& to = level[static_cast<size_t>(i)];
      BoxFilterLevel(from.bytes + static_cast<ptrdiff_t>(y >> (i - 1)) * from.pitch, from.pitch,
                     made[static_cast<size_t>(i)] + static_cast<ptrdiff_t>(y >> i) * to.pitch, to.pitch, to.width,
                     rows >> i);
    }
  }
  for (int i = 1; i < levels && ok; ++i) ok = gpu::UploadTextureLevel(storage, i, level[static_cast<size_t>(i)]);
  ok = gpu::FinishTexture() && ok;
  if (scratch.capacity() > kKeptScratch) std::vector<uint8_t>().swap(scratch);
  if (!ok) {
    gpu::DeleteTexture(storage.id);
    return 0;
  }
  return storage.id;
}

}  // namespace graphengined3d11
