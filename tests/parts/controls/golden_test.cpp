// A default face with its arrow drawn by the surface maker, compared whole with a picture
// computed here: the gradient, the bevel's frames and lines, and the arrow's rows.
#include "controls_fixture.h"
#include "parts/controls/plain_cg.h"
#include "testsupport/gpu/golden_compare.h"

namespace controls_test {
namespace {

using parts::controls::CGUIPlainCG;
using parts::controls::EPlainRoutine;

TEST_F(ControlsTest, UpArrowFaceMatchesItsFormulas)
{
  constexpr int W = 24, H = 24;
  parts::construction::CConstructionSprite sprite(m_services, nullptr);
  sprite.AddCreateSurface(W, H);
  CGUIPlainCG(200, 200, 200, EPlainRoutine::kUpArrowNormal).AddStepsTo(sprite, W, H);
  bool failed = true;
  auto face = common::CRef<ISurface>::Adopt(m_maker->Make(m_services, sprite.GetProcessList(), failed));
  ASSERT_TRUE(face);
  EXPECT_FALSE(failed);

  testsupport::writers::Picture expected(W, H);
  auto grey = [&](int x, int y, int v) {
    uint8_t* p = expected.At(x, y);
    p[0] = p[1] = p[2] = static_cast<uint8_t>(v);
    p[3] = 255;
  };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) grey(x, y, 210 + y * (190 - 210) / H);
  for (int x = 0; x < W; ++x) {
    grey(x, 0, 240), grey(x, 1, 240);
    grey(x, H - 2, 110), grey(x, H - 1, 110);
  }
  for (int y = 2; y <= H - 2; ++y) grey(0, y, 240);
  for (int y = 2; y <= H - 3; ++y) grey(1, y, 240), grey(W - 2, y, 110);
  for (int y = 1; y <= H - 3; ++y) grey(W - 1, y, 110);
  // Rows 7..16, widening by one pixel every other row from x = 12.
  for (int k = 0; k < 10; ++k)
    for (int x = 12 - (k + 1) / 2; x <= 12 + (k + 1) / 2; ++x) grey(x, 7 + k, 0);

  const testsupport::gpu::PixelView actual{face->GetPixelAddress(0, 0), W, H, face->GetPitch()};
  const testsupport::gpu::PixelView reference{expected.At(0, 0), W, H, W * 4};
  EXPECT_TRUE(testsupport::gpu::ComparePixels("controls_up_arrow_face", actual, reference, 0));
}

}  // namespace
}  // namespace controls_test
