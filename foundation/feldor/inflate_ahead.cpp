#include "foundation/feldor/inflate_ahead.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace feldor {

namespace {

// The first chunk is small, so that the reader starts early; later ones stay small enough
// that a reader right behind the inflating waits only briefly for each.
constexpr size_t kFirstChunk = 16 * 1024;
constexpr size_t kLargestChunk = 64 * 1024;
// Pauses before a waiting reader sleeps: a chunk usually comes within them.
constexpr int kSpins = 4096;

// The zlib header: deflate, a window of at most 32 KB, the header check, no preset
// dictionary; what inflate itself accepts.
bool ZlibHeaderFits(const uint8_t* header)
{
  const unsigned method = header[0];
  const unsigned flags = header[1];
  return (method << 8 | flags) % 31 == 0 && (method & 0x0F) == Z_DEFLATED && (method >> 4) + 8 <= 15 &&
         (flags & 0x20) == 0;
}

}  // namespace

uint32_t Adler32(uint32_t adler, const uint8_t* bytes, size_t size)
{
  constexpr uint32_t kBase = 65521;
  // The most bytes after which neither sum can have passed 32 bits.
  constexpr size_t kMost = 5552;
  uint32_t s1 = adler & 0xFFFF;
  uint32_t s2 = adler >> 16;
#if defined(__SSE2__)
  // Sixteen bytes a step: the byte sum through a sum of absolute differences, the weighted
  // sum (16 down to 1) through multiply-adds, and the first sum carried into the second
  // sixteen times a step once the block ends.
  const __m128i zero = _mm_setzero_si128();
  const __m128i firstWeights = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i lastWeights = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  while (size >= 16) {
    size_t block = std::min(size, kMost) & ~size_t{15};
    size -= block;
    __m128i sum1 = _mm_cvtsi32_si128(static_cast<int>(s1));
    __m128i sum2 = _mm_cvtsi32_si128(static_cast<int>(s2));
    __m128i carried = zero;
    for (; block; block -= 16, bytes += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
      carried = _mm_add_epi32(carried, sum1);
      sum1 = _mm_add_epi32(sum1, _mm_sad_epu8(v, zero));
      sum2 = _mm_add_epi32(sum2, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), firstWeights));
      sum2 = _mm_add_epi32(sum2, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), lastWeights));
    }
    sum2 = _mm_add_epi32(sum2, _mm_slli_epi32(carried, 4));
    alignas(16) uint32_t lanes1[4], lanes2[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes1), sum1);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes2), sum2);
    s1 = (lanes1[0] + lanes1[1] + lanes1[2] + lanes1[3]) % kBase;
    s2 = (lanes2[0] + lanes2[1] + lanes2[2] + lanes2[3]) % kBase;
  }
#endif
  while (size > 0) {
    const size_t block = std::min(size, kMost);
    size -= block;
    for (const uint8_t* end = bytes + block; bytes != end; ++bytes) {
      s1 += *bytes;
      s2 += s1;
    }
    s1 %= kBase;
    s2 %= kBase;
  }
  return s2 << 16 | s1;
}

namespace {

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
  // The deflate data is inflated raw and its check sum kept here, a chunk at a time while
  // the chunk is at hand, with the faster sum above.
  z_stream stream{};
  bool inflated = false;
  size_t published = 0;
  if (m_sourceSize >= 2 && ZlibHeaderFits(m_source) && inflateInit2(&stream, -15) == Z_OK) {
    stream.next_in = const_cast<Bytef*>(m_source + 2);
    stream.avail_in = static_cast<uInt>(m_sourceSize - 2);
    uint32_t adler = 1;
    for (size_t chunk = kFirstChunk; !m_cancel.load(std::memory_order_relaxed);
         chunk = std::min(chunk * 2, kLargestChunk)) {
      const size_t step = std::min(chunk, m_size - published);
      const bool last = published + step == m_size;
      stream.next_out = m_bytes.get() + published;
      stream.avail_out = static_cast<uInt>(step);
      // The last chunk finishes the stream as one call over the whole buffer would.
      const int result = inflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      if (result == Z_STREAM_END) {
        // The sum follows the deflate data, most significant byte first; bytes after it
        // are let be.
        const uint8_t* sum = stream.next_in;
        inflated = stream.total_out == m_size && stream.avail_in >= 4 &&
                   Adler32(adler, m_bytes.get() + published, m_size - published) ==
                       (uint32_t{sum[0]} << 24 | uint32_t{sum[1]} << 16 | uint32_t{sum[2]} << 8 | sum[3]);
        break;
      }
      // Anything short of a full chunk is a damaged or cut stream.
      if (last || result != Z_OK || stream.avail_out != 0) break;
      adler = Adler32(adler, m_bytes.get() + published, step);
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
