#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/graph/graph.h"
#include "graphics/graphengined3d11/direct3d_device.h"
#include "graphics/graphengined3d11/render_target.h"
#include "graphics/graphengined3d11/texture.h"
#include "graphics/viewtrans/device_target.h"
#include "platform/gpu/gl_calls.h"
#include "tests/graphics/surface_helpers.h"
#include "testsupport/gpu/shared_context.h"

namespace {

using graphics_test::Picture;

// Taller than the rows one constant block holds, so the pass draws in bands; a band that
// read another band's offsets would show rows shifted wrongly.
constexpr int kWidth = 4, kHeight = 1100, kShift = 37;

Picture MakePicture(int seed)
{
  Picture p(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* t = p.At(x, y);
      t[0] = uint8_t(60 * x + seed);
      t[1] = uint8_t(y);
      t[2] = uint8_t((y >> 8) * 40 + seed);
      t[3] = 255;
    }
  }
  return p;
}

// Offsets up to two widths either way: a row shows its picture repeated once on either
// side of itself, and nothing beyond.
int OldOffset(int y) { return y % 17 - 8; }
int NewOffset(int y) { return 2 - (y % 11); }

TEST(RowLayerPassTest, TallViewsShowEachRowWithItsOwnOffsets)
{
  CreateGraph();
  graphengined3d11::CDirect3DDevice device;
  ASSERT_TRUE(device.Create(testsupport::SharedGlContext(), kWidth, kHeight, 0, false));
  ASSERT_TRUE(device.BuildBlendStates() && device.BuildSamplerStates());
  {
    viewtrans::CDeviceTransitionTarget target(&device, 0);
    const Picture pictures[2] = {MakePicture(0), MakePicture(20)};
    graphengined3d11::CTexture oldTexture(&device), newTexture(&device);
    graphengined3d11::CTexture* textures[2] = {&oldTexture, &newTexture};
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(textures[i]->Create(graphics_test::FromPicture(pictures[i]).Get(), false));
    graphengined3d11::CRenderTarget out(&device);
    ASSERT_TRUE(out.Create(kWidth, kHeight, 1, 1, 0, false));

    std::vector<int32_t> offsets(kHeight);
    for (int y = 0; y < kHeight; ++y)
      offsets[y] = static_cast<int32_t>(static_cast<uint32_t>(NewOffset(y)) << 16 | (OldOffset(y) & 0xFFFF));
    // Each layer alone at full weight shows its picture exactly; a frame that only shifts
    // follows one with offsets and must not see them.
    for (const auto& [layer, withOffsets] : {std::pair{0, true}, std::pair{1, true}, std::pair{1, false}}) {
      SCOPED_TRACE(testing::Message() << "layer " << layer << (withOffsets ? " with offsets" : " shift only"));
      TransitionRowLayers layers;
      layers.width = kWidth;
      layers.height = kHeight;
      layers.shift = kShift;
      layers.alphas[0] = layer == 0 ? 1.0f : 0.0f;
      layers.alphas[1] = layer == 1 ? 1.0f : 0.0f;
      layers.offsets = withOffsets ? offsets.data() : nullptr;
      ASSERT_TRUE(out.BeginDraw());
      target.ClearTargetAndDepth(0xFF000000, 1.0f);
      ASSERT_TRUE(target.DrawRowLayers(layers, textures[0], textures[1]));
      ASSERT_TRUE(out.EndDraw());
      auto surface = graphics_test::NewSurface(kWidth, kHeight);
      ASSERT_TRUE(out.CopyToSurface(surface.Get()));
      const Picture shown = graphics_test::ToPicture(surface.Get());

      int wrong = 0, firstWrong = -1;
      for (int y = 0; y < kHeight; ++y) {
        const int row = (y + kShift) % kHeight;
        const int offset = !withOffsets ? 0 : layer == 0 ? OldOffset(y) : NewOffset(y);
        for (int x = 0; x < kWidth; ++x) {
          const int column = x - offset;
          const uint8_t black[3] = {0, 0, 0};
          const uint8_t* want = column < -kWidth || column >= 2 * kWidth
                                    ? black
                                    : pictures[layer].At((column % kWidth + kWidth) % kWidth, row);
          const uint8_t* got = shown.At(x, y);
          if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
            if (!wrong++) firstWrong = y;
          }
        }
      }
      EXPECT_EQ(wrong, 0) << "first wrong row " << firstWrong;
    }
    out.Destroy();
    EXPECT_TRUE(platform::gpu::CheckGl("row layer pass"));
  }
  device.Release();
  DestroyGraph();
}

}  // namespace
