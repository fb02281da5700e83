// A static model of two materials, with a transparent mesh in front of an opaque one, and
// a billboard, drawn pass by pass through the OpenGL renderer on the headless context; the
// pixels read back where the blending fixes them. Lighting is switched off for the frame,
// so a pixel is texture x vertex colour (white) x multiply colour + add colour.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine3d/drawables/billboard.h"
#include "engine3d/drawables/poly_object.h"
#include "engine3d/renderer/renderer.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface.h"
#include "platform/gpu/gl_calls.h"
#include "tests/engine3d/drawables/drawable_fixture.h"
#include "tests/engine3d/drawables/picture_fixture.h"
#include "testsupport/gpu/golden_compare.h"
#include "testsupport/gpu/shared_context.h"

namespace drawables_test {
namespace {

using namespace engine3d::drawables;
constexpr int kSize = 16;

class CEngineTextures final : public engine3d::renderer::ISurfaceTextureDevice {
public:
  explicit CEngineTextures(glrenderer::CGraphEngine& engine) : m_engine(engine) {}
  ITexture* MakeSurfaceTexture(ISurface& surface) override { return m_engine.GetCachedTexture(&surface, true); }
  bool IsTextureCreated(ITexture&) override { return true; }

private:
  glrenderer::CGraphEngine& m_engine;
};

TEST(ModelPicture, TransparentMeshOverOpaqueAndABillboard)
{
  glrenderer::GraphEngineSettings settings;
  settings.viewWidth = settings.backBufferWidth = kSize;
  settings.viewHeight = settings.backBufferHeight = kSize;
  settings.context = testsupport::gpu::SharedGlContext();
  ASSERT_TRUE(settings.context);
  auto* engine = new glrenderer::CGraphEngine(std::move(settings));
  ASSERT_TRUE(engine->CreateDevice());
  {
    engine3d::renderer::CRenderer renderer;
    renderer.CreateShader(*engine);
    renderer.Config().renderLevel = 2;
    renderer.Param().lightingSwitch = 0;

    // The opaque red wall across the view, the half-transparent blue glass in front of its
    // left half; a green billboard (a texture without alpha) over the right quarter.
    picture::SPictureScene scene;
    engine3d::renderer::CSurfaceTextureManager textures;
    CEngineTextures device(*engine);
    ASSERT_TRUE(scene.Make(*engine, textures, &device));
    ASSERT_TRUE(textures.Update(device, false));
    CPolyObject& object = scene.object;
    CBillboard& billboard = scene.billboard;
    object.Update(math3d::SMatrix(), math3d::SMatrix(), 0, 0, 0);
    object.ApplyDrawOptions(true);

    engine3d::renderer::CDrawInstanceList list;
    list.Add(&billboard);
    list.Add(&object);
    list.Sort();
    glrenderer::CRenderTarget* target = engine->CreateRenderTarget();
    ASSERT_TRUE(target->Create(kSize, kSize, 1, 1, 0));
    ASSERT_TRUE(engine->SetBackBufferTarget() && target->BeginDraw() && engine->ClearTargetAndDepth(0, 1.0f));
    ASSERT_TRUE(engine->SetRasterizerState(0));
    for (int32_t pass : {0, 4, 5}) EXPECT_TRUE(list.DrawAll(pass, &renderer, engine)) << pass;
    ASSERT_TRUE(target->EndDraw());
    common::CRef<ISurface> shot =
        common::CRef<ISurface>::Adopt(surfacefactory::CSurface::Create(kSize, kSize, true, true));
    ASSERT_TRUE(target->CopyToSurface(shot.Get()));
    target->Release();

    // Columns by clip x: -1..0 glass over wall, 0..0.5 wall, 0.75 +- 0.25 the billboard.
    std::vector<uint8_t> actual(size_t(kSize) * kSize * 4), expected(actual.size());
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const uint8_t* p = shot->GetPixelAddress(x, y);
        uint8_t* a = &actual[size_t(y * kSize + x) * 4];
        a[0] = p[0], a[1] = p[1], a[2] = p[2], a[3] = 255;
        uint8_t* e = &expected[size_t(y * kSize + x) * 4];
        const uint8_t* want = x < kSize / 2       ? picture::kGlassOverRed
                              : x < kSize * 3 / 4 ? picture::kRed
                                                  : picture::kGreen;
        std::memcpy(e, want, 3);
        e[3] = 255;
      }
    EXPECT_TRUE(testsupport::gpu::ComparePixels("model_picture", {actual.data(), kSize, kSize, kSize * 4},
                                                {expected.data(), kSize, kSize, kSize * 4}, 2));
  }
  EXPECT_TRUE(platform::gpu::CheckGl("test end"));
  EXPECT_EQ(engine->Release(), 0);
}

}  // namespace
}  // namespace drawables_test
