#pragma once
// CMotionData, the motion resource that every instance playing one motion of one model
// shares: its bones in file order with their parent links and one pose per frame, pose
// sampling at a float frame, the model-space matrices of a blend of two motions, and the
// colour, alpha and texture-frame tracks read from the model's definitions. Loaded once
// (on the 3D worker or inline), then read-only for its users except for a development
// reload of the tracks. Counted under its own lock; its cache is told when only the cache
// holds it. Frames run at 30 a second; frame numbers outside the motion are clamped.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine3d/data/key_frame_track.h"
#include "engine3d/data/model_loaders.h"
#include "engine3d/models/pol_data.h"
#include "engine3d/models/sqt.h"

class IEXTreeReader;

namespace engine3d::skeleton {

class CMOTData;

// Where a float frame falls between two keys of a motion of `frameCount` frames: t <= 0
// (or not a number) gives the first frame alone; otherwise i0 = t truncated and clamped
// to the frames, i1 = i0 + 1 clamped, u = t - i0. Past the last frame both keys are the
// last one (u is then 0: any u gives the same pose).
struct FrameSample {
  int32_t i0 = 0;
  int32_t i1 = 0;
  float u = 0.0f;
};
FrameSample SampleFrame(float t, int32_t frameCount);

class CMotionData : public data::CModelData {
public:
  struct Bone {
    std::string name;
    int32_t number = -1;
    int32_t parent = -1;       // parent bone number from the file
    int32_t parentIndex = -1;  // index into the bones, -1 for a root
    std::vector<models::CSQT> frames;
  };
  template <class T>
  using MeshTracks = std::map<std::string, data::KeyTrack<T>>;

  explicit CMotionData(std::string name) : m_name(std::move(name)) {}

  // Empties the resource, parses the bytes (positions scaled by 0.0254), copies the
  // bones, links the parents and reads the additional data from `definitions` (may be
  // null). False when the bytes do not parse or the parent links form a cycle; the
  // additional data never changes the result. Messages go to `report`, else to the 3D
  // error reporter.
  bool Load(std::span<const uint8_t> bytes, IEXTreeReader* definitions, const models::ErrorReporter& report = {});

  // The first bone of exactly that name; -1 when none.
  int FindBone(const std::string& name) const;
  // One pose per bone at frame t; the identity for a bone without frames.
  void GetPose(float t, std::vector<models::CSQT>& out) const;
  // Model-space matrices of this motion at tA blended with `other` at tB by `weight`
  // (0: this motion, 1: the other): each bone's local pose is the interpolation of the two
  // motions' poses of the bone at the same index (the identity where `other` has no such
  // bone), and its matrix is its local matrix times its parent's. One entry per bone of
  // this motion; each bone is posed once.
  void GetBlendedBoneMatrices(float tA, float tB, const CMotionData& other, float weight,
                              std::vector<math3d::SMatrix>& out) const;

  // The tracks of the definition entry "モーション追加データ.<motion>" (the part of the
  // name after its first "/"). False without a tree or when a frame name is not a number
  // (reported; the keys read before stay).
  bool ReadAdditionalData(IEXTreeReader* definitions, const models::ErrorReporter& report = {});
  // Empties the seven tracks and reads them again; the bones are untouched.
  bool ReloadAdditionalData(IEXTreeReader* definitions, const models::ErrorReporter& report = {});

  const std::string& GetName() const { return m_name; }
  // The motion's name within its model: the cache key after its first "/".
  std::string GetMotionName() const;
  int32_t GetFrameCount() const { return m_frameCount; }
  int GetBoneCount() const { return static_cast<int>(m_bones.size()); }
  const std::vector<Bone>& GetBones() const { return m_bones; }
  // Bone indices with every parent before its children.
  const std::vector<int32_t>& GetAncestorOrder() const { return m_order; }

  const data::KeyTrack<data::CFrameMulColor>& GetObjectMulColorTrack() const { return m_objectMulColor; }
  const data::KeyTrack<data::CFrameAddColor>& GetObjectAddColorTrack() const { return m_objectAddColor; }
  const data::KeyTrack<data::CFrameMulAlpha>& GetObjectMulAlphaTrack() const { return m_objectMulAlpha; }
  const MeshTracks<data::CFrameMulColor>& GetMeshMulColorTracks() const { return m_meshMulColor; }
  const MeshTracks<data::CFrameAddColor>& GetMeshAddColorTracks() const { return m_meshAddColor; }
  const MeshTracks<data::CFrameMulAlpha>& GetMeshMulAlphaTracks() const { return m_meshMulAlpha; }
  const MeshTracks<data::CFrameIndex>& GetMeshTextureFrameTracks() const { return m_meshTextureFrame; }

private:
  void Clear();
  void ClearTracks();
  void CopyFromMOT(CMOTData& mot);
  // Parent indices from parent numbers, then the ancestor order; false on a cycle.
  bool LinkParents();
  void SortTracks();

  std::string m_name;
  int32_t m_frameCount = 0;
  std::vector<Bone> m_bones;
  std::vector<int32_t> m_order;
  data::KeyTrack<data::CFrameMulColor> m_objectMulColor;
  data::KeyTrack<data::CFrameAddColor> m_objectAddColor;
  data::KeyTrack<data::CFrameMulAlpha> m_objectMulAlpha;
  MeshTracks<data::CFrameMulColor> m_meshMulColor;
  MeshTracks<data::CFrameAddColor> m_meshAddColor;
  MeshTracks<data::CFrameMulAlpha> m_meshMulAlpha;
  MeshTracks<data::CFrameIndex> m_meshTextureFrame;
};

// The motion loader of the resource manager: a new motion with one reference, or null
// when the bytes do not load. `ReloadMotion` re-reads the tracks of a motion made here.
data::CModelData* LoadMotionResource(const std::string& key, std::span<const uint8_t> bytes, IEXTreeReader* tree);
void ReloadMotionResource(data::CModelData* motion, IEXTreeReader* tree);

}  // namespace engine3d::skeleton
