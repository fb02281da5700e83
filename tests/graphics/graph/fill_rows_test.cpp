// Every fill-row kernel this processor runs against the plain one: same bytes for every
// row length up to a few blocks and every start offset within a block, with the alpha
// bytes and the pixels past the row left as they were. The blended fill's kernels give the
// blend table's own values for every pair of bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/graph/blend_tables.h"
#include "graphics/graph/fill_rows.h"

namespace graphics_test {
namespace {

TEST(FillRows, EveryKernelWritesThePlainBytes)
{
  const graph::FillColorRowFn plain = graph::ChooseFillColorRow(false);
  constexpr size_t kMaxPixels = 70, kMaxOffset = 16;  // bytes of misalignment
  std::vector<uint8_t> before((kMaxPixels + 8) * 4 + kMaxOffset);
  for (size_t i = 0; i < before.size(); ++i) before[i] = static_cast<uint8_t>(i * 37 + 11);
  for (size_t k = 0; k < graph::kFillColorRowKernelCount; ++k) {
    const graph::FillColorRowKernel& kernel = graph::kFillColorRowKernels[k];
    if (!kernel.supported()) continue;
    for (size_t offset = 0; offset <= kMaxOffset; offset += 4)
      for (size_t count = 0; count <= kMaxPixels; ++count) {
        std::vector<uint8_t> got = before, want = before;
        // The colour's top byte is not part of the fill.
        kernel.row(got.data() + offset, count, 0xA5302010u);
        plain(want.data() + offset, count, 0xA5302010u);
        ASSERT_EQ(got, want) << kernel.name << ", " << count << " pixels at offset " << offset;
        for (size_t p = 0; p < count; ++p) {
          const uint8_t* px = &got[offset + 4 * p];
          ASSERT_TRUE(px[0] == 0x10 && px[1] == 0x20 && px[2] == 0x30 && px[3] == before[offset + 4 * p + 3])
              << kernel.name << ", pixel " << p << " of " << count;
        }
      }
  }
}

// Every (keep, d) pair: a row of 256 pixels whose three colour bytes run through all
// values, blended with keep and nothing added, gives T[keep][d] in each colour byte.
TEST(FillRows, BlendedFillKernelsGiveTheBlendTableForAllPairs)
{
  const graph::CBlendTables tables;
  for (size_t k = 0; k < graph::kBlendFillRowKernelCount; ++k) {
    const graph::BlendFillRowKernel& kernel = graph::kBlendFillRowKernels[k];
    if (!kernel.supported()) continue;
    for (int keep = 0; keep < 256; ++keep) {
      std::vector<uint8_t> row(256 * 4);
      for (int v = 0; v < 256; ++v) {
        const auto byte = static_cast<uint8_t>(v);
        row[4 * v] = row[4 * v + 1] = row[4 * v + 2] = byte;
        row[4 * v + 3] = static_cast<uint8_t>(255 - v);
      }
      kernel.row(row.data(), 256, 0, static_cast<uint8_t>(keep));
      for (int v = 0; v < 256; ++v)
        for (int c = 0; c < 3; ++c)
          ASSERT_EQ(row[4 * v + c], tables.blend[keep][v]) << kernel.name << ", keep " << keep << ", d " << v;
      for (int v = 0; v < 256; ++v) ASSERT_EQ(row[4 * v + 3], 255 - v) << kernel.name << ": alpha byte changed";
    }
  }
}

// Rows of every length and misalignment against the plain kernel, with a colour added:
// the pixels past the row stay as they were.
TEST(FillRows, BlendedFillKernelsWriteThePlainBytes)
{
  const graph::CBlendTables tables;
  const graph::BlendFillRowFn plain = graph::ChooseBlendFillRow(false);
  constexpr size_t kMaxPixels = 70, kMaxOffset = 16;
  std::vector<uint8_t> before((kMaxPixels + 8) * 4 + kMaxOffset);
  for (size_t i = 0; i < before.size(); ++i) before[i] = static_cast<uint8_t>(i * 37 + 11);
  const int rate = 100;
  const uint32_t added = uint32_t{tables.blend[rate][10]} | uint32_t{tables.blend[rate][200]} << 8 |
                         uint32_t{tables.blend[rate][255]} << 16;
  for (size_t k = 0; k < graph::kBlendFillRowKernelCount; ++k) {
    const graph::BlendFillRowKernel& kernel = graph::kBlendFillRowKernels[k];
    if (!kernel.supported()) continue;
    for (size_t offset = 0; offset <= kMaxOffset; offset += 4)
      for (size_t count = 0; count <= kMaxPixels; ++count) {
        std::vector<uint8_t> got = before, want = before;
        kernel.row(got.data() + offset, count, added, 255 - rate);
        plain(want.data() + offset, count, added, 255 - rate);
        ASSERT_EQ(got, want) << kernel.name << ", " << count << " pixels at offset " << offset;
      }
  }
}

}  // namespace
}  // namespace graphics_test
