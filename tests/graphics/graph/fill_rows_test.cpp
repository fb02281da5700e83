// Every fill-row kernel this processor runs against the plain one: same bytes for every
// row length up to a few blocks and every start offset within a block, with the alpha
// bytes and the pixels past the row left as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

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

}  // namespace
}  // namespace graphics_test
