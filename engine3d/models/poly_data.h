#pragma once
// CPolyData, the render model of one POL model, shared by every instance that shows it:
// materials, bones, the position table with bone weights, the render vertex table
// (distinct position, normal, object and group), the meshes ready for the drawables, the
// tangents (when a material has a normal map) and the radius. Built once by Load, then
// read-only for its users; counted under its own lock, its cache told when only the cache
// holds it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine3d/data/model_loaders.h"
#include "engine3d/models/pol_data.h"
#include "engine3d/models/poly_material.h"
#include "engine3d/models/poly_mesh.h"

class IEXTreeReader;

namespace engine3d::models {

// Packs the single textures of several meshes into combined textures of 1024 × 1024:
// the combined-surface list of the texture side, one per load.
class ITextureCombiner {
public:
  // Places the texture's source surface in the first combined texture with room, else in
  // a new one; true when placed.
  virtual bool Add(const IModelTexture& texture) = 0;
  // True when the texture's source surface is already placed.
  virtual bool Contains(const IModelTexture& texture) const = 0;
  // Drops combined textures holding fewer than two surfaces and finishes the others.
  virtual void Build() = 0;
  virtual int GetCount() const = 0;
  virtual int GetSurfaceCount(int combined) const = 0;
  // The place of the texture's surface in combined texture k (each axis divided by that
  // texture's size); false when it is not there.
  virtual bool GetUVRect(int combined, const IModelTexture& texture, float& scaleU, float& offsetU, float& scaleV,
                         float& offsetV) const = 0;
  // The combined picture as a texture of that name; null when it cannot be made.
  virtual ModelTextureRef CreateTexture(int combined, const std::string& name) = 0;

protected:
  ~ITextureCombiner() = default;
};

// What a load uses beyond the bytes. Every member may be left empty: no textures are
// loaded, none combined, and messages go to the 3D error reporter.
struct ModelServices {
  IModelTextureLoader* textures = nullptr;
  ITextureCombiner* combiner = nullptr;
  ErrorReporter report;
};

struct PolyBone {
  std::string name;
  int32_t parent = -1;  // -1: a root
  CSQT pose;
};

// One distinct (normal, position, object, group) combination.
struct RenderVertex {
  float nx = 0, ny = 0, nz = 0;
  int32_t position = -1;
  int32_t object = -1;
  int32_t group = 0;
};

class CPolyData : public data::CModelData {
public:
  static constexpr size_t kBoneLimit = 112;
  static constexpr int kFirstCombinedMaterial = 1000;
  static constexpr int kCombinedSize = 1024;
  // Bone indices the face packs can map (their lookup table has 1024 entries).
  static constexpr int kBoneIndexCount = 1024;

  explicit CPolyData(std::string name) : m_name(std::move(name)) {}

  // Builds everything from the POL bytes and the model's definition node (null: none).
  // False after any failure; the caller then releases the model.
  bool Load(std::span<const uint8_t> bytes, IEXTreeReader* definitions, const std::string& polPath,
            const ModelServices& services, bool merge);
  // Puts every mesh setting back to its defaults and name flags and applies the new
  // node's mesh additional data.
  void ReapplyMeshExtraData(IEXTreeReader* definitions);

  bool GetBoundingBox(math3d::S3D& min, math3d::S3D& max) const;
  // Any mesh named exactly "collision".
  bool HasFlaggedMesh() const;
  // Any mesh whose faces go into the ground-height grid (built by the caller).
  bool HasHeightCollisionMesh() const;
  bool GetBoneName(int bone, std::string& name) const;
  bool GetBoneValue(int bone, int& parent) const;
  int FindRootBone() const;
  std::string DumpInfo() const;

  const std::string& GetName() const { return m_name; }
  const std::string& GetPolPath() const { return m_polPath; }
  const std::vector<std::unique_ptr<CPolyMesh>>& GetMeshes() const { return m_meshes; }
  const LargeTable<PolyPosition>& GetPositions() const { return m_positions; }
  const LargeTable<RenderVertex>& GetRenderVertices() const { return m_renderVertices; }
  const std::vector<math3d::S3D>& GetTangents() const { return m_tangents; }
  const std::vector<PolyBone>& GetBones() const { return m_bones; }
  const CPolyMaterialList& GetMaterials() const { return m_materials; }
  float GetRadius() const { return m_radius; }
  int GetFaceCount() const { return m_faceCount; }

private:
  class RenderVertexIndex;

  bool BuildMeshes(const CPOLData& pol, RenderVertexIndex& index, const ErrorReporter& report);
  void BuildTangents();
  void ApplyMeshExtraData(IEXTreeReader* definitions);
  void AddTwoSidedFaces(RenderVertexIndex& index);
  void CountFaces();
  bool CombineTextures(const ModelServices& services);
  void SortMeshes();
  void MergeMeshes();

  std::string m_name;
  std::string m_polPath;
  CPolyMaterialList m_materials;
  std::vector<PolyBone> m_bones;
  std::vector<std::unique_ptr<CPolyMesh>> m_meshes;
  LargeTable<PolyPosition> m_positions;
  LargeTable<RenderVertex> m_renderVertices;
  std::vector<math3d::S3D> m_tangents;
  float m_radius = 0;
  int m_faceCount = 0;
};

}  // namespace engine3d::models
