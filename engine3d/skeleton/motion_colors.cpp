/*
 * Combines a motion's colour tracks with the colours of an instance in two stages.
 * ApplyObjectTracks makes the base values from the instance's own colours, and the Mesh functions
 * then change such a base by the track stored under the mesh's name. Nothing is kept between
 * calls, so the caller passes the same frame to both stages.
 */
#include "engine3d/skeleton/motion_colors.h"

namespace engine3d::skeleton {
namespace {

template <class T>
const data::KeyTrack<T>* FindMeshTrack(const CMotionData::MeshTracks<T>& tracks, const std::string& mesh)
{
  // Uses find, so a mesh without a track is answered with null and the shared map stays as it is.
  const auto it = tracks.find(mesh);
  return it == tracks.end() ? nullptr : &it->second;
}

}  // namespace

MotionColors ApplyObjectTracks(const CMotionData* motion, float frame, const MotionColors& instance)
{
  if (!motion) return instance;
  const data::CFrameMulColor mul = data::EvalMulColorTrack(motion->GetObjectMulColorTrack(), frame);
  const data::CFrameAddColor add = data::EvalAddColorTrack(motion->GetObjectAddColorTrack(), frame);
  const data::CFrameMulAlpha alpha = data::EvalMulAlphaTrack(motion->GetObjectMulAlphaTrack(), frame);
  MotionColors out;
  const auto& m = instance.mul;
  const auto& a = instance.add;
  // An instance red of 0.5 under a track value of 0.5 gives 0.25, while an added red of 0.2 with a
  // track value of 0.1 gives 0.3.
  out.mul = {m.r * mul.r, m.g * mul.g, m.b * mul.b, m.a * mul.a};
  out.add = {a.r + add.r, a.g + add.g, a.b + add.b, a.a + add.a};
  out.alpha = instance.alpha * alpha.value;
  return out;
}

math3d::SFloatColor MeshMulColor(const CMotionData* motion, const std::string& mesh, float frame,
                                 const math3d::SFloatColor& base)
{
  // A null motion and a mesh without a track both end as a null track, so one test covers them.
  const auto* track = motion ? FindMeshTrack(motion->GetMeshMulColorTracks(), mesh) : nullptr;
  if (!track) return base;
  const data::CFrameMulColor v = data::EvalMulColorTrack(*track, frame);
  return {base.r * v.r, base.g * v.g, base.b * v.b, base.a * v.a};
}

math3d::SFloatColor MeshAddColor(const CMotionData* motion, const std::string& mesh, float frame,
                                 const math3d::SFloatColor& base)
{
  const auto* track = motion ? FindMeshTrack(motion->GetMeshAddColorTracks(), mesh) : nullptr;
  if (!track) return base;
  const data::CFrameAddColor v = data::EvalAddColorTrack(*track, frame);
  return {base.r + v.r, base.g + v.g, base.b + v.b, base.a + v.a};
}

float MeshMulAlpha(const CMotionData* motion, const std::string& mesh, float frame, float baseAlpha)
{
  const auto* track = motion ? FindMeshTrack(motion->GetMeshMulAlphaTracks(), mesh) : nullptr;
  return track ? baseAlpha * data::EvalMulAlphaTrack(*track, frame).value : baseAlpha;
}

int MeshTextureFrame(const CMotionData* motion, const std::string& mesh, float frame)
{
  const auto* track = motion ? FindMeshTrack(motion->GetMeshTextureFrameTracks(), mesh) : nullptr;
  return track ? data::EvalFrameIndexTrack(*track, frame).value : 0;
}

}  // namespace engine3d::skeleton
