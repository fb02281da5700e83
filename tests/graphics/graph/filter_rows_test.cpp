// The row steps of the blur down and the bilinear stretch against their formulas: the
// division for every box and every sum it can meet, and the stretch rows on random rows and
// taps, with counts that leave a tail after the several-pixel steps.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/graph/bilinear_rows.h"
#include "graphics/graph/box_blur_down.h"

namespace graphics_test {
namespace {

TEST(FilterRows, DivisionIsExactForEveryBoxAndSum)
{
  for (int divisor = 1; divisor <= graph::kMaxBoxDownTaps; divisor += 2) {
    std::vector<uint16_t> sums(static_cast<size_t>(255 * divisor + 1));
    for (size_t k = 0; k < sums.size(); ++k) sums[k] = static_cast<uint16_t>(k);
    std::vector<uint8_t> out(sums.size());
    graph::DivideRow(out.data(), sums.data(), sums.size(), divisor);
    for (size_t k = 0; k < sums.size(); ++k)
      ASSERT_EQ(int{out[k]}, int(k) / divisor) << "sum " << k << " over " << divisor;
  }
}

TEST(FilterRows, BilinearRowsMatchTheirFormulas)
{
  std::mt19937 random(11);
  const auto byte = [&] { return static_cast<uint8_t>(random() & 255); };
  for (int count : {0, 1, 3, 4, 7, 64, 133}) {
    const int sourcePixels = count + 5;
    std::vector<uint8_t> row(static_cast<size_t>(sourcePixels) * 4), top(static_cast<size_t>(count) * 4), bottom(top);
    for (auto* v : {&row, &top, &bottom})
      for (auto& b : *v) b = byte();
    // Taps anywhere in the row, edges (next == index) and the extreme weights included.
    std::vector<graph::BilinearTap> taps(static_cast<size_t>(count));
    for (auto& t : taps) {
      t.index = int(random() % unsigned(sourcePixels));
      t.next = random() % 4 == 0 ? t.index : int(random() % unsigned(sourcePixels));
      const int kind = int(random() % 4);
      t.weight = kind == 0 ? 0 : kind == 1 ? 255 : byte();
    }
    std::vector<uint8_t> across(top.size() + 4, 0xA5), down(top.size() + 4, 0xA5);
    graph::BilinearRowAcross(across.data(), row.data(), taps.data(), count);
    const int weight = byte();
    graph::BilinearRowsDown(down.data(), top.data(), bottom.data(), top.size(), weight);
    for (int i = 0; i < count; ++i)
      for (int c = 0; c < 4; ++c) {
        const auto& t = taps[size_t(i)];
        const size_t k = size_t(i) * 4 + size_t(c);
        const int p0 = row[size_t(t.index) * 4 + size_t(c)], p1 = row[size_t(t.next) * 4 + size_t(c)];
        ASSERT_EQ(int{across[k]}, (p0 * (256 - t.weight) + p1 * t.weight) >> 8) << "across, count " << count;
        ASSERT_EQ(int{down[k]}, (top[k] * (256 - weight) + bottom[k] * weight) >> 8) << "down, count " << count;
      }
    for (size_t k = top.size(); k < across.size(); ++k) {
      ASSERT_EQ(across[k], 0xA5) << "written past the row";
      ASSERT_EQ(down[k], 0xA5) << "written past the rows";
    }
  }
}

}  // namespace
}  // namespace graphics_test
