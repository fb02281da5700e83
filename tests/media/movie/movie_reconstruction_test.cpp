// Reconstruction routines against their rules written per sample, over random frames whose
// samples use the whole 16-bit range (the planes are never clamped before display).
#include <gtest/gtest.h>

#include <iterator>
#include <random>

#include "media/movie/code_tables.h"
#include "media/movie/reconstruction.h"
#include "tests/media/movie/movie_model.h"

namespace {

constexpr int kTestSide = 48;

// Random samples in a range: anywhere in 16 bits, near the usual picture range with a few
// below zero, or all inside the range whose averages take the unsigned fast path (up to its
// largest sums).
struct SampleRange {
  int low, high;
};
constexpr SampleRange kRanges[] = {{-40, 300}, {-32768, 32767}, {0, 16383}, {16000, 16383}};

void FillRandom(movie::CFrame& f, std::mt19937& rng, SampleRange range)
{
  f.Setup(kTestSide, kTestSide);
  std::uniform_int_distribution<int> sample(range.low, range.high);
  for (auto* plane : {&f.m_y, &f.m_cb, &f.m_cr})
    for (auto& v : *plane) v = static_cast<int16_t>(sample(rng));
}

int TruncDiv(int a, int b) { return a / b; }  // truncates toward zero

// The prediction of one sample of a plane, vector already in that plane's units.
int Predicted(const std::vector<int16_t>& plane, int stride, int x, int y, int offsetX, int offsetY, int hx, int hy)
{
  auto at = [&](int i, int j) { return static_cast<int>(plane[(y + offsetY + j) * stride + x + offsetX + i]); };
  if (!hx && !hy) return at(0, 0);
  if (hx && !hy) return TruncDiv(at(0, 0) + at(1, 0) + 1, 2);
  if (!hx && hy) return TruncDiv(at(0, 0) + at(0, 1) + 1, 2);
  return TruncDiv(at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2, 4);
}

struct PlaneVector {
  int offsetX, offsetY, hx, hy;
};
PlaneVector LumaVector(int vx, int vy) { return {vx >> 1, vy >> 1, vx & 1, vy & 1}; }
PlaneVector ChromaVector(int vx, int vy)
{
  const int cx = vx / 2, cy = vy / 2;
  return {cx >> 1, cy >> 1, cx & 1, cy & 1};
}

void CopyFrame(const movie::CFrame& from, movie::CFrame& to)
{
  to.Setup(kTestSide, kTestSide);
  to.m_y = from.m_y;
  to.m_cb = from.m_cb;
  to.m_cr = from.m_cr;
}

// Expected frame after adding the prediction of macroblock (16, 16); backward may be null.
void ExpectedPrediction(const movie::CFrame& start, const movie::CFrame& forward, int fx, int fy,
                        const movie::CFrame* backward, int bx, int by, movie::CFrame& out)
{
  CopyFrame(start, out);
  struct Plane {
    std::vector<int16_t> movie::CFrame::*samples;
    int stride, origin, size;
    bool chroma;
  };
  for (const Plane p :
       {Plane{&movie::CFrame::m_y, kTestSide, 16, 16, false}, Plane{&movie::CFrame::m_cb, kTestSide / 2, 8, 8, true},
        Plane{&movie::CFrame::m_cr, kTestSide / 2, 8, 8, true}}) {
    const PlaneVector f = p.chroma ? ChromaVector(fx, fy) : LumaVector(fx, fy);
    const PlaneVector b = p.chroma ? ChromaVector(bx, by) : LumaVector(bx, by);
    for (int j = p.origin; j < p.origin + p.size; ++j)
      for (int i = p.origin; i < p.origin + p.size; ++i) {
        int s = Predicted(forward.*p.samples, p.stride, i, j, f.offsetX, f.offsetY, f.hx, f.hy);
        if (backward)
          s = TruncDiv(s + Predicted(backward->*p.samples, p.stride, i, j, b.offsetX, b.offsetY, b.hx, b.hy) + 1, 2);
        auto& v = (out.*p.samples)[j * p.stride + i];
        v = static_cast<int16_t>(v + s);
      }
  }
}

void ExpectSameFrame(const movie::CFrame& got, const movie::CFrame& want, const char* what, int a, int b, int c, int d)
{
  EXPECT_EQ(got.m_y, want.m_y) << what << " luma, vectors " << a << " " << b << " " << c << " " << d;
  EXPECT_EQ(got.m_cb, want.m_cb) << what << " Cb, vectors " << a << " " << b << " " << c << " " << d;
  EXPECT_EQ(got.m_cr, want.m_cr) << what << " Cr, vectors " << a << " " << b << " " << c << " " << d;
}

TEST(MovieReconstruction, PredictionsAddTheirRuleInEveryHalfPelCase)
{
  std::mt19937 rng(68);
  // Vectors that cover every luma and chroma half-pel flag, both signs and the plane's edges.
  const int vectors[] = {0, 1, -1, 2, -3, 5, -6, 7, 30, -31};
  for (size_t r = 0; r < std::size(kRanges); ++r) {
    // The backward reference takes the next range, so one side may leave the fast path alone.
    movie::CFrame start, forward, backward;
    FillRandom(start, rng, kRanges[r]);
    FillRandom(forward, rng, kRanges[r]);
    FillRandom(backward, rng, kRanges[(r + 1) % std::size(kRanges)]);
    for (int fx : vectors)
      for (int fy : vectors) {
        movie::CFrame single, both, want;
        CopyFrame(start, single);
        ASSERT_TRUE(movie::PredictionInside(forward, 16, 16, fx, fy));
        movie::PredictMacroBlock(single, 16, 16, forward, fx, fy);
        ExpectedPrediction(start, forward, fx, fy, nullptr, 0, 0, want);
        ExpectSameFrame(single, want, "single", fx, fy, 0, 0);
        // The backward vector runs through the list the other way round.
        const int bx = vectors[(fx + 31) % 10], by = vectors[(fy + 37) % 10];
        CopyFrame(start, both);
        movie::PredictMacroBlockBidir(both, 16, 16, forward, fx, fy, backward, bx, by);
        ExpectedPrediction(start, forward, fx, fy, &backward, bx, by, want);
        ExpectSameFrame(both, want, "both", fx, fy, bx, by);
      }
  }
}

// The macroblock (16, 16) of a copy of `frame` holding the blocks set in `coded`, zero in the
// others: what adding the prediction to it must give when the residual is passed instead.
void PlaceResidual(const movie::CFrame& frame, const movie::MacroBlockSamples& blocks, unsigned coded,
                   movie::CFrame& out)
{
  CopyFrame(frame, out);
  for (int b = 0; b < 6; ++b) {
    auto& plane = b < 4 ? out.m_y : b == 4 ? out.m_cb : out.m_cr;
    const int stride = b < 4 ? kTestSide : kTestSide / 2;
    const int x = b < 4 ? 16 + (b & 1) * 8 : 8, y = b < 4 ? 16 + (b >> 1) * 8 : 8;
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i) plane[(y + j) * stride + x + i] = (coded >> b) & 1 ? blocks[b][j * 8 + i] : 0;
  }
}

// The residual passed as blocks: coded blocks add theirs, the others hold the prediction
// alone, whatever the frame held there before. Both with the processor's best instructions
// (AVX2 where it has it) and the baseline ones.
TEST(MovieReconstruction, PredictionsWithResidualBlocksWriteTheirSum)
{
  std::mt19937 rng(6868);
  const int vectors[] = {0, 1, -1, 3, -6, 7, 30, -31};
  const unsigned codedSets[] = {0x00, 0x3F, 0x01, 0x12, 0x2C, 0x21};
  for (const SampleRange& range : kRanges) {
    movie::CFrame start, forward, backward;
    FillRandom(start, rng, {-32768, 32767});
    FillRandom(forward, rng, range);
    FillRandom(backward, rng, range);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    movie::MacroBlockSamples blocks;
    for (auto& block : blocks)
      for (auto& v : block) v = static_cast<int16_t>(sample(rng));
    for (size_t k = 0; k < std::size(vectors) * std::size(vectors); ++k) {
      const int fx = vectors[k % 8], fy = vectors[k / 8], bx = vectors[(k * 3 + 1) % 8], by = vectors[(k * 5 + 2) % 8];
      const unsigned coded = codedSets[k % std::size(codedSets)];
      movie::CFrame placed, single, both, want;
      PlaceResidual(start, blocks, coded, placed);
      for (const movie::Isa isa : {movie::Isa::Best, movie::Isa::Baseline}) {
        const char* what = isa == movie::Isa::Best ? "best" : "baseline";
        CopyFrame(start, single);
        movie::PredictMacroBlock(single, 16, 16, forward, fx, fy, blocks, coded, isa);
        ExpectedPrediction(placed, forward, fx, fy, nullptr, 0, 0, want);
        ExpectSameFrame(single, want, what, fx, fy, 0, 0);
        CopyFrame(start, both);
        movie::PredictMacroBlockBidir(both, 16, 16, forward, fx, fy, backward, bx, by, blocks, coded, isa);
        ExpectedPrediction(placed, forward, fx, fy, &backward, bx, by, want);
        ExpectSameFrame(both, want, what, fx, fy, bx, by);
      }
    }
  }
}

// Random blocks of dequantised coefficients (the parse caps them to [-2048, 2047]) as the
// transform receives them, prescaled: few or all positions, small or large levels; and raw
// values far beyond what the parse yields, whose sums leave the 32-bit fast path; and blocks
// whose coefficients lie in the first row, the first column or the left half only, which
// take shortcuts (near the edge of the fast path's range too).
// Both the transform the processor picks (AVX2 where it has it) and the baseline one.
TEST(MovieReconstruction, TransformMatchesTheSecondFormOnRandomBlocks)
{
  std::mt19937 rng(1168);
  struct Kind {
    int coefficients;  // set positions, 64 for all
    int level;         // largest magnitude
    bool raw;          // not prescaled
    int rows = 8, columns = 8;  // where the set positions lie
  };
  const Kind kinds[] = {{1, 2048, false},        {6, 300, false},        {64, 40, false},
                        {64, 2048, false},       {64, 1 << 22, true},    {5, 2048, false, 1, 8},
                        {5, 2048, false, 3, 4},  {8, 1 << 22, true, 1, 8}, {8, 1 << 22, true, 8, 4},
                        {5, 2048, false, 8, 1},  {8, 1 << 22, true, 8, 1}, {3, 1 << 17, true, 8, 1}};
  for (const Kind& kind : kinds) {
    std::uniform_int_distribution<int> row(0, kind.rows - 1), column(0, kind.columns - 1),
        level(-kind.level, kind.level - 1);
    for (int n = 0; n < 4000; ++n) {
      std::array<int64_t, 64> wide{};
      for (int k = 0; k < kind.coefficients; ++k) {
        const int at = kind.coefficients == 64 ? k : row(rng) * 8 + column(rng);
        wide[at] = static_cast<int64_t>(level(rng)) * (kind.raw ? 1 : movie::kPrescale[at]);
      }
      int32_t in[64];
      for (int i = 0; i < 64; ++i) in[i] = static_cast<int32_t>(wide[i]);
      int16_t out[64], baseline[64];
      movie::IdctAan(in, out);
      movie::IdctAanBaseline(in, baseline);
      const auto expected = moviemodel::ReferenceIdct(wide);
      for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(out[i], expected[i]) << kind.coefficients << " of " << kind.level << ", block " << n << " sample "
                                       << i;
        ASSERT_EQ(baseline[i], expected[i]) << "baseline, " << kind.coefficients << " of " << kind.level << ", block "
                                            << n << " sample " << i;
      }
    }
  }
}

}  // namespace
