// A control face built from steps, compared whole with a picture computed here from the
// steps' formulas: a vertical gradient, a bevel of lines, a one-pixel frame, an added
// highlight and a fading right edge.
#include "construction_fixture.h"
#include "testsupport/gpu/golden_compare.h"

namespace construction_test {
namespace {

using namespace parts::construction;

class Golden : public ConstructionTest {};

TEST_F(Golden, ButtonFaceMatchesItsFormulas)
{
  // W and H feed both the steps and the expected picture, so the two sides change size together.
  constexpr int W = 48, H = 20;
  CConstructionProcess light, dark;
  light.SetLine(1, 1, W - 2, 1, 240, 240, 240, 255);
  dark.SetLine(1, H - 2, W - 2, H - 2, 110, 110, 110, 255);
  // The steps run in list order and the loop below repeats it per pixel: the highlight has to add
  // to the gradient already drawn, so it cannot come before it.
  const CConstructionProcessList list =
      List({Create(W, H), Step(kGradient, {0, 0, W, H}, {210, 200, 100}, {190, 180, 140}), light, dark,
            Step(kRectangle, {0, 0, W, H}, {20, 20, 20}), Step(kAddFilter, {4, 4, 8, 4}, {30, 30, 200}),
            Step(kAlphaGradientHorizontal, {W - 8, 0, 8, H}, {0, 0, 0, 255}, {0, 0, 0, 0})});
  auto face = Make(list);
  ASSERT_TRUE(face);

  testsupport::writers::Picture expected(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint8_t* p = expected.At(x, y);
      // The division truncates and is by H, not H - 1, so the end colour is never reached: red is
      // 209 in row 1 and 191 in row 19, not 190.
      p[0] = static_cast<uint8_t>(210 + y * (190 - 210) / H);
      p[1] = static_cast<uint8_t>(200 + y * (180 - 200) / H);
      p[2] = static_cast<uint8_t>(100 + y * (140 - 100) / H);
      p[3] = 255;
      if ((y == 1 || y == H - 2) && x >= 1 && x <= W - 2) p[0] = p[1] = p[2] = y == 1 ? 240 : 110;
      // The frame covers the outermost pixels and the bevel lies one pixel inside, so these two
      // never touch the same pixel.
      if (x == 0 || y == 0 || x == W - 1 || y == H - 1) p[0] = p[1] = p[2] = 20;
      if (x >= 4 && x < 12 && y >= 4 && y < 8) {
        p[0] = static_cast<uint8_t>(std::min(p[0] + 30, 255));
        p[1] = static_cast<uint8_t>(std::min(p[1] + 30, 255));
        // In row 4 blue is 100 + 4 * 40 / 20 = 108, and adding 200 gives 308, which saturates at
        // 255.
        p[2] = static_cast<uint8_t>(std::min(p[2] + 200, 255));
      }
      // The product is formed before the division by 8: column 40 keeps 255, and column 47 gets
      // 255 - 1785 / 8 = 32, so the fade stops short of 0.
      if (x >= W - 8) p[3] = static_cast<uint8_t>(255 * (255 + (x - (W - 8)) * -255 / 8) / 255);
    }
  // The surface is walked by its own pitch, which may differ from the tightly packed W * 4 of the
  // reference.
  const testsupport::gpu::PixelView actual{face->GetPixelAddress(0, 0), W, H, face->GetPitch()};
  const testsupport::gpu::PixelView reference{expected.At(0, 0), W, H, W * 4};
  EXPECT_TRUE(testsupport::gpu::ComparePixels("construction_button_face", actual, reference, 0));
}

}  // namespace
}  // namespace construction_test
