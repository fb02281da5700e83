/*
 * Draws transitions with the GL renderer into an off-screen target, reads the pixels back and
 * compares them with a CPU drawing of the same frame, with the plain pictures at both ends, or
 * with a second GPU path. The fixture builds the device, the two picture textures and a
 * full-screen quad; `Render` paints both pictures into the transition, sets the progress and
 * draws. Each test calls `Prepare` once, then wraps every effect in `Start` and `End`.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/glrenderer/buffers.h"
#include "graphics/glrenderer/render_device.h"
#include "graphics/glrenderer/render_target.h"
#include "graphics/glrenderer/texture.h"
#include "graphics/graph/graph.h"
#include "graphics/viewtrans/device_target.h"
#include "graphics/viewtrans/transition.h"
#include "platform/gpu/gl_calls.h"
#include "reference_raster.h"
#include "tests/graphics/surface_helpers.h"
#include "tests/graphics/viewtrans/forwarding_device.h"
#include "testsupport/gpu/golden_compare.h"
#include "testsupport/gpu/shared_context.h"

namespace {

using namespace viewtrans;
using viewtrans_test::Picture;
// The pictures, the target, the transition and the CPU plan all share this size, so pixels compare
// one to one without scaling.
constexpr int kWidth = 96, kHeight = 64;

// Two smooth, clearly different pictures, so that a wrong picture, row or column shows.
Picture MakePicture(bool isNew)
{
  Picture p(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* t = p.At(x, y);
      // The factors keep every channel within a byte at this size: 2 * 95 + 10 = 200 here and 4 *
      // 63 = 252 for blue. A larger size could wrap and put a hard edge into the smooth ramps.
      t[0] = uint8_t(isNew ? 250 - 2 * x : 2 * x + 10);
      t[1] = uint8_t(isNew ? 60 + y : 3 * y);
      t[2] = uint8_t(isNew ? 4 * y : 200);
      t[3] = 255;
    }
  }
  return p;
}

using viewtrans_test::ForwardingDevice;

class TransitionRenderingTest : public ::testing::Test {
protected:
  // A failed assertion here skips the test body, but googletest still runs `TearDown`, which
  // therefore has to cope with a partly built fixture.
  void SetUp() override
  {
    m_context = testsupport::gpu::SharedGlContext();
    ASSERT_TRUE(m_context);
    ASSERT_TRUE(m_device.Create(m_context, kWidth, kHeight, 0, false));
    ASSERT_TRUE(m_device.BuildBlendStates() && m_device.BuildSamplerStates());
    m_target = std::make_unique<CDeviceTransitionTarget>(&m_device, 0);
    for (int i = 0; i < 2; ++i) {
      auto surface = graphics_test::FromPicture(m_pictures[i]);
      m_textures[i] = std::make_unique<glrenderer::CTexture>(&m_device);
      ASSERT_TRUE(m_textures[i]->Create(surface.Get(), false));
    }
    m_quad = std::make_unique<glrenderer::CVertexBuffer>(&m_device);
    std::vector<TransitionVertex> quad;
    FullScreenQuad(kWidth, kHeight, 0xFFFFFFFF, &quad);
    const int codes[] = {0, 4, 6};
    ASSERT_TRUE(m_quad->CreateStatic(4, codes, 3, quad.data()));
    ASSERT_TRUE(m_out.Create(kWidth, kHeight, 1, 1, 0, false));
  }
  void TearDown() override
  {
    // Everything made on `m_device` goes before the device itself is released at the end.
    if (m_transition) m_transition->Release();
    m_out.Destroy();
    m_quad.reset();
    for (auto& t : m_textures) t.reset();
    m_target.reset();
    // Checked after the resources are gone, so that GL errors raised while freeing them fail the
    // test too.
    EXPECT_TRUE(platform::gpu::CheckGl("test end"));
    m_device.Release();
  }

  // A whole picture into the texture being drawn.
  bool Paint(int index)
  {
    // Texture only, with vertex colour and both alpha inputs off, so the picture is copied rather
    // than blended.
    return m_textures[index]->Bind(0, 0, 0, 1) &&
           m_target->SetTransformedSpriteShader(true, false, false, false, 0, 0xFFFFFFFF) && m_quad->Bind() &&
           m_quad->DrawTriangleStrip();
  }

  // One frame the way the scene renderer draws it; the result read back.
  Picture Render(float progress, ITransitionDevice* device = nullptr)
  {
    Picture out(kWidth, kHeight);
    // The destination receives picture 0, the old one, and the source picture 1, the new one.
    // Swapping them would turn the transition round. Both are painted afresh for every frame.
    EXPECT_TRUE(m_transition->BeginDestination(m_target.get()) && Paint(0) && m_transition->EndDestination());
    EXPECT_TRUE(m_transition->BeginSource(m_target.get()) && Paint(1) && m_transition->EndSource());
    m_transition->SetProgress(progress);
    EXPECT_TRUE(m_out.BeginDraw());
    // Only this draw goes through the given device; the painting above uses `m_target` directly,
    // so a counting wrapper sees nothing but the transition's own draws.
    EXPECT_TRUE(m_transition->Draw(device ? device : m_target.get()));
    EXPECT_TRUE(m_out.EndDraw());
    auto surface = graphics_test::NewSurface(kWidth, kHeight);
    EXPECT_TRUE(m_out.CopyToSurface(surface.Get()));
    return graphics_test::ToPicture(surface.Get());
  }

  // Hands over the picture's own pixel pointer, so the picture must outlive the view. A temporary
  // made inside the comparing call lives long enough.
  static testsupport::gpu::PixelView View(const Picture& p) { return {p.rgba.data(), p.width, p.height, p.width * 4}; }
  // Colour only: alpha is not shown, and blended draws leave their own alpha behind.
  static Picture Opaque(Picture p)
  {
    for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    return p;
  }

  platform::gpu::CGlContext* m_context = nullptr;
  glrenderer::CRenderDevice m_device;
  std::unique_ptr<CDeviceTransitionTarget> m_target;
  // Index 0 is the old picture and 1 the new one, which is also the progress at which each shows
  // alone.
  const Picture m_pictures[2] = {MakePicture(false), MakePicture(true)};
  std::unique_ptr<glrenderer::CTexture> m_textures[2];
  std::unique_ptr<glrenderer::CVertexBuffer> m_quad;
  // Takes the address of `m_device`, which is declared above it and so is constructed first.
  glrenderer::CRenderTarget m_out{&m_device};
  CTransition* m_transition = new CTransition();
};

// Each effect at a chosen progress against the CPU drawing of its frame; linear
// filtering may differ from the CPU's by a few steps.
TEST_F(TransitionRenderingTest, EffectsMatchTheirCpuReference)
{
  const struct {
    int type;
    float progress;
    int tolerance;
  } cases[] = {
      {1, 0.5f, 1},  {45, 0.5f, 2}, {46, 0.3f, 2},  {12, 0.6f, 2}, {13, 0.8f, 2}, {8, 0.5f, 1},
      {7, 0.4f, 1},  {9, 0.5f, 1},  {43, 0.25f, 3}, {44, 0.6f, 3}, {48, 0.5f, 3}, {21, 0.5f, 3},
      {23, 0.3f, 3}, {14, 0.6f, 1}, {16, 0.4f, 1},  {15, 0.5f, 1}, {39, 0.5f, 2}, {57, 0.3f, 2},
  };
  ASSERT_TRUE(m_transition->Prepare(m_target.get(), kWidth, kHeight, 0));
  for (const auto& c : cases) {
    ASSERT_TRUE(m_transition->Start(c.type));
    const Picture actual = Render(c.progress);
    FramePlan plan;
    // Built while the effect is still started, with the same size and progress as the GPU frame.
    m_transition->GetEffect()->BuildFrame({kWidth, kHeight, c.progress}, &plan);
    const Picture expected = viewtrans_test::DrawPlan(plan, m_pictures[0], m_pictures[1]);
    // Alpha is compared here as well, since `DrawPlan` models what blending leaves there: a cross
    // fade at 0.5 ends with 127, not 255.
    EXPECT_TRUE(testsupport::gpu::ComparePixels("transition_" + std::to_string(c.type), View(actual), View(expected),
                                                c.tolerance));
    EXPECT_TRUE(m_transition->End());
  }
}

// Whatever the effect, progress 0 shows the old picture and 1 the new one.
TEST_F(TransitionRenderingTest, EndsShowTheOldAndTheNewPicture)
{
  ASSERT_TRUE(m_transition->Prepare(m_target.get(), kWidth, kHeight, 0));
  for (const int type : {1, 7, 8, 9, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 39, 43, 44, 45, 46, 48, 54, 60}) {
    ASSERT_TRUE(m_transition->Start(type));
    for (const int end : {0, 1}) {
      // Without this a correct frame could fail: a cross fade at progress 0 blends the new picture
      // with alpha 0, which leaves the old colours but writes 0 into the target's alpha.
      const Picture actual = Opaque(Render(float(end)));
      EXPECT_TRUE(testsupport::gpu::ComparePixels("transition_end_" + std::to_string(type) + "_" + std::to_string(end),
                                                  View(actual), View(m_pictures[end])));
    }
    EXPECT_TRUE(m_transition->End());
  }
}

}  // namespace

namespace {

// The cross fade and the wavy fades draw in one pass where the device offers it; the pass
// shows what their meshes show, and far-out progress values go back to the meshes.
TEST_F(TransitionRenderingTest, RowLayerPassDrawsWhatTheMeshesDraw)
{
  const struct {
    int type;
    float progress;
    bool onePass;
  } cases[] = {
      {1, 0.5f, true},  {47, 0.2f, true},  {1, 0.0f, true},  {39, 0.5f, true},  {39, 0.85f, true},
      {57, 0.3f, true}, {54, 0.65f, true}, {60, 1.0f, true}, {39, 1.6f, false}, {57, -0.4f, false},
  };
  ASSERT_TRUE(m_transition->Prepare(m_target.get(), kWidth, kHeight, 0));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.progress);
    ASSERT_TRUE(m_transition->Start(c.type));
    // New wrappers for each case, so the counts below belong to one frame. Both end at the same
    // target and differ only in whether the row pass is offered.
    ForwardingDevice fast(m_target.get(), true), meshes(m_target.get(), false);
    const Picture onePass = Render(c.progress, &fast);
    const Picture fromMeshes = Render(c.progress, &meshes);
    EXPECT_EQ(fast.rowPasses, c.onePass ? 1 : 0);
    // With `onePass` true the second term is false, so this demands that `meshDraws` is 0: the
    // effect must not draw its meshes on top of the pass.
    EXPECT_EQ(fast.meshDraws > 0 || !c.onePass, !c.onePass);
    EXPECT_EQ(meshes.rowPasses, 0);
    const std::string name = "row_layers_" + std::to_string(c.type);
    // One step of tolerance leaves room for rounding between the two ways of blending.
    EXPECT_TRUE(testsupport::gpu::ComparePixels(name, View(onePass), View(fromMeshes), 1));
    FramePlan plan;
    m_transition->GetEffect()->BuildFrame({kWidth, kHeight, c.progress}, &plan);
    // A third, independent drawing: if the pass and the meshes shared the same mistake, the
    // comparison above would still succeed.
    EXPECT_TRUE(testsupport::gpu::ComparePixels(name + "_cpu", View(onePass),
                                                View(viewtrans_test::DrawPlan(plan, m_pictures[0], m_pictures[1])), 1));
    EXPECT_TRUE(m_transition->End());
  }
}

}  // namespace
