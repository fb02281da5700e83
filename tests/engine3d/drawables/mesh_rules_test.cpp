// The runtime meshes' rules: which passes a mesh takes part in, UV scroll wrapping, the
// material choice of multi-material and two-material meshes, the bone palette of a face
// pack, and how a mesh list is built from a render model.
#include <gtest/gtest.h>

#include "engine3d/drawables/runtime_mesh.h"
#include "tests/engine3d/drawables/drawable_fixture.h"

namespace drawables_test {
namespace {

using namespace engine3d::drawables;
using engine3d::models::CPolyData;
using engine3d::models::CPolyMesh;

// Checks the rules of the runtime meshes: pass filter, UV scroll, material choice, bone palette
// and the building of a mesh list. The filter and scroll tests build a CMesh directly from a
// CPolyMesh, while the others load a generated model through CLoadedModel. For a mesh list the
// order is fixed: load the model, create the CMaterialList from it, then create the CMeshList,
// which looks up its materials there. In the tables, the text in `what` names the row that failed.
struct SPassCase {
  const char* what;
  bool alphaFlag;
  float alpha;
  int32_t blendMode;
  bool collision;
  bool edge;
  bool transparentDepth;
  const char* passes;  // one character per pass 0..7: '1' drawn
};

TEST(MeshPassFilter, PassesByTransparencyBlendAndFlags)
{
  // An opaque mesh is drawn in passes 0, 3 and 7, and an edge adds pass 1. An alpha below 1 or the
  // blending flag makes it transparent: it moves to pass 4, or to 5 when additive, transparent
  // depth adds pass 2, and the edge no longer counts. Alpha 0 and collision meshes are drawn in no
  // pass, whatever the other flags say.
  const SPassCase cases[] = {
      {"opaque", false, 1.0f, 0, false, false, false, "10010001"},
      {"opaque with edge", false, 1.0f, 0, false, true, false, "11010001"},
      {"alpha 0.5", false, 0.5f, 0, false, true, false, "00001000"},
      {"alpha 0.5 additive", false, 0.5f, 1, false, false, false, "00000100"},
      {"alpha 0.5 with transparent depth", false, 0.5f, 0, false, false, true, "00101000"},
      {"alpha-blending flag at alpha 1", true, 1.0f, 0, false, false, true, "00101000"},
      {"alpha 0", false, 0.0f, 0, false, true, true, "00000000"},
      {"collision", false, 1.0f, 0, true, true, false, "00000000"},
      {"transparent collision", false, 0.5f, 0, true, false, true, "00000000"},
  };
  CPolyData* model = new CPolyData("m");
  for (const auto& c : cases) {
    CPolyMesh source(0, 0, false, false, false);
    // One face is enough, but it is needed: a mesh without faces is drawn in no pass, which would
    // hide the rule under test.
    source.faces.resize(1);
    source.alphaBlending = c.alphaFlag;
    source.blendMode = c.blendMode;
    source.collision = c.collision;
    CMaterial material;
    CMesh mesh;
    ASSERT_TRUE(mesh.Create(&material, nullptr, std::vector<CFace>(1), 0, *model, false, &source));
    // Alpha and options are set after Create, so IsDrawnInPass has to read them at the time of the
    // call.
    mesh.alpha = c.alpha;
    mesh.options.edge = c.edge;
    mesh.options.transparentDepth = c.transparentDepth;
    std::string seen;
    for (int32_t pass = 0; pass < 8; ++pass) seen += mesh.IsDrawnInPass(pass) ? '1' : '0';
    EXPECT_EQ(seen, c.passes) << c.what;
  }
  // The model is given back through Release, not delete, once the meshes of the loop are gone.
  model->Release();
}

TEST(MeshPassFilter, NothingWithoutFacesOrSourceEverythingWithoutMaterial)
{
  EXPECT_TRUE(MeshPassFilter(4, true, 0.5f, nullptr, false, false));  // no source mesh: normal blending
  EXPECT_FALSE(MeshPassFilter(5, true, 0.5f, nullptr, false, false));
  CPolyData* model = new CPolyData("m");
  CPolyMesh source(0, 0, false, false, false);
  CMaterial material;
  CMesh empty;
  // Having no faces is no error for Create; the mesh is simply left out of each pass. A missing
  // material or source, as below, makes Create itself fail.
  ASSERT_TRUE(empty.Create(&material, nullptr, {}, 0, *model, false, &source));
  for (int32_t pass = 0; pass < 8; ++pass) EXPECT_FALSE(empty.IsDrawnInPass(pass));
  CMesh none;
  EXPECT_FALSE(none.Create(nullptr, nullptr, std::vector<CFace>(1), 0, *model, false, &source));
  EXPECT_FALSE(none.Create(&material, nullptr, std::vector<CFace>(1), 0, *model, false, nullptr));
  model->Release();
}

TEST(MeshUVScroll, OffsetsWrapIntoTheUnitRange)
{
  // The result lies from 0 up to but not including 1, as if the next lower whole number were taken
  // off: -1.25 + 2 = 0.75. Whole numbers such as 2 and -1 therefore give 0, not 1.
  const float cases[][2] = {{1.25f, 0.25f}, {-0.25f, 0.75f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                            {2.0f, 0.0f},   {-1.25f, 0.75f}, {-1.0f, 0.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(WrapUVOffset(c[0]), c[1]) << c[0];

  CPolyData* model = new CPolyData("m");
  CPolyMesh source(0, 0, false, false, false);
  source.uvScroll[0] = 1.25f;   // per second
  source.uvScroll[1] = -0.25f;
  CMaterial material;
  CMesh mesh;
  ASSERT_TRUE(mesh.Create(&material, nullptr, {}, 0, *model, false, &source));
  // The time is in milliseconds: 1.25 * 1 s wraps to 0.25, and -0.25 * 1 s to 0.75.
  mesh.UpdateUVScroll(1000);
  EXPECT_FLOAT_EQ(mesh.GetUVOffset()[0], 0.25f);
  EXPECT_FLOAT_EQ(mesh.GetUVOffset()[1], 0.75f);
  // The step is added to the wrapped offset: 0.25 + 0.625 = 0.875 and 0.75 - 0.125 = 0.625.
  mesh.UpdateUVScroll(500);
  EXPECT_FLOAT_EQ(mesh.GetUVOffset()[0], 0.875f);
  EXPECT_FLOAT_EQ(mesh.GetUVOffset()[1], 0.625f);
  model->Release();
}

// The fields `material`, `sub` and `twoMaterials` go into the CPolyMesh; the last two are the
// names expected back, where an empty one stands for a null pointer.
struct SChoiceCase {
  const char* what;
  int32_t material;
  int32_t sub;
  bool twoMaterials;
  const char* chosen;  // "" for none
  const char* second;
};

TEST(MeshMaterialChoice, MultiAndTwoMaterialRules)
{
  tw::PolModel pol;
  // The position in this list is the key the cases use, 0 to 4, so key 9 finds nothing.
  pol.materials = {Material("plain"),
                   Material("multi", true, {Material("a"), Material("b"), Material("c")}),
                   Material("lonely", true),
                   Material("pair", false, {Material("x"), Material("y")}),
                   Material("single", true, {Material("s")})};
  CTextureLoader loader;
  CLoadedModel loaded(pol, &loader);
  ASSERT_TRUE(loaded.ok);
  engine3d::renderer::CSurfaceTextureManager manager;
  CMaterialList materials;
  ASSERT_TRUE(materials.Create(*loaded.model, &manager));

  // With one material, the sub index picks from a multi-material and falls back to its first:
  // index 7 of three gives "a". With two, the first and second sub-material of the key's material
  // are taken and the sub index is ignored, so sub 1 still gives "a" and "b". Without
  // sub-materials, a multi-material stays itself while a plain one leaves the mesh with none.
  const SChoiceCase cases[] = {
      {"plain", 0, 0, false, "plain", ""},
      {"sub-material by index", 1, 2, false, "c", ""},
      {"index out of range: the first", 1, 7, false, "a", ""},
      {"negative index: the first", 1, -1, false, "a", ""},
      {"multi without sub-materials", 2, 0, false, "lonely", ""},
      {"no material under the key", 9, 0, false, "", ""},
      {"two materials from a plain container's sub-materials", 3, 0, true, "x", "y"},
      {"two materials of a chosen sub-material go to the key's material", 1, 1, true, "a", "b"},
      {"two materials, container without sub-materials", 0, 0, true, "", ""},
      {"two materials, multi without sub-materials stays", 2, 0, true, "lonely", ""},
      {"two materials, one sub-material: no second", 4, 0, true, "s", ""},
      {"two materials, no material under the key", 9, 0, true, "", ""},
  };
  for (const auto& c : cases) {
    CPolyMesh mesh(c.material, c.sub, false, c.twoMaterials, false);
    CMaterial* material = nullptr;
    CMaterial* second = nullptr;
    ChooseMeshMaterials(materials, mesh, material, second);
    EXPECT_EQ(material ? material->GetName() : "", c.chosen) << c.what;
    EXPECT_EQ(second ? second->GetName() : "", c.second) << c.what;
  }
}

TEST(FacePack, PaletteSlotsInOrderOfFirstAppearanceThroughTheBoneTable)
{
  CLoadedModel loaded(tw::GeneratedPol(6));  // four weights a position over eight bones
  ASSERT_TRUE(loaded.ok);
  const CPolyMesh& mesh = *loaded.model->GetMeshes().front();
  ASSERT_EQ(mesh.bones.size(), 8u);

  CFacePack pack;
  // The corners are wrapped by pointer into mesh.faces, so the loaded model has to outlive the
  // pack; it is declared first and destroyed last.
  std::vector<CFace> faces(mesh.faces.size());
  for (size_t f = 0; f < faces.size(); ++f)
    for (int c = 0; c < 3; ++c) faces[f].corners[c] = engine3d::models::CWriteVertex(&mesh.faces[f].corners[c]);
  pack.SetFaces(std::move(faces));
  // Slots are given out in the order bones arrive: 7 gets slot 0 and 3 slot 1. The full list then
  // adds only new bones, so bone 0 lands in slot 2.
  pack.AddBones({7, 3});
  pack.AddBones(mesh.bones);  // 0 .. 7: 7 and 3 keep their slots
  // Has to come after the last AddBones and before BuildFaceMatrixIndices, which turns bones into
  // slots of this list.
  pack.BuildMatrixIndexList();
  EXPECT_EQ(pack.GetMatrixIndexList().indices, (std::vector<int32_t>{7, 3, 0, 1, 2, 4, 5, 6}));
  EXPECT_EQ(pack.GetMatrixIndexList().GetIndex(8), 0);  // out of range
  ASSERT_TRUE(pack.BuildFaceMatrixIndices(*loaded.model));
  // Each corner's slots follow the bones of its position.
  for (const CFace& face : pack.GetFaces())
    for (const auto& corner : face.corners) {
      const auto& bones = loaded.model->GetPositions()[size_t(corner.GetRecord()->position)].bones;
      ASSERT_EQ(corner.GetSlots().size(), bones.size());
      // Goes back from slot to bone: a corner tied to bone 0 holds slot 2, and indices[2] is 0
      // again.
      for (size_t i = 0; i < bones.size(); ++i)
        EXPECT_EQ(pack.GetMatrixIndexList().indices[size_t(corner.GetSlots()[i])], bones[i]);
    }

  // A mapped bone the table cannot hold fails the build.
  CFacePack wide;
  // No faces are set, so the failure below comes from the bones alone, and it shows only in
  // BuildFaceMatrixIndices.
  wide.AddBones({3, 1024});
  wide.BuildMatrixIndexList();
  EXPECT_FALSE(wide.BuildFaceMatrixIndices(*loaded.model));
}

using MeshListTest = CReportsTest;

TEST_F(MeshListTest, EmptyMeshesAreSkippedAndIndicesRunOn)
{
  tw::PolModel pol;
  pol.materials = {Material("m0"), Material("m1")};
  // Zero triangles give an object without vertices or faces, placed in the middle to show that it
  // leaves no gap in the indices.
  tw::PolObject empty = Triangles("empty", 0, 0);
  pol.objects = {Triangles("first", 0, 2), empty, Triangles("second", 1, 3)};
  CTextureLoader loader;
  CLoadedModel loaded(pol, &loader);
  ASSERT_TRUE(loaded.ok);
  engine3d::renderer::CSurfaceTextureManager manager;
  CMaterialList materials;
  ASSERT_TRUE(materials.Create(*loaded.model, &manager));
  CMeshList meshes;
  ASSERT_TRUE(meshes.Create(*loaded.model, materials, false, true));
  ASSERT_EQ(meshes.GetSize(), 2u);
  // The two triangles of "first" take 6 indices, so the meshes start at 0 and 6. With "second" in
  // front, its 9 indices would make the sum 9.
  EXPECT_EQ(meshes.Get(0).Pack().GetFirstIndex() + meshes.Get(1).Pack().GetFirstIndex(), 6);
  EXPECT_EQ(meshes.GetIndexCount(), 15);
  // The corners are all distinct, so none is shared: (2 + 3) * 3 = 15 vertices, as many as
  // indices.
  EXPECT_EQ(meshes.GetWriteVertices().GetCount(), 15u);
  EXPECT_TRUE(meshes.Get(0).HasBounds());
  // WriteIndices32 gets a bare pointer, so the buffer must already hold GetIndexCount entries.
  std::vector<uint32_t> indices(15);
  meshes.WriteIndices32(indices.data());
  std::vector<uint32_t> sorted = indices;
  std::sort(sorted.begin(), sorted.end());
  // Sorted, the indices have to be 0 to 14, which shows that each vertex is used exactly once
  // without fixing the order of the faces.
  for (uint32_t i = 0; i < 15; ++i) EXPECT_EQ(sorted[i], i);
  EXPECT_EQ(Messages(), "");
}

TEST_F(MeshListTest, AMeshWithoutMaterialFailsTheListNamingIt)
{
  tw::PolModel pol;
  pol.materials = {Material("m0")};
  tw::PolObject stray = Triangles("stray mesh", 0, 1);
  pol.objects = {Triangles("fine", 0, 1), stray};
  CTextureLoader loader;
  CLoadedModel loaded(pol, &loader);
  ASSERT_TRUE(loaded.ok);
  // The mesh's material key points nowhere.
  loaded.Mesh("stray mesh")->material = 5;
  engine3d::renderer::CSurfaceTextureManager manager;
  CMaterialList materials;
  ASSERT_TRUE(materials.Create(*loaded.model, &manager));
  CMeshList meshes;
  // One mesh without a material fails the whole list, even though "fine" has one; the report names
  // only the stray mesh.
  EXPECT_FALSE(meshes.Create(*loaded.model, materials, false, false));
  EXPECT_EQ(Messages(), "メッシュ【 stray mesh 】にマテリアルが存在しません\n");
}

}  // namespace
}  // namespace drawables_test
