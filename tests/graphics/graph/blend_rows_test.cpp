// The multi-pixel blend rows against their formulas for every destination, source and
// alpha byte, so that the 16-bit arithmetic they use is shown exact everywhere.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/graph/blend_rows.h"
#include "tests/graphics/graph/graph_fixture.h"

namespace graphics_test {
namespace {

TEST(BlendRows, EveryByteCombination)
{
  // One row per (source, alpha): destination colour bytes run through 0..255, the source's
  // first two colour bytes are s and 255 - s (so s up to 127 covers every source byte),
  // and the destination alpha bytes run through a second sequence for the alpha rules.
  std::vector<uint8_t> src(256 * 4), dst(256 * 4), out, want;
  for (int a = 0; a < 256; ++a)
    for (int s = 0; s < 128; ++s) {
      for (int i = 0; i < 256; ++i) {
        uint8_t* p = &src[static_cast<size_t>(i) * 4];
        p[0] = static_cast<uint8_t>(s), p[1] = static_cast<uint8_t>(255 - s), p[2] = static_cast<uint8_t>(s ^ i);
        p[3] = static_cast<uint8_t>(a);
        uint8_t* q = &dst[static_cast<size_t>(i) * 4];
        q[0] = q[1] = q[2] = static_cast<uint8_t>(i);
        q[3] = static_cast<uint8_t>(i * 7);
      }
      for (int rule = 0; rule < 3; ++rule) {
        out = dst;
        want = dst;
        // An odd count, so that the one-pixel tail is checked as well.
        if (rule == 2)
          graph::BlendRowBySourceAlphaHalved(out.data(), src.data(), 255);
        else
          graph::BlendRowBySourceAlpha(out.data(), src.data(), 255,
                                       rule == 0 ? graph::AlphaRule::Keep : graph::AlphaRule::Max);
        for (size_t k = 0; k < 255 * 4; ++k) {
          const int d = dst[k], sv = src[k];
          if (k % 4 == 3)
            want[k] = static_cast<uint8_t>(rule == 2 ? 0 : rule == 1 ? std::max(d, sv) : d);
          else
            want[k] =
                static_cast<uint8_t>(rule == 2 ? d + FloorDiv(a / 2 * (sv - d), 128) : d + FloorDiv(a * (sv - d), 256));
        }
        if (out != want) {
          size_t k = 0;
          while (out[k] == want[k]) ++k;
          FAIL() << "rule " << rule << ": a " << a << " s " << int{src[k]} << " d " << int{dst[k]} << " byte " << k % 4
                 << " gives " << int{out[k]} << ", wants " << int{want[k]};
        }
      }
    }
}

}  // namespace
}  // namespace graphics_test
