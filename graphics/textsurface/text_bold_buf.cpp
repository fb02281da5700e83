#include "graphics/textsurface/text_bold_buf.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace textsurface {

bool CTextBoldBuf::Prepare(int w, int h, int r, int scale)
{
  const int64_t wb = (int64_t(w) + 2 * int64_t(r)) * scale;
  const int64_t hb = (int64_t(h) + 2 * int64_t(r)) * scale;
  if (wb <= 0 || hb <= 0 || wb > INT32_MAX || hb > INT32_MAX) return false;
  if (m_surface.IsEmpty() || m_surface.Width() < wb || m_surface.Height() < hb) {
    if (!m_surface.Create(int(wb), int(hb))) return false;
  }
  m_surface.Clear(int(wb), int(hb));
  m_usedWidth = int(wb);
  m_usedHeight = int(hb);
  m_radius = r;
  m_scale = scale;
  return true;
}

void CTextBoldBuf::BuildDiscMask(float weight)
{
  const int n = int(std::ceil(weight));
  const int side = 8 * n + 1;
  const int centre = 4 * n;
  if (m_maskSide == side && m_maskWeight == weight) return;
  m_mask.assign(size_t(side) * size_t(side), 0);
  m_spans.assign(size_t(side), {side, -1});
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) {
      const float di = float(i - centre), dj = float(j - centre);
      if (4.0f * weight >= std::sqrt(di * di + dj * dj)) {
        m_mask[size_t(i) * size_t(side) + size_t(j)] = 255;
        auto& span = m_spans[size_t(i)];
        span = {std::min(span.first, j), std::max(span.second, j)};
      }
    }
  m_maskSide = side;
  m_maskWeight = weight;
}

namespace {

// Bit k of the result is set when byte k of the eight at `bytes` is not zero.
unsigned NonZeroBytes(const uint8_t* bytes)
{
  uint64_t v;
  std::memcpy(&v, bytes, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t high = (((v & kLow7) + kLow7) | v) & ~kLow7;  // 0x80 in each non-zero byte
  return unsigned(((high >> 7) * 0x0102040810204080ull) >> 56);
}

// Each bit of a byte as a byte of 255 or 0, lowest bit first.
struct ByteSpread {
  uint8_t bytes[256][8];
  constexpr ByteSpread() : bytes{}
  {
    for (int b = 0; b < 256; ++b)
      for (int i = 0; i < 8; ++i) bytes[b][i] = (b >> i & 1) ? 255 : 0;
  }
};
constexpr ByteSpread kByteSpread;

// x |= x shifted by `step` (1..63) bits towards lower columns, over a row of words.
void GrowLeft(uint64_t* x, int words, int step)
{
  for (int k = 0; k < words; ++k) {
    const uint64_t carry = k + 1 < words ? x[k + 1] << (64 - step) : 0;
    x[k] |= x[k] >> step | carry;
  }
}

// x |= x shifted by `step` (1..63) bits towards higher columns.
void GrowRight(uint64_t* x, int words, int step)
{
  for (int k = words - 1; k >= 0; --k) {
    const uint64_t carry = k > 0 ? x[k - 1] >> (64 - step) : 0;
    x[k] |= x[k] << step | carry;
  }
}

// Widens a run-closed row (each ink run covers `span` columns or more) by `by` columns on
// one side, doubling the shift while the runs allow.
void Grow(uint64_t* x, int words, int by, int span, void (*shift)(uint64_t*, int, int))
{
  while (by > 0) {
    const int step = std::min({by, span, 63});
    shift(x, words, step);
    by -= step;
    span += step;
  }
}

}  // namespace

void CTextBoldBuf::Dilate(const CSurface8bpp& canvas, float weight)
{
  if (m_scale == 1) {
    const int w = std::min(m_usedWidth - 2 * m_radius, canvas.Width());
    const int h = std::min(m_usedHeight - 2 * m_radius, canvas.Height());
    if (w < 1 || h < 1) return;
    m_growth.Grow(canvas.Row(0), canvas.Pitch(), w, h, weight, m_radius, m_surface.Row(0), m_surface.Pitch());
    return;
  }
  BuildDiscMask(weight);
  const int reach = 4 * int(std::ceil(weight));
  // The used canvas area; never beyond what the canvas holds.
  const int w = std::min(m_usedWidth - 2 * reach, canvas.Width());
  const int h = std::min(m_usedHeight - 2 * reach, canvas.Height());
  if (m_maskSide > m_usedWidth || m_maskSide > m_usedHeight || w < 1 || h < 1) return;
  const int centre = m_maskSide / 2;
  const int words = (m_usedWidth + 63) / 64;
  const size_t wordsPerRow = size_t(words);

  // The canvas ink as one bit per column, each row placed where its stamps centre: canvas
  // pixel (x, y) stamps the disc around buffer pixel (x + centre, y + centre).
  m_inkBits.assign(size_t(h) * wordsPerRow, 0);
  m_inkRows.clear();
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = canvas.Row(y);
    uint64_t* bits = m_inkBits.data() + size_t(y) * wordsPerRow;
    auto set = [bits](int pos, unsigned mask) {
      const int shift = pos & 63;
      bits[pos >> 6] |= uint64_t(mask) << shift;
      if (shift > 56) bits[(pos >> 6) + 1] |= uint64_t(mask) >> (64 - shift);
    };
    bool ink = false;
    int x = 0;
    for (; x + 8 <= w; x += 8)
      if (const unsigned mask = NonZeroBytes(src + x)) set(x + centre, mask), ink = true;
    for (; x < w; ++x)
      if (src[x]) set(x + centre, 1), ink = true;
    if (ink) m_inkRows.push_back(y);
  }

  // The disc is symmetric and its rows narrow away from the centre: going from the
  // outermost row pair inwards, each ink row is widened to the pair's span and ORed into
  // the two buffer rows the pair stamps.
  m_outBits.assign(size_t(m_usedHeight) * wordsPerRow, 0);
  int left = 0, right = 0;
  for (int d = centre; d >= 0; --d) {
    const auto [first, last] = m_spans[size_t(centre + d)];
    if (last < first) continue;
    const int growLeft = centre - first - left, growRight = last - centre - right;
    for (int y : m_inkRows) {
      uint64_t* bits = m_inkBits.data() + size_t(y) * wordsPerRow;
      Grow(bits, words, growLeft, left + right + 1, GrowLeft);
      Grow(bits, words, growRight, left + growLeft + right + 1, GrowRight);
      for (int row : {y + centre - d, y + centre + d}) {
        uint64_t* out = m_outBits.data() + size_t(row) * wordsPerRow;
        for (int k = 0; k < words; ++k) out[k] |= bits[k];
        if (d == 0) break;
      }
    }
    left = centre - first;
    right = last - centre;
  }

  // The bits as bytes of 255 over the cleared buffer.
  for (int y = 0; y < m_usedHeight; ++y) {
    const uint64_t* bits = m_outBits.data() + size_t(y) * wordsPerRow;
    uint8_t* row = m_surface.Row(y);
    for (int k = 0; k < words; ++k) {
      for (uint64_t word = bits[k]; word != 0;) {
        const int chunk = std::countr_zero(word) / 8;
        const unsigned mask = unsigned(word >> (8 * chunk)) & 0xFF;
        word &= ~(uint64_t(0xFF) << (8 * chunk));
        uint64_t dst, ink;
        uint8_t* at = row + 64 * k + 8 * chunk;
        std::memcpy(&ink, kByteSpread.bytes[mask], 8);
        std::memcpy(&dst, at, 8);
        dst |= ink;
        std::memcpy(at, &dst, 8);
      }
    }
  }
}

void CTextBoldBuf::Release()
{
  m_surface.Empty();
  m_usedWidth = m_usedHeight = m_radius = 0;
  m_scale = 4;
  m_growth = CCoverageGrowth();
  m_mask.clear();
  m_spans.clear();
  m_inkBits.clear();
  m_inkRows.clear();
  m_outBits.clear();
  m_maskSide = 0;
  m_maskWeight = -1.0f;
}

}  // namespace textsurface
