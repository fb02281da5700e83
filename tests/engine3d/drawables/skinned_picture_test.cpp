// A skinned model drawn through the OpenGL renderer on the headless context against the
// same model drawn unskinned: in its bind pose (offsets undoing the bones) the pictures are
// the same pixel for pixel, and bones moved along X draw what the unskinned model moved by
// its position draws. Lighting is off, so a pixel is the texture colour.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine3d/drawables/poly_object.h"
#include "engine3d/drawables/skinned_model.h"
#include "engine3d/renderer/renderer.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface.h"
#include "platform/gpu/gl_calls.h"
#include "tests/engine3d/drawables/drawable_fixture.h"
#include "testsupport/gpu/golden_compare.h"
#include "testsupport/gpu/shared_context.h"

namespace drawables_test {
namespace {

using namespace engine3d::drawables;
constexpr int kShot = 16;

// Every path gives a 4 x 4 texture, red on the left half and yellow on the right.
class CTwoColourLoader final : public engine3d::models::IModelTextureLoader {
public:
  bool LoadList(const std::string& path, const std::string&,
                std::vector<engine3d::models::ModelTextureRef>& out) override
  {
    out = {GetTexture(path)};
    return true;
  }
  engine3d::models::ModelTextureRef GetTexture(const std::string& path) override
  {
    ISurface* surface = surfacefactory::CSurface::Create(4, 4, true, true);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        uint8_t* p = surface->GetPixelAddress(x, y);
        p[0] = 0, p[1] = x < 2 ? 0 : 255, p[2] = 255, p[3] = 255;
      }
    return std::make_shared<engine3d::models::CCombinedTexture>(path, surface);
  }
  engine3d::models::ModelTextureRef GetNormalTexture(const std::string& path, const std::string&) override
  {
    return GetTexture(path);
  }
};

class CEngineSurfaceTextures final : public engine3d::renderer::ISurfaceTextureDevice {
public:
  explicit CEngineSurfaceTextures(glrenderer::CGraphEngine& engine) : m_engine(engine) {}
  ITexture* MakeSurfaceTexture(ISurface& surface) override { return m_engine.GetCachedTexture(&surface, true); }
  bool IsTextureCreated(ITexture&) override { return true; }

private:
  glrenderer::CGraphEngine& m_engine;
};

// A quad over clip x -0.75..0.25, y -0.5..0.5, its corners weighted half to each bone.
tw::PolModel SkinnedQuad()
{
  const float u = 1.0f / 0.0254f;
  tw::PolObject o;
  o.name = "quad";
  const std::vector<tw::PolWeight> w = {{1, 0.5f}, {2, 0.5f}};
  o.vertices = {{-0.75f * u, -0.5f * u, 0.5f * u, w},
                {0.25f * u, -0.5f * u, 0.5f * u, w},
                {-0.75f * u, 0.5f * u, 0.5f * u, w},
                {0.25f * u, 0.5f * u, 0.5f * u, w}};
  o.uvA = {0, 0, 1, 0, 0, 1, 1, 1};
  for (const auto& corners : {std::array<int32_t, 3>{0, 2, 1}, std::array<int32_t, 3>{1, 2, 3}}) {
    tw::PolFace f;
    for (int k = 0; k < 3; ++k) f.vertices[k] = f.uv[0][k] = corners[size_t(k)];
    o.faces.push_back(f);
  }
  tw::PolModel pol;
  pol.materials = {{"paint", false, {{"paint.png", 1}}, {}}};
  pol.objects = {o};
  pol.bones = {{"Root", 1, 0xFFFFFFFFu, {}, {1, 0, 0, 0}}, {"arm", 2, 1, {}, {1, 0, 0, 0}}};
  return pol;
}

// The pixels (R, G, B, 255) of one opaque pass of the drawable.
std::vector<uint8_t> Shoot(glrenderer::CGraphEngine& engine, engine3d::renderer::CRenderer& renderer,
                           engine3d::renderer::CDrawInstance& drawable)
{
  std::vector<uint8_t> pixels(size_t(kShot) * kShot * 4);
  glrenderer::CRenderTarget* target = engine.CreateRenderTarget();
  const bool drawn = target->Create(kShot, kShot, 1, 1, 0) && engine.SetBackBufferTarget() && target->BeginDraw() &&
                     engine.ClearTargetAndDepth(0, 1.0f) && engine.SetRasterizerState(0) &&
                     drawable.Draw(0, &renderer, &engine) && target->EndDraw();
  common::CRef<ISurface> shot =
      common::CRef<ISurface>::Adopt(surfacefactory::CSurface::Create(kShot, kShot, true, true));
  EXPECT_TRUE(drawn && target->CopyToSurface(shot.Get()));
  target->Release();
  for (int y = 0; y < kShot; ++y)
    for (int x = 0; x < kShot; ++x) {
      const uint8_t* p = shot->GetPixelAddress(x, y);
      uint8_t* a = &pixels[size_t(y * kShot + x) * 4];
      a[0] = p[2], a[1] = p[1], a[2] = p[0], a[3] = 255;
    }
  return pixels;
}

bool SamePicture(const char* name, const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected)
{
  return testsupport::gpu::ComparePixels(name, {actual.data(), kShot, kShot, kShot * 4},
                                         {expected.data(), kShot, kShot, kShot * 4}, 0);
}

TEST(SkinnedPicture, BindPoseDrawsLikeTheUnskinnedModelAndMovedBonesMoveIt)
{
  glrenderer::GraphEngineSettings settings;
  settings.viewWidth = settings.backBufferWidth = kShot;
  settings.viewHeight = settings.backBufferHeight = kShot;
  settings.context = testsupport::gpu::SharedGlContext();
  ASSERT_TRUE(settings.context);
  auto* engine = new glrenderer::CGraphEngine(std::move(settings));
  ASSERT_TRUE(engine->CreateDevice());
  {
    engine3d::renderer::CRenderer renderer;
    renderer.CreateShader(*engine);
    renderer.Config().renderLevel = 2;
    renderer.Param().lightingSwitch = 0;

    CTwoColourLoader loader;
    engine3d::models::ModelServices services;
    services.textures = &loader;
    auto* model = new engine3d::models::CPolyData("skin");
    ASSERT_TRUE(model->Load(tw::WritePol(SkinnedQuad()), nullptr, "skin\\skin.pol", services, false));
    engine3d::renderer::CSurfaceTextureManager textures;
    CEngineSurfaceTextures device(*engine);
    CPolyObject plain;
    CMotionObject skinned;
    ASSERT_TRUE(plain.Create(model, false, &textures, &device));
    ASSERT_TRUE(skinned.Create(model, false, &textures, &device));
    model->Release();
    ASSERT_TRUE(textures.Update(device, false));
    ASSERT_TRUE(plain.CreateVertexBuffer(*engine) && plain.CreateIndexBuffer(*engine));
    ASSERT_TRUE(skinned.CreateBuffers(*engine));
    plain.ready = true;
    const math3d::SMatrix identity;

    // The bind pose: each bone turned 90 degrees about Z and moved, its offset the inverse.
    const math3d::SMatrix bone(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0.3f, 0.2f, 0, 1);
    const math3d::SMatrix inverse(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -0.2f, 0.3f, 0, 1);
    skinned.SetBoneOffsets({inverse, inverse});
    ASSERT_TRUE(skinned.Update({bone, bone}, identity, identity, 0, 0, 0));
    plain.Update(identity, identity, 0, 0, 0);
    plain.ApplyDrawOptions(false);
    const std::vector<uint8_t> still = Shoot(*engine, renderer, plain);
    // The picture holds the quad: red and yellow columns over black.
    EXPECT_EQ(still[size_t(8 * kShot + 3) * 4], 255);  // x = 3: red
    EXPECT_EQ(still[size_t(8 * kShot + 3) * 4 + 1], 0);
    EXPECT_EQ(still[size_t(8 * kShot + 8) * 4 + 1], 255);  // x = 8: yellow
    EXPECT_EQ(still[size_t(8 * kShot + 14) * 4], 0);       // x = 14: outside
    EXPECT_TRUE(SamePicture("skinned_bind_pose", Shoot(*engine, renderer, skinned), still));

    // Both bones half a view to the right, offsets the identity: the quad moves as the
    // unskinned one does by its position.
    const math3d::SMatrix moved(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1);
    skinned.SetBoneOffsets({identity, identity});
    ASSERT_TRUE(skinned.Update({moved, moved}, identity, identity, 0, 0, 0));
    plain.position = {0.5f, 0, 0};
    plain.Update(identity, identity, 0, 0, 0);
    const std::vector<uint8_t> shifted = Shoot(*engine, renderer, plain);
    EXPECT_FALSE(shifted == still);
    EXPECT_TRUE(SamePicture("skinned_moved", Shoot(*engine, renderer, skinned), shifted));
  }
  EXPECT_TRUE(platform::gpu::CheckGl("test end"));
  EXPECT_EQ(engine->Release(), 0);
}

}  // namespace
}  // namespace drawables_test
