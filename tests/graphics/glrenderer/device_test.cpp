/*
 * Tests the render device itself: its sample count, creation, state selection and back buffer. The
 * blend and sampler tests walk tables whose call counts are running totals, so a row depends on
 * those before it and cannot be moved alone. Selecting what is already in place succeeds without a
 * GL call, and a refused selection leaves the total as it was.
 */
#include <gtest/gtest.h>

#include <vector>

#include "device_fixture.h"

namespace {

using glrenderer::ChooseSampleCount;
using platform::gpu::Call;

TEST(SampleCount, CountsDownFromTheRequestToWhatTheDeviceSupports)
{
  struct Case {
    // The choice never falls below 1: a request of 0 and a device maximum of 0 both give 1.
    int requested, max, chosen;
  } cases[] = {{16, 4, 4}, {16, 16, 16}, {0, 8, 1}, {1, 8, 1}, {4, 8, 4}, {2, 1, 1}, {8, 0, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(ChooseSampleCount(c.requested, c.max), c.chosen) << c.requested << " of " << c.max;
}

TEST_F(DeviceTest, CreationChecksSizesAndMultisamples)
{
  glrenderer::CRenderDevice other;
  EXPECT_FALSE(other.Create(m_context, 0, 16, 0, false));
  EXPECT_FALSE(other.Create(m_context, 16, platform::gpu::MaxTextureSize() + 1, 0, false));
  EXPECT_FALSE(other.Create(nullptr, 16, 16, 0, false));
  // None of the three failed creations may leave a half-made device behind, so the selections
  // below must fail as well.
  EXPECT_FALSE(other.HasDevice());
  EXPECT_FALSE(other.SelectDepthState(true, true));
  EXPECT_FALSE(other.BindRenderTarget(0));
  ASSERT_TRUE(other.Create(m_context, 16, 16, 4, true));
  EXPECT_EQ(other.GetSampleCount(), 4);
  EXPECT_TRUE(other.IsVsync());
  // Creating again on a live device replaces it; the request for 64 samples is cut to what the
  // platform allows.
  ASSERT_TRUE(other.Create(m_context, 16, 16, 64, false));
  EXPECT_EQ(other.GetSampleCount(), platform::gpu::MaxSamples());
  other.Release();
  // The fixture's device keeps its own sample count and viewport although another was created and
  // released on the same context.
  EXPECT_EQ(m_device.GetSampleCount(), 1);
  EXPECT_EQ(m_device.GetViewport(), (glrenderer::CViewportRect{0, 0, 32, 16, 0, 1}));
}

TEST_F(DeviceTest, BlendSelectionIssuesOneCallPerChange)
{
  struct Step {
    int index;
    // Part of the state together with the index: going from {1, true} to {1, false} is a change
    // and raises the total from 2 to 3.
    bool writes;
    // After the two refused rows {1, false} succeeds with the total still at 3, which shows that
    // the earlier state stayed bound.
    bool ok;
    uint64_t calls;  // total so far
  } steps[] = {
      {0, true, true, 0},   // the device default is already in place
      {0, false, true, 1},  // replace with writes off is a state of its own
      {0, false, true, 1},  {1, true, true, 2},  {1, true, true, 2}, {1, false, true, 3},
      {7, true, false, 3},  // unknown index leaves the bound state
      {-1, true, false, 3}, {1, false, true, 3}, {0, true, true, 4}, {6, true, true, 5},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(m_device.SelectBlendState(s.index, s.writes), s.ok) << s.index;
    EXPECT_EQ(Calls(Call::Blend), s.calls) << s.index << " " << s.writes;
  }
}

TEST_F(DeviceTest, DepthRasterizerAndSamplerSelectionsSkipRepeats)
{
  EXPECT_TRUE(m_device.SelectDepthState(true, true));
  EXPECT_TRUE(m_device.SelectDepthState(true, true));
  EXPECT_TRUE(m_device.SelectDepthState(false, true));
  EXPECT_EQ(Calls(Call::Depth), 2u);

  EXPECT_TRUE(m_device.SelectRasterizerState(2));  // the default: nothing to bind
  EXPECT_EQ(Calls(Call::Raster), 0u);
  EXPECT_TRUE(m_device.SelectRasterizerState(1));
  EXPECT_TRUE(m_device.SelectRasterizerState(1));
  EXPECT_TRUE(m_device.SelectRasterizerState(2));  // back to the default after state 1
  EXPECT_FALSE(m_device.SelectRasterizerState(3));
  // One call to enter state 1 and one to return to 2; the repeat and the refused 3 add none.
  EXPECT_EQ(Calls(Call::Raster), 2u);

  struct Case {
    int stage, filter;
    bool clamp, ok;
    // Each stage remembers its own sampler: {1, 0, true} costs a call although stage 0 already
    // holds the same choice.
    uint64_t calls;
  } cases[] = {{0, 0, false, true, 1}, {0, 0, false, true, 1},  {0, 0, true, true, 2},
               {7, 4, false, true, 3}, {16, 0, false, false, 3}, {0, 5, false, false, 3},
               {1, 0, true, true, 4},  {0, 2, true, true, 5},   {0, 3, true, true, 6}};
  for (const Case& c : cases) {
    EXPECT_EQ(m_device.SelectSampler(c.stage, c.filter, c.clamp), c.ok) << c.stage << c.filter;
    EXPECT_EQ(Calls(Call::BindSampler), c.calls) << c.stage << " " << c.filter;
  }
}

TEST_F(DeviceTest, BackBufferClearsReadsBackAndPresents)
{
  platform::gpu::Clear(0.0f, 1.0f, 0.0f, 1.0f, true);
  std::vector<uint8_t> px(32 * 16 * 4);
  ASSERT_TRUE(platform::gpu::ReadTarget(m_device.GetBackBuffer().resolveFramebuffer, 32, 16, px.data(), 32 * 4));
  EXPECT_EQ(px[1], 255);
  EXPECT_EQ(px[0], 0);
  EXPECT_TRUE(m_device.Present());
  // Presenting leaves the back buffer as the current target, ready for the next frame.
  EXPECT_EQ(m_device.GetCurrentTarget(), m_device.GetBackBufferTarget());
}

}  // namespace
