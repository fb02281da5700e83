#pragma once
// The meshes of a render model: runs of triangles that share one material, one
// sub-material, one set of draw settings and at most 112 bones. A mesh's settings start
// from defaults and its name flags ("(alpha)", "(both)", "(env)", "(nolighting)",
// "(nomakeshadow)", the name "collision"); the model's mesh additional data sets them
// after that.
#include <cstdint>
#include <string>
#include <span>
#include <vector>

#include "engine3d/models/large_table.h"

namespace engine3d::models {

class CPolyMaterial;
class CPolyMaterialList;

// One corner of a face.
struct CPolyVertex {
  int32_t position = -1;      // into the model's position table
  int32_t renderVertex = -1;  // into the model's render vertex table
  uint32_t colour = 0;        // ARGB
  float uv[3][2] = {};        // the three UV sets; V of every set already moved by +1.0
  uint8_t extra = 0;
};

struct CPolyFace {
  CPolyVertex corners[3];
};

// One model position: where it is and which bones move it (positions in the bone list).
struct PolyPosition {
  float x = 0, y = 0, z = 0;
  std::vector<int32_t> bones;
  std::vector<float> weights;
};

class CPolyMesh {
public:
  CPolyMesh(int32_t material, int32_t subMaterial, bool secondUV, bool thirdUV, bool sprite);
  virtual ~CPolyMesh() = default;

  // Stores the name and applies its flags.
  void SetName(const std::string& name);
  void AddFace(const CPolyFace& face) { faces.push_back(face); }
  // Appends, ascending, the distinct bones of the positions of every corner.
  void Finish(std::span<const PolyPosition> positions);
  bool CanMerge(const CPolyMesh& other, size_t boneLimit) const;
  // Takes the other mesh's faces and bones; the caller deletes the other mesh.
  void Merge(const CPolyMesh& other);
  // Whether the first UV set may move into a combined texture (the model adds its own
  // material conditions).
  bool CanCombineTexture(const CPolyMaterialList& materials) const;
  void RemapUV(float scaleU, float offsetU, float scaleV, float offsetV);
  // Drops the two-sided copies and puts every setting back to its default and name flags.
  void ResetSettings(const CPolyMaterial* material);
  // 1 when any corner's first-set U or V lies outside the open interval 0..1.
  bool WrapsUV() const;
  // The number of distinct bones the corners carry: the first four of each corner's
  // position.
  int CountUsedBones(std::span<const PolyPosition> positions) const;

  std::string name;
  int32_t material;
  int32_t subMaterial;
  bool secondUV;
  bool thirdUV;  // also the two-material flag of the drawables
  bool sprite;
  bool skyDome = false;
  LargeTable<CPolyFace> faces;
  std::vector<int32_t> bones;  // ascending
  bool shadowDrawing = true;
  bool castsShadows = true;
  bool depthWrite = true;
  float parallaxScale = 0.1f;
  float reliefScale = 0.1f;
  float uvScroll[2] = {0, 0};
  float specularColour[4] = {1, 1, 1, 0};
  float specularStrength = 0;
  bool heightCollision = false;
  bool collision = false;
  int32_t blendMode = 0;  // 0 normal, 1 additive
  bool lighting = true;
  bool alphaBlending = false;
  bool environmentMapping = false;
  bool twoSided = false;
  bool mergeAllowed = true;
  int32_t mergeCount = 0;

private:
  void ApplyNameFlags();
};

}  // namespace engine3d::models
