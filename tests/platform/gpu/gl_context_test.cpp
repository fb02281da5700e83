#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/gl_calls.h"
#include "platform/gpu/gl_context.h"
#include "platform/window/window.h"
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
  ASSERT_TRUE(testsupport::gpu::SharedGlContext());
}

// The game's window gets its own context; its default framebuffer shows our back buffer.
TEST(GlContext, WindowContextPresentsIntoTheWindow)
{
  ASSERT_TRUE(testsupport::gpu::SharedGlContext());
  std::string why;
  EXPECT_FALSE(gpu::CGlContext::CreateForWindow(nullptr, &why));
  EXPECT_EQ(why, "no window");
  platform::window::Window window;
  EXPECT_FALSE(gpu::CGlContext::CreateForWindow(&window, &why));  // not created yet
  ASSERT_TRUE(window.Create({"", 24, 16, false, false, false}, nullptr));
  EXPECT_FALSE(gpu::CGlContext::CreateForWindow(&window, &why));
  EXPECT_EQ(why, "the window was not made for OpenGL");
  ASSERT_TRUE(window.Create({"", 24, 16, false, false, true}, nullptr));
  auto context = gpu::CGlContext::CreateForWindow(&window, &why);
  ASSERT_TRUE(context) << why;
  ASSERT_TRUE(context->MakeCurrent());
  EXPECT_TRUE(context->HasWindow());
  EXPECT_EQ(context->GetDrawableWidth(), 24);
  EXPECT_EQ(context->GetDrawableHeight(), 16);
  gpu::TargetObjects back;
  ASSERT_TRUE(gpu::CreateTarget(24, 16, gpu::ColorFormat::Rgba8, 1, &back));
  gpu::BindFramebuffer(back.drawFramebuffer);
  gpu::Clear(1.0f, 0.0f, 0.0f, 1.0f, true);
  gpu::BlitFramebuffer(back.resolveFramebuffer, 0, 24, 16, true);
  std::vector<uint8_t> px(24 * 16 * 4);
  ASSERT_TRUE(gpu::ReadTarget(0, 24, 16, px.data(), 24 * 4));
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
  context->Swap();
  gpu::DeleteTarget(&back);
  EXPECT_TRUE(gpu::CheckGl("window present"));
  context.reset();
  ASSERT_TRUE(testsupport::gpu::SharedGlContext());
}

}  // namespace
