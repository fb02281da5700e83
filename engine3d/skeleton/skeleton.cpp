/*
 * Keeps the bones of one model instance: it creates them from the model's parent links, takes
 * poses, gives out matrices, and reads and writes the ".bone" file with physics limits and
 * collision shapes. SetPose stores local poses, and the transforms follow when UpdateTransforms
 * runs, which GetBoneMatrices does on each call. GetBonePosition reads the stored transforms as
 * they are, so it shows the state of the last update.
 */
#include "engine3d/skeleton/skeleton.h"

#include <algorithm>

#include "engine3d/data/resource_manager.h"
#include "engine3d/models/poly_data.h"
#include "foundation/fileimage/byte_reader.h"
#include "foundation/fileimage/maker.h"
#include "foundation/filesystem/file_functions.h"

namespace engine3d::skeleton {
namespace {

// The path with its extension (after the last separator) replaced by ".bone".
std::string BoneFilePath(const std::string& polPath)
{
  const size_t separator = polPath.find_last_of("\\/");
  const size_t dot = polPath.rfind('.');
  // A dot counts only after the last separator: "a/b.pol" becomes "a/b.bone", while "a.v2/b" has
  // no extension and becomes "a.v2/b.bone".
  const bool hasExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
  return (hasExtension ? polPath.substr(0, dot) : polPath) + ".bone";
}

bool ReadPoint(fileimage::CByteReader& in, math3d::S3D& out, const char* field)
{
  return in.F32(out.x, field) && in.F32(out.y, field) && in.F32(out.z, field);
}

void WritePoint(fileimage::CFileImageMaker& out, const math3d::S3D& p)
{
  out.WriteFloat(p.x);
  out.WriteFloat(p.y);
  out.WriteFloat(p.z);
}

}  // namespace

void CSkeleton::Clear()
{
  m_path.clear();
  m_folder.clear();
  m_shapes.Clear();
  m_hasPhysics = false;
  m_poseSet = false;
  m_bones.Clear();
}

bool CSkeleton::CreateBones(const std::vector<int32_t>& parents)
{
  Clear();
  if (!m_bones.Create(parents)) return false;
  // Must come before the loop, because GetBonePosition reads the stored transforms.
  m_bones.UpdateTransforms();
  for (CBone& bone : m_bones.Bones()) bone.previousPosition = GetBonePosition(bone.index);
  return true;
}

bool CSkeleton::Create(const models::CPolyData* model, data::CResourceManager* manager)
{
  Clear();
  if (!model) return false;
  std::vector<int32_t> parents;
  parents.reserve(model->GetBones().size());
  for (const models::PolyBone& bone : model->GetBones()) parents.push_back(bone.parent);
  if (!CreateBones(parents)) return false;
  // Path and folder are set after CreateBones, which begins with Clear and would empty them again.
  m_path = BoneFilePath(model->GetPolPath());
  if (manager) m_folder = manager->GetDevelopmentFolder();
  if (!ReadBoneFile(manager)) return false;
  // Runs after the file is read, since the file can change each bone's physics setting.
  UpdatePhysicsFlag();
  return true;
}

void CSkeleton::UpdatePhysicsFlag()
{
  m_hasPhysics = std::any_of(m_bones.Bones().begin(), m_bones.Bones().end(), [](const CBone& b) { return b.physics; });
}

bool CSkeleton::SetPose(const std::vector<models::CSQT>& pose)
{
  // A pose of the wrong size is refused before any bone is touched.
  if (pose.size() != m_bones.Bones().size()) return false;
  for (size_t i = 0; i < pose.size(); ++i) m_bones[i].local = pose[i];
  if (!m_poseSet) {
    // The bones stood at the origin until now: the physics starts from the first pose.
    m_bones.UpdateTransforms();
    for (CBone& bone : m_bones.Bones()) bone.previousPosition = GetBonePosition(bone.index);
  }
  // Later poses skip the block above, so previousPosition is not reset and carries on from earlier
  // motion.
  m_poseSet = true;
  return true;
}

void CSkeleton::GetBoneMatrices(std::vector<math3d::SMatrix>& out)
{
  out.resize(m_bones.Bones().size());
  // SetPose changes only local values after the first pose, so the transforms are brought up to
  // date here.
  m_bones.UpdateTransforms();
  const auto& transforms = m_bones.GetTransforms();
  for (size_t i = 0; i < out.size(); ++i) transforms[i].ToMatrix(out[i]);
}

math3d::S3D CSkeleton::GetBonePosition(int i) const
{
  if (i < 0 || i >= m_bones.GetCount()) return {};
  math3d::SMatrix m;
  m_bones.GetTransforms()[size_t(i)].ToMatrix(m);
  const float w = m.m[3][3];
  // Divides only when w needs it: a row of (2, 4, 6) with w = 2 gives (1, 2, 3), and w = 0 skips
  // the division.
  if (w == 0.0f || w == 1.0f) return {m.m[3][0], m.m[3][1], m.m[3][2]};
  return {m.m[3][0] / w, m.m[3][1] / w, m.m[3][2] / w};
}

bool CSkeleton::ReadBoneFile(data::CResourceManager* manager)
{
  // Having nowhere to read from is a success, as is an empty file below: the bones keep the values
  // they were created with.
  if (!manager || m_path.empty()) return true;
  data::CResourceData file;
  if (!manager->LoadData(m_path, file)) return false;
  if (file.Bytes().empty()) return true;
  return ReadBoneFileBytes(file.Bytes());
}

bool CSkeleton::ReadBoneFileBytes(std::span<const uint8_t> bytes)
{
  fileimage::CByteReader in(bytes, "BON");
  std::string magic;
  uint32_t version, count;
  // Records carry no bone names and are matched by position, so the count must equal that of the
  // skeleton.
  if (!in.CString(magic, "signature") || magic != "BON" || !in.U32(version, "version") || version != 0 ||
      !in.U32(count, "bone count") || count != uint32_t(m_bones.GetCount()))
    return false;
  for (CBone& bone : m_bones.Bones()) {
    uint32_t physics;
    // Reads into a copy, so a record that ends early leaves its bone unchanged; bones before it
    // keep their new values.
    CBone read = bone;
    if (!in.U32(physics, "physics") || !ReadPoint(in, read.minAngle, "minimum angle") ||
        !ReadPoint(in, read.maxAngle, "maximum angle") || !in.F32(read.damping, "damping") ||
        !in.F32(read.mass, "mass") || !in.F32(read.collisionFactor, "collision factor"))
      return false;
    read.physics = physics != 0;
    bone = read;
  }
  uint32_t shapeCount;
  if (!in.U32(shapeCount, "shape count") || !in.CheckCount(shapeCount, kMinShapeRecordSize, "shape count"))
    return false;
  // The old shapes go only once all bone records and the shape count have been accepted.
  m_shapes.Clear();
  for (uint32_t s = 0; s < shapeCount; ++s) {
    geometry::CBoneCollisionShape shape;
    uint32_t kind, n;
    if (!in.U32(kind, "shape kind") || !ReadPoint(in, shape.shape.p1, "centre") ||
        !ReadPoint(in, shape.shape.p2, "second point") || !in.F32(shape.shape.radius, "radius") ||
        !in.I32(shape.bone, "shape bone") || !in.U32(n, "list count") || !in.CheckCount(n, 4, "list count"))
      return false;
    shape.shape.type = int(kind);
    shape.indices.resize(n);
    for (int& entry : shape.indices)
      if (!in.I32(entry, "list entry")) return false;
    // Kept ascending, each entry once.
    std::sort(shape.indices.begin(), shape.indices.end());
    // Removes neighbouring duplicates, which is why the sort comes first: 5, 2, 5 becomes 2, 5, 5
    // and then 2, 5.
    shape.indices.erase(std::unique(shape.indices.begin(), shape.indices.end()), shape.indices.end());
    m_shapes.Add(shape);
  }
  return true;
}

void CSkeleton::WriteBoneFileBytes(std::vector<uint8_t>& out) const
{
  fileimage::CFileImageMaker file;
  // Field order and widths must match ReadBoneFileBytes, which also accepts no version but 0.
  file.WriteString("BON");
  file.WriteUInt(0);
  file.WriteUInt(uint32_t(m_bones.GetCount()));
  for (const CBone& bone : m_bones.Bones()) {
    file.WriteUInt(bone.physics ? 1 : 0);
    WritePoint(file, bone.minAngle);
    WritePoint(file, bone.maxAngle);
    file.WriteFloat(bone.damping);
    file.WriteFloat(bone.mass);
    file.WriteFloat(bone.collisionFactor);
  }
  file.WriteUInt(uint32_t(m_shapes.shapes.size()));
  for (const geometry::CBoneCollisionShape& shape : m_shapes.shapes) {
    file.WriteUInt(uint32_t(shape.shape.type));
    WritePoint(file, shape.shape.p1);
    WritePoint(file, shape.shape.p2);
    file.WriteFloat(shape.shape.radius);
    file.WriteInt(shape.bone);
    file.WriteUInt(uint32_t(shape.indices.size()));
    for (const int entry : shape.indices) file.WriteInt(entry);
  }
  out = file.GetBytes();
}

bool CSkeleton::WriteBoneFile() const
{
  // The folder is empty when the skeleton was created without a manager, so nothing is written
  // then.
  if (m_path.empty() || m_folder.empty()) return false;
  std::string path;
  if (!filesystem::MakePathInside(m_folder, m_path, path)) return false;
  std::vector<uint8_t> bytes;
  WriteBoneFileBytes(bytes);
  return filesystem::WriteWholeFile(path, bytes);
}

}  // namespace engine3d::skeleton
