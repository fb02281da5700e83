/*
 * Decodes a described picture in a plain, direct way, for comparison with the real decoder. Decode
 * walks the macroblocks: it updates the vectors, quantiser and DC predictors, lets Block turn
 * coefficients into samples, stores them with Put and adds the reference samples with Predict.
 * That running state is reset for each picture, but the last two pictures other than B stay in
 * m_refs, so pictures must be given in decoding order.
 */
#include "tests/media/movie/movie_model.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace moviemodel {
namespace {

using testsupport::movie::BlockDesc;
using testsupport::movie::MacroBlockDesc;
using testsupport::movie::PictureDesc;

constexpr int kScan[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                           41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                           30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Both add half of 256, but they part on negative values: RoundDiv truncates toward zero and
// RoundShift rounds down, so -200 gives 0 in the first and -1 in the second.
int64_t RoundDiv(int64_t z) { return (z + 128) / 256; }
int64_t RoundShift(int64_t z) { return (z + 128) >> 8; }

// One line through the butterfly stages; `second` picks the second pass's rounding.
std::array<int64_t, 8> Line(const std::array<int64_t, 8>& x, bool second)
{
  const std::array<int64_t, 4> odd = {x[1] + x[7], x[1] - x[7], x[5] + x[3], x[5] - x[3]};
  const int64_t sum = odd[0] + odd[2];
  const int64_t t1 = RoundDiv(473 * odd[1] - 196 * odd[3]) - sum;
  const int64_t m = (odd[0] - odd[2]) * 362;
  // The one step where the passes differ, and only for negative m: -362 becomes -1 in the first
  // pass and 0 in the second.
  const int64_t t2 = t1 - (second ? RoundDiv(m) : RoundShift(m));
  const int64_t t4 = -t2 - RoundDiv(196 * odd[1] + 473 * odd[3]);
  const std::array<int64_t, 4> even = {x[0] + x[4], x[0] - x[4], x[2] + x[6], x[2] - x[6]};
  const int64_t t3 = RoundDiv(even[3] * 362) - even[2];
  const std::array<int64_t, 4> e = {even[0] + even[2], even[1] + t3, even[1] - t3, even[0] - even[2]};
  return {e[0] + sum, e[1] + t1, e[2] - t2, e[3] - t4, e[3] + t4, e[2] + t2, e[1] - t1, e[0] - sum};
}

int Wrap16(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xffff)); }

// Values beyond the limits return at once, so -3000 gives -2048. An even nonzero value within them
// moves one away from zero: 4 becomes 5 and -4 becomes -5.
int Odd(int v)
{
  if (v > 2047) return 2047;
  if (v < -2048) return -2048;
  return v % 2 == 0 ? (v > 0 ? v + 1 : v - 1) : v;
}

// Brings a vector sum back into -(16 << r) to (16 << r) - 1. With r = 0, 17 becomes -15 and -17
// becomes 15; the added range is needed because % keeps the sign of a negative operand.
int WrapVector(int p, int r)
{
  const int range = 32 << r;
  int shifted = (p + (16 << r)) % range;
  if (shifted < 0) shifted += range;
  return shifted - (16 << r);
}

// A sample of a plane at half-pel position (hx2, hy2) (in half samples).
int HalfPel(const std::vector<int>& plane, int stride, int hx2, int hy2)
{
  // The shift rounds down and the mask takes the half, so -3 means -2 plus a half.
  const int x = hx2 >> 1, y = hy2 >> 1, fx = hx2 & 1, fy = hy2 & 1;
  auto at = [&](int i, int j) { return plane[(y + j) * stride + x + i]; };
  if (!fx && !fy) return at(0, 0);
  if (fx && !fy) return (at(0, 0) + at(1, 0) + 1) / 2;
  if (!fx && fy) return (at(0, 0) + at(0, 1) + 1) / 2;
  return (at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) / 4;
}

}  // namespace

// Columns go first and rows second; the order matters because the passes round differently. The
// input must already carry the Prescale factors.
std::array<int, 64> ReferenceIdct(const std::array<int64_t, 64>& in)
{
  std::array<int64_t, 64> columns{};
  for (int c = 0; c < 8; ++c) {
    std::array<int64_t, 8> x;
    for (int r = 0; r < 8; ++r) x[r] = in[r * 8 + c];
    const auto y = Line(x, false);
    for (int r = 0; r < 8; ++r) columns[r * 8 + c] = y[r];
  }
  std::array<int, 64> out{};
  for (int r = 0; r < 8; ++r) {
    std::array<int64_t, 8> x;
    for (int c = 0; c < 8; ++c) x[c] = columns[r * 8 + c];
    const auto y = Line(x, true);
    for (int c = 0; c < 8; ++c) out[r * 8 + c] = Wrap16(static_cast<int>((y[c] + 128) / 256));
  }
  return out;
}

std::array<double, 64> FloatIdct(const std::array<double, 64>& f)
{
  std::array<double, 64> out{};
  const double pi = std::acos(-1.0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      double s = 0;
      for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
          const double cu = u == 0 ? std::sqrt(0.5) : 1.0, cv = v == 0 ? std::sqrt(0.5) : 1.0;
          s += cu * cv * f[v * 8 + u] * std::cos((2 * x + 1) * u * pi / 16) * std::cos((2 * y + 1) * v * pi / 16);
        }
      out[y * 8 + x] = s / 4;
    }
  return out;
}

// Position 1 gives 32 * 1.387 = 44.4, which Prescale rounds to 44.
double ExactPrescale(int position)
{
  const double pi = std::acos(-1.0);
  auto a = [&](int k) { return k == 0 ? 1.0 : std::sqrt(2.0) * std::cos(k * pi / 16); };
  return 32 * a(position / 8) * a(position % 8);
}

int Prescale(int position) { return static_cast<int>(std::lround(ExactPrescale(position))); }

// Sizes grow to whole macroblocks, so a width of 330 becomes 336, or 21 columns. m_width and
// m_height have to be declared ahead of m_columns and m_rows, since members are initialised in
// declaration order.
Model::Model(int width, int height, const std::array<uint8_t, 64>& intra, const std::array<uint8_t, 64>& nonIntra)
    : m_width((width + 15) / 16 * 16),
      m_height((height + 15) / 16 * 16),
      m_columns(m_width / 16),
      m_rows(m_height / 16),
      m_intra(intra),
      m_nonIntra(nonIntra)
{
}

std::array<int, 64> Model::Block(const BlockDesc& b, bool intra, int component)
{
  std::array<int, 64> dequantised{};
  bool onlyDc = true;
  int index = 0;
  if (intra) {
    // The predictor carries over from block to block: at 128, a differential of 2 gives 130, times
    // 8 is 1040, and Odd makes it 1041.
    m_dc[component] += b.dcDifferential;
    dequantised[0] = Odd(m_dc[component] * 8);
    index = 1;
  }
  for (const auto& c : b.coefficients) {
    index += c.run;
    if (index >= 64) throw std::invalid_argument("run past the block");
    const int pos = kScan[index];
    const int sign = (c.level > 0) - (c.level < 0);
    // With level 3, m_q 2 and matrix entry 16, a non-intra block gets 7 * 2 * 16 / 16 = 14, then
    // 15 from Odd; an intra one gets 12, then 13.
    const int scaled = intra ? 2 * c.level : 2 * c.level + sign;
    dequantised[pos] = Odd(scaled * m_q * (intra ? m_intra : m_nonIntra)[pos] / 16);
    if (pos != 0) onlyDc = false;
    ++index;
  }
  std::array<int, 64> samples{};
  // Not the same as the transform, because this divides without rounding: a DC of 5 gives 160 /
  // 256 = 0 here, while ReferenceIdct would add 128 first and give 1. A non-intra block without
  // coefficients also ends here and yields zeros.
  if (onlyDc) {
    samples.fill(dequantised[0] * 32 / 256);
    return samples;
  }
  std::array<int64_t, 64> prescaled{};
  for (int i = 0; i < 64; ++i) prescaled[i] = static_cast<int64_t>(dequantised[i]) * Prescale(i);
  return ReferenceIdct(prescaled);
}

// Overwrites the macroblock, so it has to run before Predict, which adds to these samples. Blocks
// 0 to 3 are the luma quarters, row by row, then come Cb and Cr.
void Model::Put(Planes& out, int n, const std::array<std::array<int, 64>, 6>& blocks)
{
  const int x = 16 * (n % m_columns), y = 16 * (n / m_columns);
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) out.y[(y + j) * m_width + x + i] = blocks[(j / 8) * 2 + i / 8][(j % 8) * 8 + i % 8];
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      out.cb[(y / 2 + j) * (m_width / 2) + x / 2 + i] = blocks[4][j * 8 + i];
      out.cr[(y / 2 + j) * (m_width / 2) + x / 2 + i] = blocks[5][j * 8 + i];
    }
}

// Adds the prediction from ref (and, when ref2 is given, averages with it).
void Model::Predict(Planes& out, int n, const Planes& ref, int vx, int vy, const Planes* ref2, int wx, int wy)
{
  const int x = 16 * (n % m_columns), y = 16 * (n / m_columns);
  auto one = [&](const std::vector<int>& a, const std::vector<int>* b, std::vector<int>& dst, int stride, int ox,
                 int oy, int size, int ax, int ay, int bx, int by) {
    for (int j = 0; j < size; ++j)
      for (int i = 0; i < size; ++i) {
        int s = HalfPel(a, stride, 2 * (ox + i) + ax, 2 * (oy + j) + ay);
        if (b) s = (s + HalfPel(*b, stride, 2 * (ox + i) + bx, 2 * (oy + j) + by) + 1) / 2;
        int& d = dst[(oy + j) * stride + ox + i];
        // The sum is not clipped to 0..255; it only wraps to 16 bits.
        d = Wrap16(d + s);
      }
  };
  // Chroma vectors: half the luminance one, toward zero.
  auto c = [](int v) { return v / 2; };
  one(ref.y, ref2 ? &ref2->y : nullptr, out.y, m_width, x, y, 16, vx, vy, wx, wy);
  one(ref.cb, ref2 ? &ref2->cb : nullptr, out.cb, m_width / 2, x / 2, y / 2, 8, c(vx), c(vy), c(wx), c(wy));
  one(ref.cr, ref2 ? &ref2->cr : nullptr, out.cr, m_width / 2, x / 2, y / 2, 8, c(vx), c(vy), c(wx), c(wy));
}

Planes Model::Decode(const PictureDesc& picture)
{
  using namespace testsupport::movie;
  Planes out;
  out.width = m_width;
  out.height = m_height;
  out.y.assign(static_cast<size_t>(m_width) * m_height, 0);
  out.cb.assign(out.y.size() / 4, 0);
  out.cr.assign(out.y.size() / 4, 0);
  m_q = 1;
  m_dc[0] = m_dc[1] = m_dc[2] = 128;
  for (int& v : m_mv) v = 0;
  const int count = m_columns * m_rows;
  // A P picture needs one stored reference and a B picture two, the last being the newer.
  const Planes* older = m_refs.size() >= 1 ? &m_refs[m_refs.size() - (picture.type == 'B' ? 2 : 1)] : nullptr;
  const Planes* newer = picture.type == 'B' ? &m_refs.back() : nullptr;
  const int fScale = picture.fullPelForward ? 2 : 1, bScale = picture.fullPelBackward ? 2 : 1;
  int n = 0;
  int lastType = 0;
  for (const MacroBlockDesc& mb : picture.macroBlocks) {
    lastType = mb.type;
    if (picture.type != 'I') {
      if (mb.type & kForward) {
        m_mv[0] = WrapVector(m_mv[0] + mb.forward[0], picture.forwardR);
        m_mv[1] = WrapVector(m_mv[1] + mb.forward[1], picture.forwardR);
      }
      if (mb.type & kBackward) {
        m_mv[2] = WrapVector(m_mv[2] + mb.backward[0], picture.backwardR);
        m_mv[3] = WrapVector(m_mv[3] + mb.backward[1], picture.backwardR);
      }
      // A P macroblock without a forward vector, or a B one with neither, restarts all vectors at
      // 0; a B macroblock with one direction leaves the other's vector as it was.
      const bool keep = picture.type == 'P' ? (mb.type & kForward) : (mb.type & (kForward | kBackward));
      if (!keep) m_mv[0] = m_mv[1] = m_mv[2] = m_mv[3] = 0;
    }
    if (mb.type & kQuant) m_q = mb.quantiser;
    std::array<std::array<int, 64>, 6> blocks{};
    if (mb.type & kIntra) {
      for (int b = 0; b < 6; ++b) blocks[b] = Block(mb.blocks[b], true, b < 4 ? 0 : b - 3);
    } else {
      m_dc[0] = m_dc[1] = m_dc[2] = 128;
      const int pattern = mb.allSixCode ? 63 : ((mb.type & kPattern) ? mb.pattern : 0);
      for (int b = 0; b < 6; ++b)
        if ((pattern >> (5 - b)) & 1) blocks[b] = Block(mb.blocks[b], false, 0);
    }
    auto reconstruct = [&](int at, const std::array<std::array<int, 64>, 6>& residual) {
      Put(out, at, residual);
      if (lastType & kIntra) return;
      const int fx = m_mv[0] * fScale, fy = m_mv[1] * fScale, bx = m_mv[2] * bScale, by = m_mv[3] * bScale;
      if (picture.type == 'P')
        Predict(out, at, *older, fx, fy, nullptr, 0, 0);
      else if ((lastType & kForward) && (lastType & kBackward))
        Predict(out, at, *older, fx, fy, newer, bx, by);
      else if (lastType & kForward)
        Predict(out, at, *older, fx, fy, nullptr, 0, 0);
      else
        Predict(out, at, *newer, bx, by, nullptr, 0, 0);
    };
    reconstruct(n, blocks);
    const int skipped = std::min(mb.skip, count - n - 1);
    if (picture.type != 'I' && skipped > 0) {
      m_dc[0] = m_dc[1] = m_dc[2] = 128;
      // A skipped run in a B picture repeats the last macroblock's vectors and direction with no
      // residual, unless it reaches the final macroblock, where the vectors are zeroed first.
      if (picture.type == 'P' || n + skipped == count - 1) m_mv[0] = m_mv[1] = m_mv[2] = m_mv[3] = 0;
      for (int k = 1; k <= skipped; ++k) {
        if (picture.type == 'P') {
          // An uncoded macroblock of a P picture is the reference's, unchanged.
          const int saved = lastType;
          // Without this, a run after an intra macroblock would return before the prediction and
          // stay at zero.
          lastType = kForward;
          reconstruct(n + k, {});
          lastType = saved;
        } else {
          reconstruct(n + k, {});
        }
      }
    }
    n += 1 + (picture.type == 'I' ? 0 : skipped);
  }
  if (picture.type != 'B') {
    // Done after the last prediction, since older and newer point into m_refs and push_back may
    // move its elements.
    m_refs.push_back(out);
    if (m_refs.size() > 2) m_refs.erase(m_refs.begin());
  }
  return out;
}

}  // namespace moviemodel
