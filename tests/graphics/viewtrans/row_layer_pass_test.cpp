#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/glrenderer/render_device.h"
#include "graphics/glrenderer/render_target.h"
#include "graphics/glrenderer/texture.h"
#include "graphics/graph/graph.h"
#include "graphics/viewtrans/device_target.h"
#include "platform/gpu/gl_calls.h"
#include "tests/graphics/surface_helpers.h"
#include "testsupport/gpu/shared_context.h"

namespace {

using graphics_test::Picture;

constexpr int kShift = 37;

Picture MakePicture(int width, int height, int seed)
{
  Picture p(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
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

struct ViewCase {
  const char* what;
  int targetWidth, targetHeight;
  int x, y, width, height;  // the view within the target
};

TEST(RowLayerPassTest, EachRowShowsItsOwnOffsetsInsideTheView)
{
  const ViewCase cases[] = {
      // Taller than the rows one constant block holds: a part that read another part's
      // offsets would show rows shifted wrongly.
      {"tall", 4, 1100, 0, 0, 4, 1100},
      // Rows count from the view's own top, and the pixels around the view stay as they were.
      {"view inside the target", 12, 19, 3, 5, 6, 13},
  };
  glrenderer::CRenderDevice device;
  ASSERT_TRUE(device.Create(testsupport::gpu::SharedGlContext(), 64, 64, 0, false));
  ASSERT_TRUE(device.BuildBlendStates() && device.BuildSamplerStates());
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.what);
    viewtrans::CDeviceTransitionTarget target(&device, 0);
    const Picture pictures[2] = {MakePicture(c.width, c.height, 0), MakePicture(c.width, c.height, 20)};
    glrenderer::CTexture oldTexture(&device), newTexture(&device);
    glrenderer::CTexture* textures[2] = {&oldTexture, &newTexture};
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(textures[i]->Create(graphics_test::FromPicture(pictures[i]).Get(), false));
    glrenderer::CRenderTarget out(&device);
    ASSERT_TRUE(out.Create(c.targetWidth, c.targetHeight, 1, 1, 0, false));

    std::vector<int32_t> offsets(c.height);
    for (int y = 0; y < c.height; ++y)
      offsets[y] = static_cast<int32_t>(static_cast<uint32_t>(NewOffset(y)) << 16 | (OldOffset(y) & 0xFFFF));
    // Each layer alone at full weight shows its picture exactly; a frame that only shifts
    // follows one with offsets and must not see them.
    for (const auto& [layer, withOffsets] : {std::pair{0, true}, std::pair{1, true}, std::pair{1, false}}) {
      SCOPED_TRACE(testing::Message() << "layer " << layer << (withOffsets ? " with offsets" : " shift only"));
      TransitionRowLayers layers;
      layers.width = c.width;
      layers.height = c.height;
      layers.shift = kShift % c.height;
      layers.alphas[0] = layer == 0 ? 1.0f : 0.0f;
      layers.alphas[1] = layer == 1 ? 1.0f : 0.0f;
      layers.offsets = withOffsets ? offsets.data() : nullptr;
      ASSERT_TRUE(out.BeginDraw());
      target.ClearTargetAndDepth(0xFF000000, 1.0f);
      device.SetViewport({float(c.x), float(c.y), float(c.width), float(c.height), 0.0f, 1.0f});
      ASSERT_TRUE(target.DrawRowLayers(layers, textures[0], textures[1]));
      ASSERT_TRUE(out.EndDraw());
      auto surface = graphics_test::NewSurface(c.targetWidth, c.targetHeight);
      ASSERT_TRUE(out.CopyToSurface(surface.Get()));
      const Picture shown = graphics_test::ToPicture(surface.Get());

      int wrong = 0, firstWrong = -1;
      const uint8_t black[3] = {0, 0, 0};
      for (int ty = 0; ty < c.targetHeight; ++ty) {
        for (int tx = 0; tx < c.targetWidth; ++tx) {
          const int x = tx - c.x, y = ty - c.y;
          const uint8_t* want = black;
          if (x >= 0 && x < c.width && y >= 0 && y < c.height) {
            const int row = (y + layers.shift) % c.height;
            const int offset = !withOffsets ? 0 : layer == 0 ? OldOffset(y) : NewOffset(y);
            const int column = x - offset;
            if (column >= -c.width && column < 2 * c.width)
              want = pictures[layer].At((column % c.width + c.width) % c.width, row);
          }
          const uint8_t* got = shown.At(tx, ty);
          if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
            if (!wrong++) firstWrong = ty;
          }
        }
      }
      EXPECT_EQ(wrong, 0) << "first wrong target row " << firstWrong;
    }
    out.Destroy();
    EXPECT_TRUE(platform::gpu::CheckGl("row layer pass"));
  }
  device.Release();
}

}  // namespace
