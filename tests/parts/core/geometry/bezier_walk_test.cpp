// Points of a curve by length: the kept sums, searched, against a measurement made
// afresh for every point (the whole table of samples, summed from the start), bit for bit,
// and a curve measured from its own start against the same curve where it lies.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "parts/core/geometry/bezier_walk.h"
#include "parts/core/geometry/part_geometry.h"

using namespace parts::core;

namespace {

// A fresh measurement: every sample into a table, the length summed over it, then a walk
// from the first sample.
math3d::S3D Fresh(const math3d::S3D& p0, const math3d::S3D& p1, const math3d::S3D& p2, int32_t index)
{
  constexpr int kSamples = 1024;
  if (index > kSamples) return {};
  std::vector<math3d::S3D> samples(kSamples);
  SampleQuadraticBezier(p0, p1, p2, samples);
  const auto distance = [&](int k) {
    const float dx = samples[k + 1].x - samples[k].x;
    const float dy = samples[k + 1].y - samples[k].y;
    return std::sqrt(dx * dx + dy * dy);
  };
  float length = 0.0f;
  for (int k = 0; k + 1 < kSamples; ++k) length += distance(k);
  const float unit = length / float(kSamples);
  const float target = float(index) * unit;
  float acc = 0.0f;
  for (int k = 0; k + 1 < kSamples; ++k) {
    acc += distance(k);
    const math3d::S3D& next = samples[k + 1];
    if (acc == target) return next;
    if (acc > target) {
      const math3d::S3D& before = samples[k];
      if ((before.x == 0.0f && before.y == 0.0f && before.z == 0.0f) || k + 2 == kSamples) return next;
      const float r = (target - acc) / unit;
      return {next.x + (before.x - next.x) * r, next.y + (before.y - next.y) * r, next.z + (before.z - next.z) * r};
    }
  }
  return {};
}

bool SameBits(const math3d::S3D& a, const math3d::S3D& b)
{
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
         std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

struct Curve {
  math3d::S3D p0, p1, p2;
};

std::vector<Curve> Curves()
{
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<Curve> curves = {
      {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}},       // a line from the origin
      {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}},          // one point: no length
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},          // one point at the origin
      {{-3, 7, 1}, {400, -250, 2}, {90, 60, 3}},  // a sharp bend
      {{1e30f, 0, 0}, {-1e30f, 1e30f, 0}, {1e30f, 1e30f, 0}},
      {{0, 0, 0}, {inf, 0, 0}, {1, 1, 0}},
      {{0, 0, 0}, {nan, 0, 0}, {1, 1, 0}},
      {{0, 3, 0}, {10, -4, 0}, {-6, 8, 0}},  // from the origin's x only
  };
  // Curves from the origin in x and y, as a particle's are, whatever the start's depth, the
  // sign of its zeros and of zero samples (a tiny bend's share of a sample is a negative
  // zero); several in a row, so that whole sets of lanes start there.
  const float tiny = -1e-44f;
  const Curve fromOrigin[] = {
      {{-0.0f, -0.0f, 0}, {-3, -0.0f, 0}, {-0.0f, -5, 0}},
      {{0, 0, 7}, {-20, 30, 0}, {-0.0f, -0.0f, 0}},
      {{0, -0.0f, 0}, {tiny, tiny, 0}, {tiny, -0.0f, 0}},
      {{-0.0f, 0, 0}, {inf, -inf, 0}, {-inf, 0, 0}},
  };
  curves.insert(curves.end(), std::begin(fromOrigin), std::end(fromOrigin));
  std::mt19937 random(65);
  std::uniform_real_distribution<float> coordinate(-500.0f, 500.0f);
  for (int i = 0; i < 12; ++i)
    curves.push_back({{}, {coordinate(random), coordinate(random), 0}, {coordinate(random), coordinate(random), 0}});
  for (int i = 0; i < 40; ++i)
    curves.push_back({{coordinate(random), coordinate(random), coordinate(random)},
                      {coordinate(random), coordinate(random), coordinate(random)},
                      {coordinate(random), coordinate(random), coordinate(random)}});
  return curves;
}

TEST(BezierWalk, EveryPointIsTheFreshMeasurementsWhateverTheOrderOfAsking)
{
  // Forward in small and large steps, again at the same index, back, past the end and
  // before the start, as particles stepped, drawn again and jumped ask.
  std::vector<int32_t> indices;
  for (int32_t i = 0; i <= 1024; i += 21) indices.push_back(i);
  const int32_t others[] = {1024, 1024, 1023, 1025, 500, 500, 3, 0, -7, 2000, 16, 17, 15, 1000, 31, 32, 33, INT32_MIN};
  indices.insert(indices.end(), std::begin(others), std::end(others));
  // `reused` was measured on the curve before and is then made this one, as a particle's
  // curve is when its control points change.
  CBezierLengthWalk reused;
  for (const Curve& c : Curves()) {
    CBezierLengthWalk walk(c.p0, c.p1, c.p2);
    ASSERT_TRUE(walk.Is(c.p0, c.p1, c.p2));
    reused.Reset(c.p0, c.p1, c.p2);
    ASSERT_TRUE(reused.Is(c.p0, c.p1, c.p2));
    // The same indices found in one pass (rising, repeated, falling, out of range).
    CBezierLengthWalk passed(c.p0, c.p1, c.p2);
    std::vector<SLengthStop> stops(indices.size());
    passed.LocateEach(indices, stops);
    for (size_t i = 0; i < indices.size(); ++i) {
      const int32_t index = indices[i];
      const math3d::S3D expected = Fresh(c.p0, c.p1, c.p2, index);
      EXPECT_TRUE(SameBits(CBezierLengthWalk::PointAt(c.p0, c.p1, c.p2, stops[i]), expected))
          << "one pass, index " << index;
      EXPECT_TRUE(SameBits(walk.PointAt(index), expected))
          << "index " << index << " of (" << c.p1.x << ", " << c.p1.y << ")";
      EXPECT_TRUE(SameBits(reused.PointAt(index), expected)) << "reused, index " << index;
      EXPECT_TRUE(SameBits(GetBezierPointByLength(c.p0, c.p1, c.p2, index), expected)) << index;
    }
  }
}

TEST(BezierWalk, CurvesMeasuredTogetherAreEachMeasuredAlone)
{
  // Groups of every size up to two full sets of lanes and one over, some curves already
  // measured among them: each curve's points are those of the curve measured alone.
  const std::vector<Curve> curves = Curves();
  for (size_t size = 1; size <= 9; ++size) {
    for (size_t from = 0; from + size <= curves.size(); from += size) {
      std::vector<CBezierLengthWalk> walks;
      walks.reserve(size);
      for (size_t i = 0; i < size; ++i) {
        const Curve& c = curves[from + i];
        walks.emplace_back(c.p0, c.p1, c.p2);
      }
      std::vector<CBezierLengthWalk*> group;
      for (CBezierLengthWalk& walk : walks) group.push_back(&walk);
      if (size == 5) group[2]->PointAt(0);
      CBezierLengthWalk::MeasureTogether(group);
      for (size_t i = 0; i < size; ++i) {
        const Curve& c = curves[from + i];
        CBezierLengthWalk alone(c.p0, c.p1, c.p2);
        for (int32_t index = 0; index <= 1025; ++index) {
          const math3d::S3D expected = alone.PointAt(index, c.p2);
          ASSERT_TRUE(SameBits(walks[i].PointAt(index, c.p2), expected))
              << "group of " << size << ", curve " << from + i << ", index " << index;
        }
      }
    }
  }
}

TEST(BezierWalk, ACurveMeasuredFromItsStartIsTheCurveMoved)
{
  const math3d::S3D start{40.0f, -12.5f, 0.0f};
  const math3d::S3D bend{30.0f, 80.0f, 0.0f}, end{-60.0f, 120.0f, 0.0f};
  CBezierLengthWalk relative({}, bend, end);
  EXPECT_FALSE(relative.Is(start, bend, end));
  const math3d::S3D p1{start.x + bend.x, start.y + bend.y, 0.0f}, p2{start.x + end.x, start.y + end.y, 0.0f};
  for (int32_t index = 0; index <= 1024; index += 64) {
    const math3d::S3D moved = relative.PointAt(index, start);
    const math3d::S3D there = Fresh(start, p1, p2, index);
    EXPECT_NEAR(moved.x + start.x, there.x, 1e-3) << index;
    EXPECT_NEAR(moved.y + start.y, there.y, 1e-3) << index;
  }
  // Placed at the origin, the first stretch takes its far sample, as the curve lying there does.
  CBezierLengthWalk atOrigin({}, bend, end);
  EXPECT_TRUE(SameBits(atOrigin.PointAt(0, {}), Fresh({}, bend, end, 0)));
  EXPECT_FALSE(SameBits(relative.PointAt(0, start), atOrigin.PointAt(0, {})));
}

}  // namespace
