#pragma once
// The scene of the drawables' picture tests: a static model of two materials (an opaque
// red wall across x -1..1, y -1..1 at z 0.5 and a blue glass at alpha 128 in front of its
// left half at z 0.25) and a green billboard without alpha over x 0.5..1 at z 0.1. With
// lighting off and white vertices a pixel is the texture's colour: red, green, or blue at
// 128/255 blended over red.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/drawables/billboard.h"
#include "engine3d/drawables/poly_object.h"
#include "engine3d/renderer/surface_texture.h"
#include "foundation/common/ref_forms.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/surfacefactory/surface.h"
#include "tests/engine3d/drawables/drawable_fixture.h"

namespace drawables_test::picture {

// The colours read back (R, G, B).
constexpr uint8_t kRed[3] = {255, 0, 0};
constexpr uint8_t kGreen[3] = {0, 255, 0};
constexpr uint8_t kGlassOverRed[3] = {127, 0, 128};  // blue at 128/255 over red

// A surface of one colour (bytes R, G, B, A, as every surface stores them).
inline ISurface* Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool alpha)
{
  ISurface* surface = surfacefactory::CSurface::Create(4, 4, true, alpha);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = surface->GetPixelAddress(x, y);
      p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    }
  return surface;
}

// "red.png" opaque red, "blue.png" blue at alpha 128.
class CColourLoader final : public engine3d::models::IModelTextureLoader {
public:
  bool LoadList(const std::string& path, const std::string&,
                std::vector<engine3d::models::ModelTextureRef>& out) override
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

// A quad over x0..x1, y -1..1 at depth z (world units), in file units, its front towards
// -z: a camera there sees it through the default back-face culling.
inline tw::PolObject Quad(const std::string& name, int32_t material, float x0, float x1, float z)
{
  const float u = 1.0f / 0.0254f;
  tw::PolObject o;
  o.name = name;
  o.material = material;
  o.vertices = {{x0 * u, -u, z * u, {}}, {x1 * u, -u, z * u, {}}, {x0 * u, u, z * u, {}}, {x1 * u, u, z * u, {}}};
  o.uvA = {0, 0, 1, 0, 0, 1, 1, 1};
  for (const auto& corners : {std::array<int32_t, 3>{0, 1, 2}, std::array<int32_t, 3>{1, 3, 2}}) {
    tw::PolFace f;
    for (int k = 0; k < 3; ++k) f.vertices[k] = f.uv[0][k] = corners[size_t(k)];
    o.faces.push_back(f);
  }
  return o;
}

// The wall and glass model and the billboard, made on the engine. The surface textures
// go to `textures`; whoever owns it makes their device textures.
struct SPictureScene {
  static constexpr float kWallZ = 0.5f, kGlassZ = 0.25f, kBillboardZ = 0.1f;
  static constexpr float kBillboardX = 0.75f, kBillboardHalfWidth = 0.25f;

  engine3d::drawables::CPolyObject object;
  engine3d::drawables::CBillboard billboard;

  bool Make(glrenderer::CGraphEngine& engine, engine3d::renderer::CSurfaceTextureManager& textures,
            engine3d::renderer::ISurfaceTextureDevice* device)
  {
    tw::PolModel pol;
    pol.materials = {{"red", false, {{"red.png", 1}}, {}}, {"blue", false, {{"blue.png", 1}}, {}}};
    pol.objects = {Quad("wall", 0, -1, 1, kWallZ), Quad("glass(alpha)", 1, -1, 0, kGlassZ)};
    CColourLoader loader;
    engine3d::models::ModelServices services;
    services.textures = &loader;
    auto* model = new engine3d::models::CPolyData("scene");
    const bool loaded = model->Load(tw::WritePol(pol), nullptr, "scene\\scene.pol", services, false);
    const bool created = loaded && object.Create(model, true, &textures, device);
    model->Release();
    if (!created || !object.CreateVertexBuffer(engine) || !object.CreateIndexBuffer(engine)) return false;
    object.ready = true;

    common::CRef<ISurface> green = common::CRef<ISurface>::Adopt(Solid(0, 255, 0, 255, false));
    if (!billboard.CreateTexturesFrom(engine, {green.Get()}) || !billboard.CreateBuffer(engine)) return false;
    billboard.centre = {kBillboardX, 0, kBillboardZ};
    const float corners[4][3] = {{1, -1, 0}, {1, 1, 0}, {-1, -1, 0}, {-1, 1, 0}};
    std::memcpy(billboard.corners, corners, sizeof corners);
    billboard.currentFrame = 0;
    billboard.ready = true;
    return billboard.WriteVertices({kBillboardHalfWidth, 0, 0}, {0, 1, 0});
  }
};

}  // namespace drawables_test::picture
