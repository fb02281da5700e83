/*
 * Runs the GL wrappers on a real context and judges them by call counts, return values and pixels
 * read back. Each test starts with the shared context, a new vertex array bound and the counts at
 * zero, and its teardown checks for GL errors. A refused size or level must therefore leave no
 * error behind as well as return 0 or false. The drawing tests bind a target's draw framebuffer,
 * clear or draw into it, and read the result from its resolve framebuffer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/gl_calls.h"
#include "platform/gpu/gl_context.h"
#include "platform/gpu/gl_draw.h"
#include "testsupport/gpu/shared_context.h"

namespace gpu = platform::gpu;

namespace {

class GlCallsTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    m_context = testsupport::gpu::SharedGlContext();
    ASSERT_TRUE(m_context);
    // A core profile context cannot draw or set up vertex attributes without a bound vertex array.
    m_vao = gpu::CreateVertexArray();
    gpu::BindVertexArray(m_vao);
    // Reset last, so that nothing the set-up did shows in a test's counts.
    gpu::ResetCallCounts();
  }
  void TearDown() override
  {
    // TearDown also runs after a failed assertion in SetUp, when there may be no context to call
    // GL on.
    if (m_context) {
      EXPECT_TRUE(gpu::CheckGl("test end"));
      gpu::DeleteVertexArray(m_vao);
    }
  }
  gpu::CGlContext* m_context = nullptr;
  uint32_t m_vao = 0;
};

TEST_F(GlCallsTest, ContextIsCoreWithUsableLimits)
{
  EXPECT_GE(gpu::MaxTextureSize(), 2048);
  EXPECT_GE(gpu::MaxSamples(), 1);
}

TEST_F(GlCallsTest, EveryWrapperCountsOneCall)
{
  gpu::ApplyBlend({});
  // The same state a second time still counts: calls are counted, not changes of state.
  gpu::ApplyBlend({});
  gpu::ApplyDepth(true, false);
  gpu::BindSampler(0, 0);
  EXPECT_EQ(gpu::CallCount(gpu::Call::Blend), 2u);
  EXPECT_EQ(gpu::CallCount(gpu::Call::Depth), 1u);
  EXPECT_EQ(gpu::CallCount(gpu::Call::BindSampler), 1u);
  EXPECT_EQ(gpu::CallCount(gpu::Call::Raster), 0u);
  gpu::ResetCallCounts();
  EXPECT_EQ(gpu::CallCount(gpu::Call::Blend), 0u);
}

TEST_F(GlCallsTest, BadSizesFailWithoutLeavingAnError)
{
  // 64 bytes, enough for 4x4 pixels in rows of 16. The cases are no width, no height, a pitch of
  // 12 below the 16 bytes a row needs, a pitch of 18 that is no multiple of a pixel, and a width
  // of 2^30, whose 2^32 row bytes would wrap to 0 in 32 bits and seem to fit a pitch of 16.
  std::vector<uint8_t> px(16 * 4, 0);
  struct Case {
    int width, height, pitch;
  } cases[] = {{0, 4, 16}, {4, 0, 16}, {4, 4, 12}, {4, 4, 18}, {1 << 30, 1, 16}};
  for (const Case& c : cases) {
    gpu::TextureLevel level{c.width, c.height, c.pitch, px.data()};
    EXPECT_EQ(gpu::CreateTexture(&level, 1), 0u) << c.width << "x" << c.height;
  }
  gpu::TargetObjects t;
  EXPECT_FALSE(gpu::CreateTarget(0, 4, gpu::ColorFormat::Rgba8, 1, &t));
  EXPECT_FALSE(gpu::CreateTarget(gpu::MaxTextureSize() + 1, 4, gpu::ColorFormat::Rgba8, 1, &t));
  EXPECT_EQ(gpu::CreateBuffer(gpu::BufferKind::Vertex, 0, nullptr, true), 0u);
  EXPECT_TRUE(gpu::CheckGl("bad sizes"));
}

TEST_F(GlCallsTest, LevelsNotMatchingTheStorageFailWithoutLeavingAnError)
{
  std::vector<uint8_t> px(8 * 4 * 4, 7);
  // Two levels: level 0 is 8x4 and level 1 is 4x2. A level upload must match its level exactly, so
  // 8x4 is refused for level 1, and 2x1 for level 2, which this storage does not have.
  const gpu::TextureStorage storage = gpu::AllocateTexture(8, 4, 2);
  ASSERT_NE(storage.id, 0u);
  struct Case {
    int level, width, height;
  } cases[] = {{0, 8, 2}, {0, 4, 4}, {1, 8, 4}, {1, 4, 1}, {2, 2, 1}, {-1, 8, 4}};
  for (const Case& c : cases)
    EXPECT_FALSE(gpu::UploadTextureLevel(storage, c.level, {c.width, c.height, c.width * 4, px.data()}))
        << c.level << ": " << c.width << "x" << c.height;
  // Rows must span the level's full width and end inside it: on level 0, y 3 plus 2 rows makes 5
  // of 4, and on level 1, y 2 plus 1 row makes 3 of 2.
  struct RowCase {
    int level, y, width, height;
  } rowCases[] = {{0, -1, 8, 1}, {0, 3, 8, 2}, {0, 0, 4, 1}, {1, 2, 4, 1}, {1, 1, 4, 2}, {2, 0, 2, 1}};
  for (const RowCase& c : rowCases)
    EXPECT_FALSE(gpu::UploadTextureRows(storage, c.level, c.y, {c.width, c.height, c.width * 4, px.data()}))
        << c.level << ": rows " << c.y << " + " << c.height;
  // Rows 1 to 3 end exactly at the level's height of 4, the largest range that fits.
  EXPECT_TRUE(gpu::UploadTextureRows(storage, 0, 1, {8, 3, 32, px.data()}));
  EXPECT_TRUE(gpu::UploadTextureRows(storage, 1, 1, {4, 1, 16, px.data()}));
  EXPECT_TRUE(gpu::UploadTextureLevel(storage, 0, {8, 4, 32, px.data()}));
  EXPECT_TRUE(gpu::UploadTextureLevel(storage, 1, {4, 2, 16, px.data()}));
  EXPECT_TRUE(gpu::FinishTexture());
  gpu::DeleteTexture(storage.id);
  EXPECT_EQ(gpu::AllocateTexture(8, 4, 0).id, 0u);
  EXPECT_EQ(gpu::AllocateTexture(gpu::MaxTextureSize() + 1, 4, 1).id, 0u);
}

TEST_F(GlCallsTest, ClearedTargetsReadBackInEveryFormatAndSampleCount)
{
  for (gpu::ColorFormat f :
       {gpu::ColorFormat::Rgba8, gpu::ColorFormat::Rgba16F, gpu::ColorFormat::Rg16F, gpu::ColorFormat::R32F}) {
    for (int samples : {1, 4}) {
      gpu::TargetObjects t;
      ASSERT_TRUE(gpu::CreateTarget(5, 3, f, samples, &t)) << samples;
      gpu::BindFramebuffer(t.drawFramebuffer);
      gpu::SetViewport(0, 0, 5, 3, 0, 1);
      gpu::Clear(1.0f, 0.0f, 1.0f, 1.0f, true);
      // With four samples the clear lands in the multisampled draw framebuffer, so it must be
      // resolved before the resolve framebuffer is read.
      gpu::ResolveTarget(t, 5, 3);
      gpu::BindFramebuffer(0);
      // Three rows of 20 bytes fill 60 bytes; the four after them keep 0xCD unless the read-back
      // runs too far.
      std::vector<uint8_t> px(5 * 4 * 3 + 4, 0xCD);
      ASSERT_TRUE(gpu::ReadTarget(t.resolveFramebuffer, 5, 3, px.data(), 5 * 4));
      // Channels a format lacks read back as 0 (green, blue) and 1 (alpha).
      bool hasBlue = f == gpu::ColorFormat::Rgba8 || f == gpu::ColorFormat::Rgba16F;
      EXPECT_EQ(px[0], 255);
      EXPECT_EQ(px[1], 0);
      EXPECT_EQ(px[2], hasBlue ? 255 : 0);
      EXPECT_EQ(px[3], 255);
      EXPECT_EQ(px[5 * 4 * 3], 0xCD) << "read-back wrote past the rows";
      gpu::DeleteTarget(&t);
    }
  }
}

// A clear may leave alone depth that nothing has written since the last clear; depth a draw
// wrote is cleared again.
TEST_F(GlCallsTest, ClearsResetDepthThatADrawWrote)
{
  const char* vertex = "#version 330 core\nlayout(location = 0) in vec4 p;\nvoid main() { gl_Position = p; }\n";
  const char* pixel =
      "#version 330 core\nuniform float Shade;\nout vec4 c;\nvoid main() { c = vec4(Shade, 0.0, 0.0, 1.0); }\n";
  std::string log;
  const uint32_t program = gpu::CreateProgram(vertex, pixel, &log);
  ASSERT_NE(program, 0u) << log;
  gpu::UseProgram(program);
  // One triangle over the whole target at clip depth 0 (near) and one at 0.5 (far).
  const float triangles[2][12] = {{-1, -1, 0, 1, 3, -1, 0, 1, -1, 3, 0, 1},
                                  {-1, -1, 0.5f, 1, 3, -1, 0.5f, 1, -1, 3, 0.5f, 1}};
  const uint32_t buffer = gpu::CreateBuffer(gpu::BufferKind::Vertex, sizeof(triangles), triangles, false);
  gpu::BindVertexBuffer(buffer);
  const gpu::VertexAttribute position{0, 4, gpu::AttributeType::Float, 0};
  gpu::ApplyVertexLayout(&position, 1, 16);
  gpu::ApplyBlend({});
  gpu::ApplyRaster(false, false, false);

  gpu::TargetObjects t;
  ASSERT_TRUE(gpu::CreateTarget(4, 4, gpu::ColorFormat::Rgba8, 1, &t));
  gpu::BindFramebuffer(t.drawFramebuffer);
  gpu::SetViewport(0, 0, 4, 4, 0, 1);
  gpu::Clear(0, 0, 0, 1, true);
  // With nothing drawn since the first clear, this one may skip the depth. The draw below has to
  // end that state.
  gpu::Clear(0, 0, 0, 1, true);
  gpu::ApplyDepth(true, true);
  gpu::SetUniformFloat(program, "Shade", 0.5f);
  gpu::DrawArrays(gpu::Primitive::Triangles, 0, 3);
  gpu::Clear(0, 0, 0, 1, true);
  // The far triangle passes only against cleared depth.
  gpu::ApplyDepth(true, false);
  // Full red tells this triangle from the near one, drawn at half red: 255 can come from the far
  // triangle alone, and a rejected one would leave the cleared 0.
  gpu::SetUniformFloat(program, "Shade", 1.0f);
  gpu::DrawArrays(gpu::Primitive::Triangles, 3, 3);
  gpu::BindFramebuffer(0);
  uint8_t px[4 * 4 * 4] = {};
  ASSERT_TRUE(gpu::ReadTarget(t.resolveFramebuffer, 4, 4, px, 4 * 4));
  EXPECT_EQ(px[0], 255);
  // The red of the last pixel, at byte 60, shows that the triangle covered the target from corner
  // to corner.
  EXPECT_EQ(px[sizeof(px) - 4], 255);
  gpu::DeleteTarget(&t);
  // The context is shared, so depth testing is turned off again for the tests that follow.
  gpu::ApplyDepth(false, false);
  gpu::DeleteBuffer(buffer);
  gpu::DeleteProgram(program);
}

}  // namespace
