// Mesh settings from names, the merge test and merge, the combined-texture test and resets.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine3d/models/poly_material.h"
#include "engine3d/models/poly_mesh.h"

namespace {

using namespace engine3d::models;

// Exercises CPolyMesh through its public fields and methods, with no model file behind it. A mesh
// name sets flags, two meshes are tried against each other before a merge, and one mesh goes
// through the combined-texture test, a UV remap and two resets. Refusals are provoked by one
// changed field, mostly put back before the next check, so state carries on down each test and the
// order of lines matters.
TEST(PolyMesh, NameFlags)
{
  // The bare word must be the whole name and in lower case, while the bracketed words work
  // anywhere in the name but also only in lower case.
  struct Case {
    const char* name;
    bool collision, lighting, castsShadows, alpha, env, twoSided;
  } cases[] = {
      {"collision", true, true, true, false, false, false},
      {"collision_a", false, true, true, false, false, false},
      {"Collision", false, true, true, false, false, false},
      {"skirt(alpha)(both)", false, true, true, true, false, true},
      {"x(nolighting)y", false, false, true, false, false, false},
      {"(nomakeshadow)(env)", false, true, false, false, true, false},
      {"(Alpha)(BOTH)", false, true, true, false, false, false},
  };
  for (const auto& c : cases) {
    CPolyMesh m(0, 0, false, false, false);
    m.SetName(c.name);
    EXPECT_EQ(m.collision, c.collision) << c.name;
    EXPECT_EQ(m.lighting, c.lighting) << c.name;
    EXPECT_EQ(m.castsShadows, c.castsShadows) << c.name;
    EXPECT_EQ(m.alphaBlending, c.alpha) << c.name;
    EXPECT_EQ(m.environmentMapping, c.env) << c.name;
    EXPECT_EQ(m.twoSided, c.twoSided) << c.name;
  }
}

TEST(PolyMesh, MergeTestAndMerge)
{
  CPolyMesh a(1, 0, true, false, false), b(1, 0, true, false, false);
  a.bones = {2, 5};
  b.bones = {1, 5};
  EXPECT_TRUE(a.CanMerge(b, 112));
  // The bones {2, 5} and {1, 5} share 5, so the union has three entries and exceeds a limit of 2.
  EXPECT_FALSE(a.CanMerge(b, 2));  // three bones together
  b.specularStrength = 0.5f;
  EXPECT_FALSE(a.CanMerge(b, 112));
  b.specularStrength = 0;
  b.specularColour[3] = 1;
  EXPECT_FALSE(a.CanMerge(b, 112));
  b.specularColour[3] = 0;
  b.mergeAllowed = false;
  EXPECT_FALSE(a.CanMerge(b, 112));
  b.mergeAllowed = true;
  b.secondUV = false;
  EXPECT_FALSE(a.CanMerge(b, 112));
  b.secondUV = true;
  b.faces.resize(3);
  a.Merge(b);
  EXPECT_EQ(a.bones, (std::vector<int32_t>{1, 2, 5}));
  EXPECT_EQ(a.mergeCount, 1);
  EXPECT_EQ(a.faces.size(), 3u);
}

TEST(PolyMesh, CombinedTextureTestAndReset)
{
  CPolyMaterialList materials;
  materials.Set(0, std::make_unique<CPolyMaterial>("m(sprite)", false, std::vector<CPolyTexture>{}));
  CPolyMesh m(0, 0, false, false, false);
  m.SetName("cloth(both)");
  CPolyFace f;
  for (auto& c : f.corners) c.uv[0][0] = c.uv[0][1] = 0.5f;
  m.faces.assign(10, f);
  EXPECT_TRUE(m.CanCombineTexture(materials));
  // One corner out of ten faces is enough to refuse.
  m.faces[3].corners[1].uv[0][1] = 1.0f;
  EXPECT_FALSE(m.CanCombineTexture(materials));
  m.faces[3].corners[1].uv[0][1] = 0.5f;
  m.uvScroll[0] = 0.1f;
  EXPECT_FALSE(m.CanCombineTexture(materials));
  m.uvScroll[0] = 0;
  m.environmentMapping = true;
  EXPECT_FALSE(m.CanCombineTexture(materials));
  // Scale then offset for each axis: u = 0.5 * 0.5 + 0.25 = 0.5 and v = 0.5 * 2 + 0 = 1.0.
  m.RemapUV(0.5f, 0.25f, 2, 0);
  EXPECT_EQ(m.faces[0].corners[0].uv[0][0], 0.5f);
  EXPECT_EQ(m.faces[0].corners[0].uv[0][1], 1.0f);

  m.parallaxScale = 3;
  m.blendMode = 1;
  m.ResetSettings(materials.Find(0, 0));
  // The name asks for two sides, so the reset takes the second half of the ten faces as copies and
  // drops it.
  EXPECT_EQ(m.faces.size(), 5u);
  EXPECT_TRUE(m.sprite);
  EXPECT_FALSE(m.environmentMapping);
  EXPECT_EQ(m.parallaxScale, 0.1f);
  EXPECT_EQ(m.blendMode, 0);
  EXPECT_TRUE(m.twoSided);
  m.faces.resize(10);  // the copies again
  m.ResetSettings(nullptr);
  EXPECT_EQ(m.faces.size(), 5u);
  EXPECT_FALSE(m.sprite);
}

}  // namespace
