#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/gl_calls.h"
#include "platform/gpu/gl_context.h"
#include "testsupport/gpu/shared_context.h"

namespace gpu = platform::gpu;

namespace {

// The fallback when SDL gives no context draws and reads back like any other context.
TEST(GlContext, SurfacelessContextDrawsIntoOurOwnTargets)
{
  std::string why;
  auto context = gpu::CGlContext::CreateSurfaceless(&why);
  ASSERT_TRUE(context) << why;
  EXPECT_FALSE(context->HasWindow());
  EXPECT_TRUE(context->SetVsync(false));
  EXPECT_FALSE(context->SetVsync(true));
  gpu::TargetObjects t;
  ASSERT_TRUE(gpu::CreateTarget(3, 2, gpu::ColorFormat::Rgba8, 1, &t));
  gpu::BindFramebuffer(t.drawFramebuffer);
  gpu::Clear(0.0f, 1.0f, 0.0f, 1.0f, true);
  std::vector<uint8_t> px(3 * 2 * 4);
  ASSERT_TRUE(gpu::ReadTarget(t.resolveFramebuffer, 3, 2, px.data(), 3 * 4));
  for (size_t i = 0; i < px.size(); i += 4) EXPECT_EQ(px[i + 1], 255) << i;
  context->Swap();  // nothing to show, and no error left behind
  gpu::DeleteTarget(&t);
  EXPECT_TRUE(gpu::CheckGl("surfaceless"));
  context.reset();
  ASSERT_TRUE(testsupport::SharedGlContext());
}

TEST(GlContext, WindowContextsNeedAnOpenGlWindow)
{
  ASSERT_TRUE(testsupport::SharedGlContext());
  std::string why;
  EXPECT_FALSE(gpu::CGlContext::CreateForWindow(nullptr, &why));
  EXPECT_EQ(why, "no window");
  EXPECT_FALSE(gpu::CGlContext::CreateHidden(0, 4, &why));
}

}  // namespace
