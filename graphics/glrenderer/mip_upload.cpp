#include "graphics/glrenderer/mip_upload.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "graphics/glrenderer/mip_chain.h"
#include "graphics/glrenderer/mip_filter_worker.h"
#include "platform/gpu/gl_calls.h"

namespace glrenderer {
namespace {

namespace gpu = platform::gpu;

std::vector<uint8_t>& MipScratch()
{
  static thread_local std::vector<uint8_t> scratch;
  return scratch;
}

// A band's source rows, the driver's copy of them and the rows filtered from them stay
// within a core's second-level cache. The smaller levels gather the rows of several bands
// before going up, about as many bytes per upload as a level-0 band.
constexpr int kBandBytes = 192 << 10;

// The rows of one smaller level filtered since its last upload.
struct PendingRows {
  uint8_t* rows = nullptr;
  int width = 0;
  int capacity = 0;  // rows the scratch holds, whole bands' worth
  int count = 0;
  int firstY = 0;  // the level's row the first pending row goes to
};

// Capacity in rows for a level whose bands give `unit` rows of `rowBytes` each: at least
// one band's rows, at most the whole level.
int GatherRows(int unit, int rowBytes, int levelHeight)
{
  const int bands = std::max(1, kBandBytes / std::max(1, rowBytes * unit));
  const int wholeLevel = (levelHeight + unit - 1) / unit;
  return std::min(bands, wholeLevel) * unit;
}

bool Flush(const gpu::TextureStorage& storage, int level, PendingRows& p)
{
  if (!p.count) return true;
  const bool ok = gpu::UploadTextureRows(storage, level, p.firstY, {p.width, p.count, p.width * 4, p.rows});
  p.firstY += p.count;
  p.count = 0;
  return ok;
}

}  // namespace

int MipBandRows(int pitch, int levels)
{
  // Never 0, whatever it is given: the callers step through the rows by it.
  const int64_t unit = int64_t(1) << std::clamp(levels - 1, 0, 30);
  const int64_t units = std::max<int64_t>(1, kBandBytes / std::max<int64_t>(1, int64_t(pitch) * unit));
  return int(std::min<int64_t>(units * unit, int64_t(1) << 30));
}

bool UploadWithMips(const gpu::TextureStorage& storage, const uint8_t* bytes, int pitch)
{
  const int width = storage.width, height = storage.height, levels = storage.levels;
  if (!storage.id || levels < 1 || levels > 31) return false;
  // Level 0 goes up in bands, and each band is filtered down the chain while it is still in
  // the cache. The smaller levels' rows wait in scratch reused from texture to texture and
  // go up a few bands at a time, so the driver is called far fewer times than once per
  // band and level, and what it copies was written moments before.
  const int band = levels > 1 ? MipBandRows(pitch, levels) : height;
  std::vector<PendingRows> pending(static_cast<size_t>(levels));
  size_t total = 0;
  for (int i = 1; i < levels; ++i) {
    PendingRows& p = pending[static_cast<size_t>(i)];
    p.width = width >> i;
    p.capacity = GatherRows(band >> i, p.width * 4, height >> i);
    total += static_cast<size_t>(p.capacity) * static_cast<size_t>(p.width) * 4;
  }
  std::vector<uint8_t>& scratch = MipScratch();
  if (scratch.size() < total) scratch.resize(total);
  uint8_t* at = scratch.data();
  for (int i = 1; i < levels; ++i) {
    PendingRows& p = pending[static_cast<size_t>(i)];
    p.rows = at;
    at += static_cast<size_t>(p.capacity) * static_cast<size_t>(p.width) * 4;
  }
  bool ok = true;
  for (int y = 0; y < height && ok; y += band) {
    const int rows = std::min(band, height - y);
    gpu::TextureLevel from{width, rows, pitch, bytes + static_cast<ptrdiff_t>(y) * pitch};
    ok = gpu::UploadTextureRows(storage, 0, y, from);
    for (int i = 1; i < levels && ok; ++i) {
      PendingRows& p = pending[static_cast<size_t>(i)];
      const int levelRows = rows >> i;
      if (p.count + levelRows > p.capacity) ok = Flush(storage, i, p);
      uint8_t* dst = p.rows + static_cast<size_t>(p.count) * static_cast<size_t>(p.width) * 4;
      BoxFilterLevel(from.bytes, from.pitch, dst, p.width * 4, p.width, levelRows);
      p.count += levelRows;
      from = {p.width, levelRows, p.width * 4, dst};
    }
  }
  for (int i = 1; i < levels && ok; ++i) ok = Flush(storage, i, pending[static_cast<size_t>(i)]);
  ok = gpu::FinishTexture() && ok;
  if (scratch.capacity() > kKeptMipScratch) std::vector<uint8_t>().swap(scratch);
  return ok;
}

bool UploadFilteredChain(const gpu::TextureStorage& storage, const uint8_t* bytes, int pitch, CMipFilterWorker& worker)
{
  bool ok = storage.id && gpu::UploadTextureRows(storage, 0, 0, {storage.width, storage.height, pitch, bytes});
  for (int i = 1; i < storage.levels && ok; ++i) {
    const int width = storage.width >> i;
    const uint8_t* rows = worker.Wait(i);
    ok = rows && gpu::UploadTextureRows(storage, i, 0, {width, storage.height >> i, width * 4, rows});
  }
  return gpu::FinishTexture() && ok;
}

}  // namespace glrenderer
