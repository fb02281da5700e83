/*
 * Collects triangles that are drawn together, lists the bones they need, and decides whether two
 * meshes can become one. Faces have to be added before Finish, which reads the bone list from
 * their corners; CanMerge relies on that list being ascending, and Merge keeps it so. Corners hold
 * indices into tables of the model, so the methods that need positions take them as an argument.
 * CanCombineTexture and RemapUV deal with moving the first UV set into a larger texture.
 */
#include "engine3d/models/poly_mesh.h"

#include <algorithm>
#include <set>

#include "engine3d/models/poly_material.h"

namespace engine3d::models {

CPolyMesh::CPolyMesh(int32_t material, int32_t subMaterial, bool secondUV, bool thirdUV, bool sprite)
    : material(material), subMaterial(subMaterial), secondUV(secondUV), thirdUV(thirdUV), sprite(sprite)
{
}

void CPolyMesh::SetName(const std::string& text)
{
  name = text;
  // The whole name must match here, while the flags below may appear anywhere in it.
  // ApplyNameFlags leaves this value alone, so ResetSettings does not change it either.
  collision = name == "collision";
  ApplyNameFlags();
}

void CPolyMesh::ApplyNameFlags()
{
  // Each flag is assigned whether or not it is found, so a repeated call also clears values set
  // since the last one.
  const auto has = [&](const char* flag) { return name.find(flag) != std::string::npos; };
  lighting = !has("(nolighting)");
  castsShadows = !has("(nomakeshadow)");
  alphaBlending = has("(alpha)");
  environmentMapping = has("(env)");
  twoSided = has("(both)");
}

void CPolyMesh::Finish(std::span<const PolyPosition> positions)
{
  // Flags by bone index: the positions' bones are few and small, the corners many.
  std::vector<uint8_t> used;
  for (const auto& f : faces)
    for (const auto& c : f.corners) {
      if (c.position < 0 || size_t(c.position) >= positions.size()) continue;
      for (int32_t b : positions[size_t(c.position)].bones) {
        if (b < 0) continue;
        // The table grows on demand: bone 7 in an empty table makes it 8 entries long.
        if (size_t(b) >= used.size()) used.resize(size_t(b) + 1, 0);
        used[size_t(b)] = 1;
      }
    }
  // Walking the table by index yields ascending order without a sort. The list is appended to, not
  // cleared, so it must be empty beforehand to end up ascending and distinct.
  for (size_t b = 0; b < used.size(); ++b)
    if (used[b]) bones.push_back(int32_t(b));
}

bool CPolyMesh::CanMerge(const CPolyMesh& o, size_t boneLimit) const
{
  // The merged mesh keeps only one set of settings, so any difference refuses the merge; floats
  // are compared exactly.
  if (!mergeAllowed || !o.mergeAllowed || material != o.material || subMaterial != o.subMaterial ||
      secondUV != o.secondUV || thirdUV != o.thirdUV || sprite != o.sprite || skyDome != o.skyDome)
    return false;
  if (shadowDrawing != o.shadowDrawing || depthWrite != o.depthWrite || parallaxScale != o.parallaxScale ||
      reliefScale != o.reliefScale || uvScroll[0] != o.uvScroll[0] || uvScroll[1] != o.uvScroll[1] ||
      specularStrength != o.specularStrength || heightCollision != o.heightCollision || collision != o.collision ||
      blendMode != o.blendMode || lighting != o.lighting || castsShadows != o.castsShadows ||
      alphaBlending != o.alphaBlending || environmentMapping != o.environmentMapping || twoSided != o.twoSided)
    return false;
  for (int i = 0; i < 4; ++i)
    if (specularColour[i] != o.specularColour[i]) return false;
  // Both lists are ascending: count the union without building it.
  size_t i = 0, j = 0, distinct = 0;
  // For {1, 3} and {3, 5} the steps count 1, then 3 once with both sides advancing, then 5: three
  // distinct bones, refused by a limit of 2.
  while (i < bones.size() || j < o.bones.size()) {
    if (j == o.bones.size() || (i < bones.size() && bones[i] < o.bones[j]))
      ++i;
    else if (i == bones.size() || o.bones[j] < bones[i])
      ++j;
    else
      ++i, ++j;
    if (++distinct > boneLimit) return false;
  }
  return true;
}

void CPolyMesh::Merge(const CPolyMesh& other)
{
  // Corner indices refer to the model's tables, not to the mesh, so the faces can be copied
  // without renumbering.
  faces.insert(faces.end(), other.faces.begin(), other.faces.end());
  for (int32_t b : other.bones)
    if (std::find(bones.begin(), bones.end(), b) == bones.end()) bones.push_back(b);
  // The appended bones break the ascending order that the next CanMerge needs.
  std::sort(bones.begin(), bones.end());
  ++mergeCount;
}

bool CPolyMesh::CanCombineTexture(const CPolyMaterialList& materials) const
{
  if (uvScroll[0] != 0 || uvScroll[1] != 0) return false;
  const CPolyMaterial* m = materials.Find(material, subMaterial);
  // A material with several colour textures is refused; one with none passes this test.
  if (!m || m->GetColourTextures().size() > 1) return false;
  // The bounds are strict, so a single corner at exactly 0 or 1 refuses the mesh. Written as a
  // negated range, the test also refuses NaN.
  for (const auto& f : faces)
    for (const auto& c : f.corners)
      if (!(c.uv[0][0] > 0 && c.uv[0][0] < 1 && c.uv[0][1] > 0 && c.uv[0][1] < 1)) return false;
  return !environmentMapping;
}

void CPolyMesh::RemapUV(float scaleU, float offsetU, float scaleV, float offsetV)
{
  for (auto& f : faces)
    for (auto& c : f.corners) {
      // With scale 0.25 and offset 0.5, a U of 0.5 becomes 0.625. The second and third UV sets
      // stay as they are.
      c.uv[0][0] = c.uv[0][0] * scaleU + offsetU;
      c.uv[0][1] = c.uv[0][1] * scaleV + offsetV;
    }
}

void CPolyMesh::ResetSettings(const CPolyMaterial* m)
{
  // Keeps the first half of the faces, 12 becoming 6. This must come before ApplyNameFlags, which
  // overwrites the twoSided value that tells whether copies exist.
  if (twoSided) faces.resize(faces.size() - (faces.size() + 1) / 2);
  sprite = m && m->IsSprite();
  skyDome = false;
  shadowDrawing = true;
  depthWrite = true;
  parallaxScale = reliefScale = 0.1f;
  uvScroll[0] = uvScroll[1] = 0;
  specularColour[0] = specularColour[1] = specularColour[2] = 1;
  specularColour[3] = 0;
  specularStrength = 0;
  heightCollision = false;
  blendMode = 0;
  mergeAllowed = true;
  ApplyNameFlags();
}

bool CPolyMesh::WrapsUV() const
{
  for (const auto& f : faces)
    for (const auto& c : f.corners)
      if (!(c.uv[0][0] > 0 && c.uv[0][0] < 1 && c.uv[0][1] > 0 && c.uv[0][1] < 1)) return true;
  return false;
}

int CPolyMesh::CountUsedBones(std::span<const PolyPosition> positions) const
{
  std::set<int32_t> used;
  for (const auto& f : faces)
    for (const auto& c : f.corners) {
      if (c.position < 0 || size_t(c.position) >= positions.size()) continue;
      // Only the first four bones of a position count here, whereas Finish takes all of them, so
      // the result can be smaller than the mesh's bone list.
      const auto& bones = positions[size_t(c.position)].bones;
      for (size_t b = 0; b < 4 && b < bones.size(); ++b)
        if (bones[b] >= 0) used.insert(bones[b]);
    }
  return int(used.size());
}

}  // namespace engine3d::models
