#pragma once
// CSkeleton, the posed bones of one skinned model instance: the bones of its render
// model, their local poses and model-space transforms, bone physics (bones with the
// physics flag swing under gravity with damping and are pulled back by a chain solver
// within their angle limits) and sphere collision shapes on bones. The physics values and
// shapes live beside the model in a ".bone" file (little-endian):
//   "BON\0", u32 version 0, u32 bone count (the model's), per bone 40 bytes (u32 physics
//   flag, f32 minimum angles x y z, f32 maximum angles x y z, f32 damping, f32 mass, f32
//   collision velocity factor), u32 shape count, per shape u32 kind (0: an enabled
//   sphere), f32 centre x y z, f32 second point x y z, f32 radius, i32 bone, u32 n and n
//   i32 list entries.
// The instance owns it and runs it on the thread that updates the instance.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine3d/geometry/collision_shapes.h"
#include "engine3d/models/sqt.h"
#include "engine3d/skeleton/bone_list.h"
#include "foundation/math3d/math3d.h"

namespace engine3d::models {
class CPolyData;
}
namespace engine3d::data {
class CResourceManager;
}

namespace engine3d::skeleton {

class CSkeleton {
public:
  static constexpr float kGravity = 9.8f;
  static constexpr int kSolverPasses = 5;
  static constexpr float kSolverTolerance = 1e-5f;
  static constexpr size_t kBoneRecordSize = 40;
  static constexpr size_t kMinShapeRecordSize = 40;

  // Builds the bones of the model (null: fails; none: an empty skeleton), then reads the
  // model's ".bone" file through the manager (absent or empty: defaults). False for an
  // invalid or cyclic parent, or a bone file that does not read. A null manager reads no
  // file and leaves the skeleton unable to write one.
  bool Create(const models::CPolyData* model, data::CResourceManager* manager);
  // The bones alone, with the given parent indices and no file: the same checks.
  bool CreateBones(const std::vector<int32_t>& parents);
  void Clear();

  // False, changing nothing, when the count differs from the bones; otherwise every
  // local pose is replaced and the skeleton counts as posed. The first pose also becomes
  // the bones' previous positions, where the physics starts from.
  bool SetPose(const std::vector<models::CSQT>& pose);
  // One frame of `dt` seconds (> 0): bones without physics take their pose (when the
  // count matches), then the physics bones fall, swing and collide.
  void Update(float dt, const std::vector<models::CSQT>& pose);
  // Recomputes the model-space transforms and writes one matrix per bone.
  void GetBoneMatrices(std::vector<math3d::SMatrix>& out);
  // The origin of bone i's model-space transform as last computed; (0, 0, 0) out of range.
  math3d::S3D GetBonePosition(int i) const;
  // Moves physics bone i towards its previous position plus `displacement` by turning its
  // physics ancestors (up to 5 passes, each ancestor turned by the shortest arc, then held
  // within its angle limits). Nothing for a bone out of range or without physics.
  void MoveBone(int i, const math3d::S3D& displacement);

  // The ".bone" file of the current values, written whole into the development folder
  // (folders made). False when there is no file path or the write fails.
  bool WriteBoneFile() const;
  void WriteBoneFileBytes(std::vector<uint8_t>& out) const;
  bool ReadBoneFile(data::CResourceManager* manager);
  // Values go straight into the bones: a file that fails halfway leaves the bones read
  // before it changed. Shapes are replaced only when their count was read.
  bool ReadBoneFileBytes(std::span<const uint8_t> bytes);

  CBoneList& Bones() { return m_bones; }
  const CBoneList& Bones() const { return m_bones; }
  geometry::CBoneCollisionShapeList& Shapes() { return m_shapes; }
  const geometry::CBoneCollisionShapeList& Shapes() const { return m_shapes; }
  int GetBoneCount() const { return m_bones.GetCount(); }
  const std::string& GetPath() const { return m_path; }
  bool HasPhysics() const { return m_hasPhysics; }
  bool IsPoseSet() const { return m_poseSet; }
  // Set again after the physics flags were edited.
  void UpdatePhysicsFlag();

private:
  CBoneList m_bones;
  geometry::CBoneCollisionShapeList m_shapes;
  std::string m_path;    // the ".bone" resource name beside the model
  std::string m_folder;  // the development folder the file is written to
  bool m_hasPhysics = false;
  bool m_poseSet = false;
  std::vector<int> m_chain;  // the solver's bone and ancestors, kept to spare allocations
};

}  // namespace engine3d::skeleton
