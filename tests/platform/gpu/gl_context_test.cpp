/*
 * Creates contexts of its own, without a window and for one, and checks what they draw by reading
 * pixels back. Frames are drawn into a separate target and then copied to framebuffer 0, the
 * window's own, which is read before the swap. Each test deletes its GL objects while its context
 * is alive, then drops the context and asks for the shared one again, so that the tests after it
 * have a context to work with.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/gl_calls.h"
#include "platform/gpu/gl_context.h"
#include "platform/gpu/gl_draw.h"
#include "platform/window/window.h"
#include "testsupport/gpu/shared_context.h"

namespace gpu = platform::gpu;

namespace {

// The fallback when SDL gives no context draws and reads back like any other context.
TEST(GlContext, SurfacelessContextDrawsIntoOurOwnTargets)
{
  std::string why;
  // Nothing below makes this context current, so the GL calls rely on its creation having done so.
  auto context = gpu::CGlContext::CreateSurfaceless(&why);
  ASSERT_TRUE(context) << why;
  EXPECT_FALSE(context->HasWindow());
  // Without a window there is no display to wait for: turning vsync off succeeds and turning it on
  // is refused.
  EXPECT_TRUE(context->SetVsync(false));
  EXPECT_FALSE(context->SetVsync(true));
  gpu::TargetObjects t;
  ASSERT_TRUE(gpu::CreateTarget(3, 2, gpu::ColorFormat::Rgba8, 1, &t));
  gpu::BindFramebuffer(t.drawFramebuffer);
  gpu::Clear(0.0f, 1.0f, 0.0f, 1.0f, true);
  std::vector<uint8_t> px(3 * 2 * 4);
  ASSERT_TRUE(gpu::ReadTarget(t.resolveFramebuffer, 3, 2, px.data(), 3 * 4));
  // Steps through the pixels four bytes at a time and checks the green byte of each against the
  // clear colour.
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
  // Declared before the context, so that an assertion that returns early destroys the context
  // first, while its window still exists.
  platform::window::Window window;
  EXPECT_FALSE(gpu::CGlContext::CreateForWindow(&window, &why));  // not created yet
  // The last flag asks for a window made for OpenGL. Without it the window exists but can carry no
  // context; the second Create makes the same object anew with the flag set.
  ASSERT_TRUE(window.Create({"", 24, 16, false, false, false}, nullptr));
  EXPECT_FALSE(gpu::CGlContext::CreateForWindow(&window, &why));
  EXPECT_EQ(why, "the window was not made for OpenGL");
  ASSERT_TRUE(window.Create({"", 24, 16, false, false, true}, nullptr));
  auto context = gpu::CGlContext::CreateForWindow(&window, &why);
  ASSERT_TRUE(context) << why;
  // The shared context was requested at the start, so the new one must be made current before any
  // GL call is meant for it.
  ASSERT_TRUE(context->MakeCurrent());
  EXPECT_TRUE(context->HasWindow());
  EXPECT_EQ(context->GetDrawableWidth(), 24);
  EXPECT_EQ(context->GetDrawableHeight(), 16);
  gpu::TargetObjects back;
  ASSERT_TRUE(gpu::CreateTarget(24, 16, gpu::ColorFormat::Rgba8, 1, &back));
  gpu::BindFramebuffer(back.drawFramebuffer);
  gpu::Clear(1.0f, 0.0f, 0.0f, 1.0f, true);
  // The source is the resolve framebuffer and 0 is the window's, so this puts the red frame into
  // the window.
  gpu::BlitFramebuffer(back.resolveFramebuffer, 0, 24, 16, true);
  std::vector<uint8_t> px(24 * 16 * 4);
  // Read before Swap, because the contents of the back buffer are undefined after a swap.
  ASSERT_TRUE(gpu::ReadTarget(0, 24, 16, px.data(), 24 * 4));
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
  context->Swap();
  gpu::DeleteTarget(&back);
  EXPECT_TRUE(gpu::CheckGl("window present"));
  context.reset();
  ASSERT_TRUE(testsupport::gpu::SharedGlContext());
}

// Showing a frame gives the window the frame upside down, whether the frame was only
// cleared (shown by clearing the window), drawn into after its clear, cleared again after a
// draw, or multisampled and resolved.
TEST(GlContext, ShownFramesMatchTheirTargetTurnedOver)
{
  ASSERT_TRUE(testsupport::gpu::SharedGlContext());
  platform::window::Window window;
  ASSERT_TRUE(window.Create({"", 8, 6, false, false, true}, nullptr));
  std::string why;
  auto context = gpu::CGlContext::CreateForWindow(&window, &why);
  ASSERT_TRUE(context) << why;
  ASSERT_TRUE(context->MakeCurrent());
  const char* vertex = "#version 330 core\nlayout(location = 0) in vec4 p;\nvoid main() { gl_Position = p; }\n";
  const char* pixel = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(0.0, 0.0, 1.0, 1.0); }\n";
  const uint32_t program = gpu::CreateProgram(vertex, pixel, &why);
  ASSERT_NE(program, 0u) << why;
  gpu::UseProgram(program);
  const uint32_t vertexArray = gpu::CreateVertexArray();
  gpu::BindVertexArray(vertexArray);
  // The triangle paints pixels in rows 0 to 2 of the six and leaves rows 3 to 5 as cleared. Top
  // and bottom thus differ, and a copy that was not turned over fails the comparison; a frame of
  // one colour could not show that.
  const float lowerHalf[12] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 0, 0, 1};  // one triangle below the middle
  const uint32_t buffer = gpu::CreateBuffer(gpu::BufferKind::Vertex, sizeof(lowerHalf), lowerHalf, false);
  gpu::BindVertexBuffer(buffer);
  const gpu::VertexAttribute position{0, 4, gpu::AttributeType::Float, 0};
  gpu::ApplyVertexLayout(&position, 1, 16);
  gpu::ApplyBlend({});
  gpu::ApplyRaster(false, false, false);
  gpu::ApplyDepth(false, false);

  struct Case {
    const char* name;
    int samples;
    bool draw;
    bool clearAfter;
  };
  const Case cases[] = {{"cleared", 1, false, false},
                        {"drawn after the clear", 1, true, false},
                        {"cleared after a draw", 1, true, true},
                        {"multisampled, cleared", 4, false, false},
                        {"multisampled, drawn", 4, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gpu::TargetObjects back;
    ASSERT_TRUE(gpu::CreateTarget(8, 6, gpu::ColorFormat::Rgba8, c.samples, &back));
    gpu::BindFramebuffer(back.drawFramebuffer);
    gpu::SetViewport(0, 0, 8, 6, 0, 1);
    // Each case starts red; a draw adds blue and the later clear makes everything green, so the
    // colours tell which step came last.
    gpu::Clear(1.0f, 0.0f, 0.0f, 1.0f, true);
    if (c.draw) gpu::DrawArrays(gpu::Primitive::Triangles, 0, 3);
    if (c.clearAfter) gpu::Clear(0.0f, 1.0f, 0.0f, 1.0f, true);
    gpu::ResolveTarget(back, 8, 6);
    // Binds the window's framebuffer, so that the grey below goes there and not into the target.
    gpu::BindFramebuffer(0);
    // Grey differs from the red, blue and green of the frames, so any pixel that ShowFramebuffer
    // leaves alone fails the comparison.
    gpu::Clear(0.5f, 0.5f, 0.5f, 1.0f, false);  // what the window held before
    gpu::ShowFramebuffer(back.resolveFramebuffer, 8, 6);
    std::vector<uint8_t> frame(8 * 6 * 4), shown(8 * 6 * 4);
    // The target is read as well as the window, so it must hold the frame itself even when the
    // window was filled by a clear.
    ASSERT_TRUE(gpu::ReadTarget(back.resolveFramebuffer, 8, 6, frame.data(), 8 * 4));
    ASSERT_TRUE(gpu::ReadTarget(0, 8, 6, shown.data(), 8 * 4));
    // A row is 8 pixels of 4 bytes, 32 in all. Row 0 of the frame, bytes 0 to 31, must equal row 5
    // of the window, bytes 160 to 191.
    for (int y = 0; y < 6; ++y)
      EXPECT_TRUE(std::equal(frame.begin() + y * 32, frame.begin() + y * 32 + 32, shown.begin() + (5 - y) * 32))
          << "row " << y;
    // The first pixel lies inside the triangle. Without these two checks, a draw that did nothing
    // would still pass, as frame and window would match.
    EXPECT_EQ(frame[1], c.clearAfter ? 255 : 0);  // the test draws what it means to
    EXPECT_EQ(frame[2], c.draw && !c.clearAfter ? 255 : 0);
    gpu::DeleteTarget(&back);
  }
  context->Swap();
  gpu::DeleteBuffer(buffer);
  gpu::DeleteVertexArray(vertexArray);
  gpu::DeleteProgram(program);
  EXPECT_TRUE(gpu::CheckGl("shown frames"));
  context.reset();
  ASSERT_TRUE(testsupport::gpu::SharedGlContext());
}

}  // namespace
