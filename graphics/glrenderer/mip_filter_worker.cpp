#include "graphics/glrenderer/mip_filter_worker.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

#include "graphics/glrenderer/mip_chain.h"
#include "graphics/glrenderer/mip_upload.h"

namespace glrenderer {
namespace {

// Waking a sleeping thread costs tens of microseconds on some machines, as much as the
// filter itself, so both sides first watch for a while: pictures tend to come in runs.
constexpr auto kWatch = std::chrono::milliseconds(1);
template <class Ready>
void SpinUntil(Ready ready)
{
  const auto until = std::chrono::steady_clock::now() + kWatch;
  for (int i = 0; !ready(); ++i) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
    if ((i & 255) == 255 && std::chrono::steady_clock::now() > until) return;
  }
}

}  // namespace

bool CMipFilterWorker::Begin(const uint8_t* bytes, int pitch, int width, int height, int levels)
{
  Wait(0);
  if (!bytes || levels < 2 || levels > 31 || int64_t(width) * height * 4 < m_minBytes) return false;
  if (!m_thread.joinable()) {
    m_stop.store(false);
    // A thread started again after Stop takes the jobs posted so far for seen: it waits for
    // the one posted below, not for fields this call is still writing.
    try {
      m_thread = std::thread(&CMipFilterWorker::Loop, this, m_jobs.load(std::memory_order_relaxed));
    } catch (...) {
      return false;
    }
  }
  m_levelAt.assign(static_cast<size_t>(levels), 0);
  size_t total = 0;
  for (int i = 1; i < levels; ++i) {
    m_levelAt[static_cast<size_t>(i)] = total;
    total += static_cast<size_t>(width >> i) * static_cast<size_t>(height >> i) * 4;
  }
  if (m_scratch.size() < total) m_scratch.resize(total);
  m_bytes = bytes;
  m_pitch = pitch;
  m_width = width;
  m_height = height;
  m_levels = levels;
  m_done.store(false, std::memory_order_relaxed);
  m_jobs.fetch_add(1, std::memory_order_release);
  m_jobs.notify_one();
  return true;
}

const uint8_t* CMipFilterWorker::Wait(int level)
{
  // Returns at once when nothing was begun: m_done stays set between pictures.
  SpinUntil([&] { return m_done.load(std::memory_order_acquire); });
  m_done.wait(false, std::memory_order_acquire);
  m_bytes = nullptr;
  if (level < 1 || level >= m_levels) return nullptr;
  return m_scratch.data() + m_levelAt[static_cast<size_t>(level)];
}

void CMipFilterWorker::End()
{
  Wait(0);
  m_levels = 0;
  if (m_scratch.capacity() > kKeptMipScratch) std::vector<uint8_t>().swap(m_scratch);
}

void CMipFilterWorker::Stop()
{
  End();
  if (!m_thread.joinable()) return;
  m_stop.store(true);
  m_jobs.fetch_add(1, std::memory_order_release);
  m_jobs.notify_one();
  m_thread.join();
}

void CMipFilterWorker::Loop(uint32_t seen)
{
  for (;;) {
    SpinUntil([&] { return m_jobs.load(std::memory_order_acquire) != seen; });
    m_jobs.wait(seen, std::memory_order_acquire);
    seen = m_jobs.load(std::memory_order_acquire);
    if (m_stop.load()) return;
    Filter();
  }
}

// Band by band, each band of level 0 filtered down the whole chain while it is still in
// this thread's cache.
void CMipFilterWorker::Filter()
{
  const int band = std::max(1, MipBandRows(m_pitch, m_levels));
  for (int y = 0; y < m_height; y += band) {
    const int rows = std::min(band, m_height - y);
    const uint8_t* from = m_bytes + static_cast<ptrdiff_t>(y) * m_pitch;
    int fromPitch = m_pitch;
    for (int i = 1; i < m_levels; ++i) {
      const int levelWidth = m_width >> i;
      uint8_t* to = m_scratch.data() + m_levelAt[static_cast<size_t>(i)] +
                    static_cast<size_t>(y >> i) * static_cast<size_t>(levelWidth) * 4;
      BoxFilterLevel(from, fromPitch, to, levelWidth * 4, levelWidth, rows >> i);
      from = to;
      fromPitch = levelWidth * 4;
    }
  }
  m_done.store(true, std::memory_order_release);
  m_done.notify_one();
}

}  // namespace glrenderer
