#pragma once
// CPOLData reads a whole POL model image (versions 0 to 5) from memory: the material
// tree with its texture names, the objects (triangle meshes with per-vertex bone weights,
// UV table, colours and per-corner normals) and the bones. Its one client is the render
// model, which converts the result and then throws the reader away.
//
// Every read goes through the bounds-checked byte reader; every count is compared with
// the bytes left before anything is sized. A load that fails leaves the reader in an
// unspecified state; only the message of a vertex without weights is reported (through
// the reporter given to Load), every other failure is silent.
//
// Faces are not copied out of the image: the load checks every face record and orders
// them, and each face is read from its record when asked for. The image must therefore
// outlive the reader.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine3d/models/sqt.h"

namespace engine3d::models {

// Receives the one message a failed load shows (code page 932 text).
using ErrorReporter = std::function<void(const std::string& message)>;

// Texture kinds the render model acts on; other values are kept without effect.
enum TextureKind : int32_t {
  kTextureColour = 1,
  kTextureColourAlpha = 6,
  kTextureLightMap = 7,
  kTextureNormalMap = 8,
  kTextureNormalAlpha = 11,
};

struct CPOLTexture {
  std::string name;
  int32_t kind = 0;
  float scaleU = 1.0f;
  float scaleV = 1.0f;
};

struct CPOLMaterial {
  std::string name;
  bool multiMaterial = false;
  std::vector<CPOLTexture> textures;
  std::vector<std::unique_ptr<CPOLMaterial>> children;
};

struct CPOLWeight {
  int32_t boneId = 0;
  int32_t bonePosition = -1;  // index in the bone list, -1 when no bone has the id
  float weight = 0.0f;
};

// A vertex's weights, at most four (the load keeps the four largest), held in place.
class CPOLWeights {
public:
  static constexpr size_t kMax = 4;

  size_t size() const { return m_count; }
  bool empty() const { return m_count == 0; }
  const CPOLWeight& operator[](size_t i) const { return m_items[i]; }
  CPOLWeight* begin() { return m_items; }
  CPOLWeight* end() { return m_items + m_count; }
  const CPOLWeight* begin() const { return m_items; }
  const CPOLWeight* end() const { return m_items + m_count; }
  // Keeps the first min(kMax, weights.size()) of `weights`.
  void Assign(std::span<const CPOLWeight> weights);

private:
  CPOLWeight m_items[kMax];
  uint32_t m_count = 0;
};

struct CPOLVertex {
  float x = 0, y = 0, z = 0;  // scaled
  CPOLWeights weights;
};

struct CPOLFace {
  int32_t vertices[3] = {};
  int32_t uv[3][3] = {};  // [set][corner], absolute positions in the object's UV table
  uint32_t colours[3] = {};
  uint8_t extra[3] = {};
  math3d::S3D normals[3];
  int32_t subMaterial = 0;
  float sortKey = 0;  // the smallest y of the three corner positions
};

// The faces of one object by ascending sort key, equal keys in file order. Each is read
// from its record in the image when asked for; the load has already checked every
// record, so a read fails only for a face number out of range.
class CPOLFaces {
public:
  // Which fields the records hold besides vertex indices, set A UV indices, colour
  // indices, normals and the sub-material.
  struct Layout {
    bool uvB = false;  // UV set B indices
    bool uvC = false;  // UV set C indices
    bool alphas = false;
    bool extras = false;
    size_t RecordSize() const;
  };

  size_t size() const { return m_order.size(); }
  bool empty() const { return m_order.empty(); }
  // Face i in key order; false, `face` unspecified, when i >= size().
  bool Read(size_t i, CPOLFace& face) const;
  // Starts bringing face i's record into the cache, for a Read soon after (nothing when
  // i >= size()).
  void Prefetch(size_t i) const;
  // The number of faces of each sub-material index (counted over the records in file order).
  std::map<int32_t, size_t> CountSubMaterials() const;

private:
  friend class CPOLFaceTable;

  // The sub-material index of the record'th record in file order (below size()).
  int32_t RecordSubMaterial(size_t record) const;

  Layout m_layout;
  size_t m_recordSize = 0;
  std::span<const uint8_t> m_records;               // every record, in file order
  size_t m_offset = 0;                              // of the first record, in the image
  std::vector<std::pair<float, uint32_t>> m_order;  // sort key and record number
  std::vector<uint32_t> m_colours;                  // ARGB, empty when the object has none
  std::span<const uint8_t> m_alphas, m_extras;
};

struct CPOLObject {
  std::string name;
  int32_t material = 0;
  std::vector<CPOLVertex> vertices;
  std::vector<float> uvs;  // u, v pairs: set A, then B, then C
  CPOLFaces faces;
  bool secondUV = false;  // B > 0
  bool thirdUV = false;   // C > 0 and D > 0
};

struct CPOLBone {
  std::string name;
  uint32_t id = 0;
  uint32_t parentId = 0;
  CSQT pose;
  int32_t parent = -1;  // the first bone whose id is parentId, -1 when none
};

class CPOLData {
public:
  static constexpr float kScale = 0.0254f;
  static constexpr uint32_t kLastVersion = 5;
  // Material records may nest this deep (top level 1); deeper trees are refused.
  static constexpr int kMaxMaterialDepth = 32;

  // True on success; called once on a new reader. The bytes are borrowed for the reader's
  // lifetime (its faces are read from them), so a temporary buffer is refused.
  bool Load(std::span<const uint8_t> bytes, const ErrorReporter& report = {});
  bool Load(std::vector<uint8_t>&& bytes, const ErrorReporter& report = {}) = delete;

  int32_t GetVersion() const { return m_version; }
  float GetMaxSquaredDistance() const { return m_maxSquaredDistance; }
  const std::vector<std::unique_ptr<CPOLMaterial>>& GetMaterials() const { return m_materials; }
  const std::vector<CPOLObject>& GetObjects() const { return m_objects; }
  const std::vector<CPOLBone>& GetBones() const { return m_bones; }

  int GetObjectCount() const { return static_cast<int>(m_objects.size()); }
  int GetBoneCount() const { return static_cast<int>(m_bones.size()); }
  // Null (empty) for indices out of range.
  const CPOLVertex* GetVertex(int object, int vertex) const;
  std::optional<CPOLFace> GetFace(int object, int face) const;
  const CPOLBone* GetBone(int bone) const;

private:
  int32_t m_version = -1;
  float m_maxSquaredDistance = 0;
  std::vector<std::unique_ptr<CPOLMaterial>> m_materials;
  std::vector<CPOLObject> m_objects;
  std::vector<CPOLBone> m_bones;
};

}  // namespace engine3d::models
