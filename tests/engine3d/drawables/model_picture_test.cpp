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
#include "testsupport/gpu/golden_compare.h"
#include "testsupport/gpu/shared_context.h"
#include "tests/engine3d/drawables/drawable_fixture.h"

namespace drawables_test {
namespace {

using namespace engine3d::drawables;
constexpr int kSize = 16;

// A surface of one colour (bytes B, G, R, A).
ISurface* Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool alpha)
{
  ISurface* surface = surfacefactory::CSurface::Create(4, 4, true, alpha);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = surface->GetPixelAddress(x, y);
      p[0] = b, p[1] = g, p[2] = r, p[3] = a;
    }
  return surface;
}

// "red.png" opaque red, "blue.png" blue at alpha 128.
class CColourLoader final : public engine3d::models::IModelTextureLoader {
public:
  bool LoadList(const std::string& path, const std::string&, std::vector<engine3d::models::ModelTextureRef>& out) override
  {
    out = {GetTexture(path)};
    return true;
  }
  engine3d::models::ModelTextureRef GetTexture(const std::string& path) override
  {
    const bool blue = path.ends_with("blue.png");
    return std::make_shared<engine3d::models::CCombinedTexture>(
        path, blue ? Solid(0, 0, 255, 128, true) : Solid(255, 0, 0, 255, true));
  }
  engine3d::models::ModelTextureRef GetNormalTexture(const std::string& path, const std::string&) override
  {
    return GetTexture(path);
  }
};

class CEngineTextures final : public engine3d::renderer::ISurfaceTextureDevice {
public:
  explicit CEngineTextures(glrenderer::CGraphEngine& engine) : m_engine(engine) {}
  ITexture* MakeSurfaceTexture(ISurface& surface) override { return m_engine.GetCachedTexture(&surface, true); }
  bool IsTextureCreated(ITexture&) override { return true; }

private:
  glrenderer::CGraphEngine& m_engine;
};

// A quad over clip x0..x1, y -1..1 at depth z, in file units.
tw::PolObject Quad(const std::string& name, int32_t material, float x0, float x1, float z)
{
  const float u = 1.0f / 0.0254f;
  tw::PolObject o;
  o.name = name;
  o.material = material;
  o.vertices = {{x0 * u, -u, z * u, {}}, {x1 * u, -u, z * u, {}}, {x0 * u, u, z * u, {}}, {x1 * u, u, z * u, {}}};
  o.uvA = {0, 0, 1, 0, 0, 1, 1, 1};
  for (const auto& corners : {std::array<int32_t, 3>{0, 2, 1}, std::array<int32_t, 3>{1, 2, 3}}) {
    tw::PolFace f;
    for (int k = 0; k < 3; ++k) f.vertices[k] = f.uv[0][k] = corners[size_t(k)];
    o.faces.push_back(f);
  }
  return o;
}

TEST(ModelPicture, TransparentMeshOverOpaqueAndABillboard)
{
  ASSERT_TRUE(CreateGraph());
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
    tw::PolModel pol;
    pol.materials = {{"red", false, {{"red.png", 1}}, {}}, {"blue", false, {{"blue.png", 1}}, {}}};
    pol.objects = {Quad("wall", 0, -1, 1, 0.5f), Quad("glass(alpha)", 1, -1, 0, 0.25f)};
    CColourLoader loader;
    engine3d::models::ModelServices services;
    services.textures = &loader;
    auto* model = new engine3d::models::CPolyData("scene");
    ASSERT_TRUE(model->Load(tw::WritePol(pol), nullptr, "scene\\scene.pol", services, false));
    engine3d::renderer::CSurfaceTextureManager textures;
    CEngineTextures device(*engine);
    CPolyObject object;
    ASSERT_TRUE(object.Create(model, true, &textures, &device));
    model->Release();
    ASSERT_TRUE(textures.Update(device, false));
    ASSERT_TRUE(object.CreateVertexBuffer(*engine) && object.CreateIndexBuffer(*engine));
    object.ready = true;
    object.Update(math3d::SMatrix(), math3d::SMatrix(), 0, 0, 0);
    object.ApplyDrawOptions(true);

    CBillboard billboard;
    common::CRef<ISurface> green = common::CRef<ISurface>::Adopt(Solid(0, 255, 0, 255, false));
    ASSERT_TRUE(billboard.CreateTexturesFrom(*engine, {green.Get()}) && billboard.CreateBuffer(*engine));
    billboard.centre = {0.75f, 0, 0.1f};
    const float corners[4][3] = {{1, -1, 0}, {1, 1, 0}, {-1, -1, 0}, {-1, 1, 0}};
    std::memcpy(billboard.corners, corners, sizeof corners);
    ASSERT_TRUE(billboard.WriteVertices({0.25f, 0, 0}, {0, 1, 0}));
    billboard.currentFrame = 0;
    billboard.ready = true;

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
    common::CRef<ISurface> shot = common::CRef<ISurface>::Adopt(surfacefactory::CSurface::Create(kSize, kSize, true, true));
    ASSERT_TRUE(target->CopyToSurface(shot.Get()));
    target->Release();

    // Columns by clip x: -1..0 glass over wall, 0..0.5 wall, 0.75 +- 0.25 the billboard.
    std::vector<uint8_t> actual(size_t(kSize) * kSize * 4), expected(actual.size());
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const uint8_t* p = shot->GetPixelAddress(x, y);
        uint8_t* a = &actual[size_t(y * kSize + x) * 4];
        a[0] = p[2], a[1] = p[1], a[2] = p[0], a[3] = 255;
        uint8_t* e = &expected[size_t(y * kSize + x) * 4];
        const uint8_t blended[4] = {127, 0, 128, 255};  // blue at 128/255 over red
        const uint8_t red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255};
        const uint8_t* want = x < kSize / 2 ? blended : x < kSize * 3 / 4 ? red : green;
        std::memcpy(e, want, 4);
      }
    EXPECT_TRUE(testsupport::gpu::ComparePixels("model_picture", {actual.data(), kSize, kSize, kSize * 4},
                                                {expected.data(), kSize, kSize, kSize * 4}, 2));
  }
  EXPECT_TRUE(platform::gpu::CheckGl("test end"));
  EXPECT_EQ(engine->Release(), 0);
  DestroyGraph();
}

}  // namespace
}  // namespace drawables_test
