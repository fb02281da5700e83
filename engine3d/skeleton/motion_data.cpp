/*
 * Builds the shared motion resource from a parsed MOT file and samples it. Load moves the bones
 * out of a temporary CMOTData, turns parent numbers into indices with an order that puts parents
 * first, and then reads the colour tracks. Sampling turns a float frame into two key indices and a
 * fraction, which apply to all bones alike.
 */
#include "engine3d/skeleton/motion_data.h"

#include <unordered_map>

#include "engine3d/skeleton/bone_order.h"
#include "engine3d/skeleton/mot_data.h"

namespace engine3d::skeleton {
namespace {

// The pose of one bone at a sample; a bone without frames stands in its identity.
models::CSQT SampleBone(const std::vector<models::CSQT>& frames, const FrameSample& s)
{
  if (frames.empty()) return {};
  // Equal indices mean a clamped or single frame, so the stored pose is returned without
  // interpolation.
  if (s.i0 == s.i1) return frames[size_t(s.i0)];
  return frames[size_t(s.i0)].Interpolate(frames[size_t(s.i1)], s.u);
}

}  // namespace

FrameSample SampleFrame(float t, int32_t frameCount)
{
  FrameSample s;
  // Written as a negated comparison so that a NaN, which compares false, also takes the first
  // frame.
  if (frameCount <= 0 || !(t > 0.0f)) return s;
  const int32_t last = frameCount - 1;
  // Truncation of t, clamped before converting so that no float is out of int range.
  s.i0 = t >= float(last) ? last : int32_t(t);
  // With 10 frames, t = 2.25 gives keys 2 and 3 with u = 0.25; t = 9.5 gives key 9 twice with u =
  // 0.
  s.i1 = s.i0 + 1 > last ? last : s.i0 + 1;
  s.u = s.i0 == s.i1 ? 0.0f : t - float(s.i0);
  return s;
}

bool CMotionData::Load(std::span<const uint8_t> bytes, IEXTreeReader* definitions, const models::ErrorReporter& report)
{
  Clear();
  CMOTData mot(0.0254f);
  if (!mot.Parse(bytes, report)) return false;
  CopyFromMOT(mot);
  if (!LinkParents()) {
    Clear();
    return false;
  }
  ReadAdditionalData(definitions, report);
  return true;
}

void CMotionData::Clear()
{
  m_frameCount = 0;
  m_bones.clear();
  m_order.clear();
  ClearTracks();
}

void CMotionData::CopyFromMOT(CMOTData& mot)
{
  m_frameCount = mot.GetFrameCount();
  m_bones.reserve(mot.GetBones().size());
  for (CMOTData::Bone& from : mot.Bones()) {
    Bone bone;
    bone.name = std::move(from.name);
    bone.number = from.number;
    bone.parent = from.parent;
    bone.frames = std::move(from.frames);
    // Every bone must have exactly m_frameCount frames, since SampleBone indexes them without a
    // range check.
    bone.frames.resize(size_t(m_frameCount));
    m_bones.push_back(std::move(bone));
  }
}

bool CMotionData::LinkParents()
{
  std::unordered_map<int32_t, int32_t> byNumber;
  // Walks backwards so that the lowest index is written last: if bones 0 and 4 share a number,
  // index 0 replaces 4.
  for (size_t i = m_bones.size(); i-- > 0;) byNumber[m_bones[i].number] = int32_t(i);  // the first bone wins
  std::vector<int32_t> parents(m_bones.size(), -1);
  for (size_t i = 0; i < m_bones.size(); ++i) {
    Bone& bone = m_bones[i];
    bone.parentIndex = -1;
    if (bone.parent == -1) continue;
    const auto it = byNumber.find(bone.parent);
    // A parent number that no bone has leaves the index at -1, so that bone becomes a root and the
    // load goes on.
    if (it != byNumber.end()) bone.parentIndex = it->second;
    parents[i] = bone.parentIndex;
  }
  return MakeAncestorOrder(parents, m_order);
}

int CMotionData::FindBone(const std::string& name) const
{
  for (size_t i = 0; i < m_bones.size(); ++i)
    if (m_bones[i].name == name) return int(i);
  return -1;
}

void CMotionData::GetPose(float t, std::vector<models::CSQT>& out) const
{
  out.resize(m_bones.size());
  const FrameSample s = SampleFrame(t, m_frameCount);
  for (size_t i = 0; i < m_bones.size(); ++i) out[i] = SampleBone(m_bones[i].frames, s);
}

void CMotionData::GetBlendedBoneMatrices(float tA, float tB, const CMotionData& other, float weight,
                                         std::vector<math3d::SMatrix>& out) const
{
  out.resize(m_bones.size());
  const FrameSample a = SampleFrame(tA, m_frameCount);
  const FrameSample b = SampleFrame(tB, other.m_frameCount);
  // A child's matrix uses its parent's finished entry in out, and file order may put the child
  // first.
  for (const int32_t index : m_order) {
    const size_t i = size_t(index);
    const models::CSQT poseA = SampleBone(m_bones[i].frames, a);
    const models::CSQT poseB = i < other.m_bones.size() ? SampleBone(other.m_bones[i].frames, b) : models::CSQT{};
    math3d::SMatrix local;
    poseA.Interpolate(poseB, weight).ToMatrix(local);
    const int32_t parent = m_bones[i].parentIndex;
    if (parent < 0)
      out[i] = local;
    else
      math3d::MatrixMultiply(out[i], local, out[size_t(parent)]);
  }
}

std::string CMotionData::GetMotionName() const
{
  const size_t slash = m_name.find('/');
  return slash == std::string::npos ? m_name : m_name.substr(slash + 1);
}

data::CModelData* LoadMotionResource(const std::string& key, std::span<const uint8_t> bytes, IEXTreeReader* tree)
{
  auto* motion = new CMotionData(key);
  if (motion->Load(bytes, tree)) return motion;
  // Drops the new object's reference through Release, as it is a counted object.
  motion->Release();
  return nullptr;
}

void ReloadMotionResource(data::CModelData* motion, IEXTreeReader* tree)
{
  if (auto* data = dynamic_cast<CMotionData*>(motion)) data->ReloadAdditionalData(tree);
}

}  // namespace engine3d::skeleton
