// Movie pictures: code tables against the writer's canonical ones, the inverse transform
// against a second form and a floating-point one, and whole pictures against the model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "media/movie/code_tables.h"
#include "media/movie/picture_decoder.h"
#include "media/movie/reconstruction.h"
#include "tests/media/movie/movie_model.h"
#include "testsupport/movie/qmov_writer.h"

namespace {

namespace tm = testsupport::movie;

TEST(MovieCodes, TablesArePrefixCodesThatMatchTheCanonicalWriter)
{
  struct Case {
    const char* name;
    const movie::CVlcTable& table;
    bool complete;
  };
  const Case cases[] = {
      {"I", movie::IMacroBlockTypes(), true},         {"P", movie::PMacroBlockTypes(), true},
      {"B", movie::BMacroBlockTypes(), true},         {"skip", movie::SkipCounts(), true},
      {"pattern", movie::CodedBlockPatterns(), true}, {"motion", movie::MotionMagnitudes(), true},
      {"lumaDC", movie::LumaDcSizes(), true},         {"chromaDC", movie::ChromaDcSizes(), true},
      {"coefficient", movie::Coefficients(), false},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.table.Overlaps()) << c.name;
    if (c.complete) {
      EXPECT_TRUE(c.table.Complete()) << c.name;
    }
    for (const auto& row : c.table.Rows())
      for (int value : row.values) {
        const std::string code = tm::CodeOf(c.name, value);
        ASSERT_FALSE(code.empty()) << c.name << " " << value;
        uint32_t bits = 0;
        for (char ch : code) bits = bits * 2 + (ch == '1');
        const auto& e = c.table.Lookup(bits << (c.table.MaxLength() - code.size()));
        EXPECT_EQ(e.value, value) << c.name << " " << code;
        EXPECT_EQ(e.length, code.size()) << c.name << " " << code;
      }
  }
  // The coefficient codes fill exactly the half that starts with 1.
  const auto& coeff = movie::Coefficients();
  const uint32_t half = 1u << (coeff.MaxLength() - 1);
  for (uint32_t b = 0; b < 2 * half; ++b) ASSERT_EQ(coeff.Lookup(b).length != 0, b >= half) << b;
  // Codes that only exist as fixed strings.
  EXPECT_EQ(movie::SkipCounts().Lookup(0xff << 2).value, movie::kSkipEscape);
  EXPECT_EQ(movie::CodedBlockPatterns().Lookup(0xff << 1).value, 63);
  EXPECT_EQ(movie::PMacroBlockTypes().Lookup(0b111111).value, movie::kQuant | movie::kForward);
}

// The short table against the writer's code strings: every run/level code followed by each
// sign resolves to its signed level and whole length when code and sign fit the table's
// bits, and to "read the long way" (level 0, length 0) when they do not, whatever bits
// follow; end of block and the `01` code likewise.
TEST(MovieCodes, ShortRunLevelsAgreeWithTheWriter)
{
  const auto& table = movie::ShortRunLevels();
  constexpr int kBits = movie::kShortCodeBits;
  std::mt19937 rng(11);
  // Every entry the table's bits starting with `prefix` lead to (the rest of the bits random
  // or all set, all clear).
  auto entries = [&](uint32_t prefix, int length, auto check) {
    const int rest = kBits - length;
    if (rest <= 0) return check(table[prefix >> -rest]);
    for (uint32_t tail : {0u, (1u << rest) - 1, static_cast<uint32_t>(rng()) & ((1u << rest) - 1)})
      check(table[(prefix << rest) | tail]);
  };
  int resolved = 0, slow = 0;
  for (const auto& row : movie::Coefficients().Rows())
    for (int value : row.values) {
      const std::string code = tm::CodeOf("coefficient", value);
      ASSERT_FALSE(code.empty()) << value;
      uint32_t bits = 0;
      for (char ch : code) bits = bits * 2 + (ch == '1');
      for (uint32_t sign : {0u, 1u}) {
        const int length = static_cast<int>(code.size()) + 1;
        entries((bits << 1) | sign, length, [&](const movie::SRunLevel& e) {
          if (value == movie::kCoeffEscape || length > kBits) {
            EXPECT_EQ(e.level, 0) << code;
            EXPECT_EQ(e.length, 0) << code;
            ++slow;
          } else {
            const int level = value & 0xff;
            EXPECT_EQ(e.level, sign ? -level : level) << code << " sign " << sign;
            EXPECT_EQ(e.run, value >> 8) << code;
            EXPECT_EQ(e.length, length) << code;
            ++resolved;
          }
        });
      }
    }
  EXPECT_GT(resolved, 0);
  EXPECT_GT(slow, 0);
  entries(0b00, 2, [](const movie::SRunLevel& e) {
    EXPECT_EQ(e.level, 0);
    EXPECT_EQ(e.length, 2);
  });
  for (uint32_t sign : {0u, 1u})
    entries(0b010 | sign, 3, [&](const movie::SRunLevel& e) {
      EXPECT_EQ(e.level, sign ? -1 : 1);
      EXPECT_EQ(e.run, 0);
      EXPECT_EQ(e.length, 3);
    });
  // No entry reaches past the table's bits.
  for (const auto& e : table) EXPECT_LE(e.length, kBits);
}

TEST(MovieCodes, PrescaleAndScan)
{
  for (int i = 0; i < 64; ++i) EXPECT_EQ(movie::kPrescale[i], moviemodel::Prescale(i)) << i;
  const int firstRows[16] = {32, 44, 42, 38, 32, 25, 17, 9, 44, 62, 58, 52, 44, 35, 24, 12};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(movie::kPrescale[i], firstRows[i]);
  uint64_t seen = 0;
  for (int i = 0; i < 64; ++i) seen |= uint64_t{1} << movie::kZigzag[i];
  EXPECT_EQ(seen, ~uint64_t{0});
}

// Coefficients of a random pixel block as IEEE 1180 makes them: forward DCT in double,
// rounded and clipped to [-2048, 2047].
std::array<double, 64> RandomCoefficients(std::mt19937& rng, int low, int high)
{
  std::uniform_int_distribution<int> pixel(-low, high);
  std::array<double, 64> p{}, f{};
  for (auto& v : p) v = pixel(rng);
  const double pi = std::acos(-1.0);
  for (int v = 0; v < 8; ++v)
    for (int u = 0; u < 8; ++u) {
      double s = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          s += p[y * 8 + x] * std::cos((2 * x + 1) * u * pi / 16) * std::cos((2 * y + 1) * v * pi / 16);
      const double cu = u == 0 ? std::sqrt(0.5) : 1.0, cv = v == 0 ? std::sqrt(0.5) : 1.0;
      f[v * 8 + u] = std::clamp(std::round(s * cu * cv / 4), -2048.0, 2047.0);
    }
  return f;
}

TEST(MovieIdct, MatchesTheSecondFormExactlyAndTheFloatTransformClosely)
{
  std::mt19937 rng(1180);
  struct Range {
    int low, high;
  };
  for (const Range range : {Range{256, 255}, Range{5, 5}, Range{300, 300}}) {
    double peak = 0, sumSquares = 0, sumError = 0, peakScaled = 0;
    const int blocks = 1000;
    for (int n = 0; n < blocks; ++n) {
      const auto f = RandomCoefficients(rng, range.low, range.high);
      int32_t prescaled[64];
      std::array<int64_t, 64> prescaled64{};
      for (int i = 0; i < 64; ++i) prescaled64[i] = prescaled[i] = static_cast<int32_t>(f[i]) * movie::kPrescale[i];
      int16_t out[64];
      movie::IdctAan(prescaled, out);
      const auto expected = moviemodel::ReferenceIdct(prescaled64);
      for (int i = 0; i < 64; ++i) ASSERT_EQ(out[i], expected[i]) << "block " << n << " sample " << i;
      // The prescale factors are whole numbers; against the coefficients they really
      // stand for, only the transform's own roundings remain.
      std::array<double, 64> effective{};
      for (int i = 0; i < 64; ++i) effective[i] = f[i] * movie::kPrescale[i] / moviemodel::ExactPrescale(i);
      const auto scaled = moviemodel::FloatIdct(effective);
      const auto exact = moviemodel::FloatIdct(f);
      for (int i = 0; i < 64; ++i) {
        peakScaled = std::max(peakScaled, std::abs(out[i] - scaled[i]));
        const double e = out[i] - exact[i];
        peak = std::max(peak, std::abs(e));
        sumSquares += e * e;
        sumError += e;
      }
    }
    EXPECT_LT(peakScaled, 3.0) << range.low;
    // IEEE 1180 figures against the exact transform, a measurement only: the whole-number
    // prescale factors and 8-bit constants are the format's own.
    std::printf("IDCT [-%d, %d]: peak error %.2f, mean square error %.4f, mean error %.4f\n", range.low, range.high,
                peak, sumSquares / (64.0 * blocks), sumError / (64.0 * blocks));
  }
  int32_t zero[64] = {};
  int16_t out[64];
  movie::IdctAan(zero, out);
  for (int16_t v : out) EXPECT_EQ(v, 0);
}

}  // namespace
