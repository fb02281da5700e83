#include <gtest/gtest.h>

#include "device_fixture.h"
#include "draw_helpers.h"
#include "graphics/glrenderer/render_target.h"
#include "graphics/glrenderer/texture.h"
#include "graphics/graph/graph.h"
#include "tests/graphics/surface_helpers.h"

namespace {

using namespace glrenderer;

class ConventionsTest : public DeviceTest {
protected:
  void SetUp() override
  {
    DeviceTest::SetUp();
    m_red = graphics_test::NewSurface(1, 1);
    uint8_t* p = m_red->GetPixelAddress(0, 0);
    p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
    ASSERT_TRUE(m_texture.Create(m_red.Get(), false));
    ASSERT_TRUE(m_target.Create(4, 4, 1, 1, 0));
  }
  void TearDown() override
  {
    m_texture.Destroy();
    m_target.Destroy();
    DeviceTest::TearDown();
  }
  // True when a full-target quad at depth z with the given rasterizer state leaves red.
  bool Drawn(float z, int rasterizer)
  {
    CQuad quad(&m_device, z);
    EXPECT_TRUE(m_target.BeginDraw());
    platform::gpu::Clear(0, 0, 0, 1, true);
    EXPECT_TRUE(m_device.SelectRasterizerState(rasterizer));
    EXPECT_TRUE(m_texture.Bind(0, 0, 0, true));
    EXPECT_TRUE(quad.Draw());
    EXPECT_TRUE(m_target.EndDraw());
    auto out = graphics_test::NewSurface(4, 4);
    EXPECT_TRUE(m_target.CopyToSurface(out.Get()));
    return out->GetPixelAddress(2, 2)[0] == 255;
  }
  using CQuad = graphics_test::CQuadDrawer;
  common::CRef<ISurface> m_red;
  CTexture m_texture{&m_device};
  CRenderTarget m_target{&m_device};
};

TEST_F(ConventionsTest, ClipDepthRunsFromZeroToW)
{
  ASSERT_TRUE(m_device.SelectDepthState(false, false));
  struct Case {
    float z;
    bool drawn;
  } cases[] = {{-0.1f, false}, {0.0f, true}, {0.5f, true}, {1.0f, true}, {1.1f, false}};
  for (const Case& c : cases) EXPECT_EQ(Drawn(c.z, 0), c.drawn) << c.z;
}

TEST_F(ConventionsTest, FrontFacesAreClockwiseOnTheScreenUnlessStateOneSaysOtherwise)
{
  // The quad's corners go top-left, top-right, bottom-left: clockwise on a y-down screen.
  EXPECT_TRUE(Drawn(0.5f, 0));   // no culling
  EXPECT_FALSE(Drawn(0.5f, 1));  // front counter-clockwise: the quad is a back face
  EXPECT_TRUE(Drawn(0.5f, 2));   // front clockwise
}

TEST_F(ConventionsTest, DepthTestIsLessEqualAndWritesOnlyWhenAsked)
{
  // Draw at 0.5 with writes, then again at 0.5 (passes: equal) and at 0.6 (fails).
  ASSERT_TRUE(m_target.BeginDraw());
  platform::gpu::Clear(0, 0, 0, 1, true);
  ASSERT_TRUE(m_device.SelectDepthState(true, true));
  ASSERT_TRUE(m_texture.Bind(0, 0, 0, true));
  CQuad near(&m_device, 0.5f);
  CQuad far(&m_device, 0.6f);
  EXPECT_TRUE(near.Draw());
  platform::gpu::Clear(0, 0, 0, 1, false);  // colour only: depth 0.5 stays
  EXPECT_TRUE(far.Draw());
  ASSERT_TRUE(m_target.EndDraw());
  auto out = graphics_test::NewSurface(4, 4);
  ASSERT_TRUE(m_target.CopyToSurface(out.Get()));
  EXPECT_EQ(out->GetPixelAddress(1, 1)[0], 0);

  ASSERT_TRUE(m_target.BeginDraw());
  platform::gpu::Clear(0, 0, 0, 1, false);
  EXPECT_TRUE(near.Draw());
  ASSERT_TRUE(m_target.EndDraw());
  ASSERT_TRUE(m_target.CopyToSurface(out.Get()));
  EXPECT_EQ(out->GetPixelAddress(1, 1)[0], 255);
}

}  // namespace
