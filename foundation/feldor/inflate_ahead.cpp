#include "foundation/feldor/inflate_ahead.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <system_error>

namespace feldor {

namespace {

// The first chunk is small, so that the reader starts early; later ones stay small enough
// that a reader right behind the inflating waits only briefly for each.
constexpr size_t kFirstChunk = 16 * 1024;
constexpr size_t kLargestChunk = 64 * 1024;
// Pauses before a waiting reader sleeps: a chunk usually comes within them.
constexpr int kSpins = 4096;

void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

bool CInflateWorker::Begin(const void* source, size_t sourceSize, size_t size)
{
  if (m_begun || size == 0 || size < m_minBytes || size > kMaxSize || sourceSize > UINT_MAX ||
      (!source && sourceSize > 0))
    return false;
  if (!m_thread.joinable()) {
    m_quit.store(false, std::memory_order_relaxed);
    try {
      m_thread = std::thread([this, seen = m_jobs.load(std::memory_order_relaxed)] { Loop(seen); });
    } catch (const std::system_error&) {
      return false;
    }
  }
  m_bytes.reset(new uint8_t[size]);
  m_size = size;
  m_source = static_cast<const uint8_t*>(source);
  m_sourceSize = sourceSize;
  m_cancel.store(false, std::memory_order_relaxed);
  m_inflated = false;
  m_progress.store(0, std::memory_order_relaxed);
  m_begun = true;
  m_jobs.fetch_add(1, std::memory_order_release);
  m_jobs.notify_one();
  return true;
}

void CInflateWorker::Loop(uint32_t seen)
{
  for (;;) {
    m_jobs.wait(seen, std::memory_order_acquire);
    seen = m_jobs.load(std::memory_order_acquire);
    if (m_quit.load(std::memory_order_relaxed)) return;
    Inflate();
  }
}

void CInflateWorker::Publish(size_t ready, bool ended)
{
  m_progress.store(static_cast<uint32_t>(ready << 1 | (ended ? 1 : 0)), std::memory_order_release);
  m_progress.notify_one();
}

void CInflateWorker::Inflate()
{
  z_stream stream{};
  bool inflated = false;
  size_t published = 0;
  if (inflateInit(&stream) == Z_OK) {
    stream.next_in = const_cast<Bytef*>(m_source);
    stream.avail_in = static_cast<uInt>(m_sourceSize);
    for (size_t chunk = kFirstChunk; !m_cancel.load(std::memory_order_relaxed);
         chunk = std::min(chunk * 2, kLargestChunk)) {
      const size_t step = std::min(chunk, m_size - published);
      const bool last = published + step == m_size;
      stream.next_out = m_bytes.get() + published;
      stream.avail_out = static_cast<uInt>(step);
      // The last chunk finishes the stream as one call over the whole buffer would.
      const int result = inflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      if (result == Z_STREAM_END) {
        inflated = stream.total_out == m_size;
        break;
      }
      // Anything short of a full chunk is a damaged or cut stream.
      if (last || result != Z_OK || stream.avail_out != 0) break;
      published += step;
      Publish(published, false);
    }
    inflateEnd(&stream);
  }
  m_inflated = inflated;
  Publish(inflated ? m_size : published, true);
}

size_t CInflateWorker::WaitBeyond(size_t ready)
{
  uint32_t progress = m_progress.load(std::memory_order_acquire);
  for (int spins = 0; (progress >> 1) <= ready && (progress & 1) == 0;
       progress = m_progress.load(std::memory_order_acquire)) {
    if (spins < kSpins) {
      ++spins;
      Pause();
    } else {
      m_progress.wait(progress, std::memory_order_acquire);
    }
  }
  return progress >> 1;
}

void CInflateWorker::WaitForEnd()
{
  for (uint32_t progress; ((progress = m_progress.load(std::memory_order_acquire)) & 1) == 0;)
    WaitBeyond(progress >> 1);
}

bool CInflateWorker::Finish()
{
  if (!m_begun) return false;
  WaitForEnd();
  return m_inflated;
}

void CInflateWorker::End()
{
  if (!m_begun) return;
  m_cancel.store(true, std::memory_order_relaxed);
  WaitForEnd();
  m_bytes.reset();
  m_size = 0;
  m_begun = false;
}

void CInflateWorker::Stop()
{
  End();
  if (!m_thread.joinable()) return;
  m_quit.store(true, std::memory_order_relaxed);
  m_jobs.fetch_add(1, std::memory_order_release);
  m_jobs.notify_one();
  m_thread.join();
}

}  // namespace feldor
