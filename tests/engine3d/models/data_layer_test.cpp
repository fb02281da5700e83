// The render model over the 3D data layer: game textures from the resource manager,
// texture combining through the combined-surface list, and the in-memory model images of
// the data layer read back.
#include <gtest/gtest.h>

#include <map>

// The data layer's fixture uses the texture manager without including it.
#include "engine3d/data/game_texture.h"

#include "../data/resource_fixture.h"
#include "engine3d/data/poly_model_writer.h"
#include "engine3d/models/model_textures.h"
#include "engine3d/models/pol_data.h"
#include "testsupport/writers/pol_writer.h"

namespace {

using namespace engine3d::models;
namespace tw = testsupport::writers;
using engine3d_data_test::CResourceManager;
using engine3d_data_test::Png;

class ModelDataTest : public engine3d_data_test::ResourceTest {};

// Builds one triangle whose texture coordinates lie strictly inside the picture. The writer's V is
// negative, so -0.75 is read as 0.75. A corner on the border would keep the mesh out of the
// combining.
tw::PolObject Inside(const std::string& name, int32_t material)
{
  tw::PolObject o;
  o.name = name;
  o.material = material;
  o.vertices = {{0, 0, 0, {}}, {1, 0, 0, {}}, {0, 1, 0, {}}};
  o.uvA = {0.25f, -0.75f, 0.75f, -0.75f, 0.25f, -0.25f};
  tw::PolFace f;
  // Corner k uses the k-th pair of uvA, so the three corners get three different coordinates.
  for (int k = 0; k < 3; ++k) f.uv[0][k] = k;
  o.faces = {f};
  return o;
}

TEST_F(ModelDataTest, TwoSmallTexturesShareOneCombinedTexture)
{
  WriteDevelopment("m/a.png", Png(64, 64, 255, 0, 0, 255));
  WriteDevelopment("m/b.png", Png(64, 32, 0, 255, 0, 255));
  // At 1024 pixels wide this picture cannot be combined, which gives the test a material that must
  // stay as it is.
  WriteDevelopment("m/big.png", Png(1024, 8, 0, 0, 255, 255));
  CResourceManager& manager = Open(true);
  // The texture manager has to exist before the load, which fetches the model's pictures through
  // it.
  manager.CreateTextureManager();
  tw::PolModel pol;
  pol.materials = {
      {"a", false, {{"a.png", 1}}, {}}, {"b", false, {{"b.png", 1}}, {}}, {"big", false, {{"big.png", 1}}, {}}};
  pol.objects = {Inside("qa", 0), Inside("qb", 1), Inside("qbig", 2)};
  const std::vector<uint8_t> bytes = tw::WritePol(pol);
  // The caller owns the loaded model and ends it with Release, not delete.
  auto* model = static_cast<CPolyData*>(LoadPolyModel(manager, "m", bytes, nullptr, "m\\m.pol", 0));
  ASSERT_NE(model, nullptr) << (Reports().empty() ? "" : Reports()[0]);
  const auto& materials = model->GetMaterials();
  // Combined materials are numbered from 1000, apart from the model's own numbers.
  const CPolyMaterial* combined = materials.Get(1000);
  ASSERT_NE(combined, nullptr);
  EXPECT_EQ(combined->GetName(), "Combine(0) Numof(2)");
  ASSERT_EQ(combined->GetColourTextures().size(), 1u);
  const IModelTexture& texture = *combined->GetColourTextures()[0];
  EXPECT_EQ(materials.Get(0), nullptr);
  EXPECT_EQ(materials.Get(1), nullptr);
  ASSERT_NE(materials.Get(2), nullptr);  // too wide for a cell
  std::map<std::string, const CPolyMesh*> meshes;
  // Meshes are looked up by name because the load may reorder them. The pointers still belong to
  // the model, so the map must not be used after Release.
  for (const auto& m : model->GetMeshes()) meshes[m->name] = m.get();
  EXPECT_EQ(meshes["qa"]->material, 1000);
  EXPECT_EQ(meshes["qb"]->material, 1000);
  EXPECT_EQ(meshes["qbig"]->material, 2);
  // Every remapped corner lies inside its own picture's cell of the combined picture.
  const float w = float(texture.GetWidth()), h = float(texture.GetHeight());
  // The two 64-pixel pictures lie side by side, which makes the width 128.
  EXPECT_EQ(w, 128.0f);
  for (const char* name : {"qa", "qb"})
    for (const auto& c : meshes[name]->faces[0].corners) {
      EXPECT_GT(c.uv[0][0], 0.0f);
      EXPECT_LT(c.uv[0][0] * w, 128.0f);
      EXPECT_LT(c.uv[0][1] * h, 64.0f);
    }
  // Both meshes start from the same U in their own pictures, so a difference now can only come
  // from the different cells.
  EXPECT_NE(meshes["qa"]->faces[0].corners[0].uv[0][0], meshes["qb"]->faces[0].corners[0].uv[0][0]);
  model->Release();
  EXPECT_TRUE(Reports().empty());
}

TEST_F(ModelDataTest, AMissingTextureIsReportedAndFailsTheModel)
{
  CResourceManager& manager = Open(true);
  manager.CreateTextureManager();
  tw::PolModel pol;
  pol.materials = {{"a", false, {{"none.png", 1}}, {}}};
  pol.objects = {Inside("qa", 0)};
  // A failed load gives null, so there is no model to release here.
  EXPECT_EQ(LoadPolyModel(manager, "m", tw::WritePol(pol), nullptr, "m\\m.pol", 0), nullptr);
  const auto reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("none.png"), std::string::npos);
}

TEST(ModelImages, TheDataLayersModelImagesRead)
{
  // Six positions make two triangles, three corners each, which is why two faces are expected
  // below.
  const std::vector<math3d::S3D> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {1, 1, 1}, {2, 0, 0}};
  const std::vector<math3d::SFloatColor> colours(6, {1, 0.5f, 0, 1});
  std::vector<uint8_t> image;
  ASSERT_TRUE(engine3d::data::WritePolyModelImage(positions, colours, true, image));
  CPOLData pol;
  ASSERT_TRUE(pol.Load(image));
  EXPECT_EQ(pol.GetVersion(), 4);
  ASSERT_EQ(pol.GetObjectCount(), 2);
  EXPECT_EQ(pol.GetObjects()[0].name, "mainmesh");
  EXPECT_EQ(pol.GetObjects()[1].name, "collision");
  EXPECT_EQ(pol.GetObjects()[0].faces.size(), 2u);
  // Vertex 3 is the fourth position, (0, 0, 2). The tolerance allows for rounding when the metres
  // are converted to the file's unit and back.
  EXPECT_NEAR(pol.GetVertex(0, 3)->z, 2.0f, 1e-5);  // metres in, metres out
}

}  // namespace
