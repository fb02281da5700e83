#pragma once
// One object of a 3D scene: a polygon model, a model with motions, a billboard, a light, a
// particle effect or a set of debug lines, with its transform, colours, motion states and
// the small queries the script library asks of it. Reference counted (count 1 at creation,
// changed under the instance's own lock). The entry thread owns it; the worker's load jobs
// and the detection rebuild read its position, which is therefore kept under its own lock.
// Resources arrive through the loader: the model as its geometry (`model`), motions, light
// parameters and particle effects as counted references this instance releases.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/geometry/collision_shapes.h"
#include "engine3d/geometry/debug_lines.h"
#include "engine3d/geometry/model_meshes.h"
#include "foundation/common/interface.h"
#include "foundation/common/ref_forms.h"
#include "foundation/math3d/math3d.h"
#include "foundation/thread/critical_section.h"

namespace thread {
class CWorkerThreadManager;
}

namespace engine3d::geometry {

class C2DDetection;

// Playback state of one motion: mode 0 stopped, 1 play once, 2 loop.
class CMotionState {
public:
  virtual ~CMotionState() = default;

  int mode = 0;
  float frame = 0.0f;
  float firstFrame = 0.0f;
  float lastFrame = 0.0f;
  float loopStart = 0.0f;
  float loopEnd = 0.0f;
};

struct STextureUV {
  float u = 0.0f;
  float v = 0.0f;
};

class CInstance : public common::CLockedRefCount<IInterface> {
public:
  enum Type {
    kNone = 0,
    kPolygon = 1,
    kMotion = 2,
    kBillboard = 3,
    kLight = 4,
    kParticle = 8,
    kDebugLines = 9,
    kPolygonSeparate = 10,
    kMotionSeparate = 11,
  };
  // Reported when the detection map cannot follow a move.
  static constexpr const char* kMoveDetectionError = "位置変更にともなう衝突判定データの更新に失敗しました";

  // `detection` (the scene's, not owned) and `worker` (the 3D application's) may be null.
  CInstance(C2DDetection* detection, thread::CWorkerThreadManager* worker);
  virtual ~CInstance();

  math3d::S3D GetPos();
  // Nothing when unchanged; otherwise stores the position and, for a model with a collision
  // mesh, has the detection map follow before returning (a failure is reported and the new
  // position kept).
  void SetPos(float x, float y, float z);
  bool SetBillboardCorner(int i, const math3d::S3D& point);
  // baseMatrix * S(scale) * Ry(rotation[0]) * Rx(rotation[1]) * Rz(rotation[2]) * T(position).
  math3d::SMatrix GetWorldMatrix();
  // Ry(rotation[0]) * Rx(rotation[1]) * Rz(rotation[2]).
  math3d::SMatrix GetRotationMatrix() const;
  // point * boneMatrices[bone] * world matrix; the point unchanged without a model or for a
  // bone without a matrix.
  math3d::S3D TransformByBone(const math3d::S3D& point, int bone);
  // One matrix per bone of the model, T(rest position) * R(rest rotation); false without a
  // model.
  bool GetBindPoseMatrices(std::vector<math3d::SMatrix>& out) const;
  // Exchanges the two motion states and motions (not their names or pending flags).
  void SwapMotions();
  void ClearNextMotion();
  // Empties the instance for its current type: releases every resource (waiting for the
  // worker where a job is pending), zeroes the motion states, empties the name and the bone
  // matrices and makes it visible.
  void Clear();
  // Waits for a pending model job, takes the model's triangles out of the detection (with a
  // rebuild posted to the worker, or run here without one) and drops the model.
  void ReleasePolygon();
  // The per-frame bone update: nothing without a current motion, while invisible or while
  // the motion's job is pending; otherwise the motion hook does the posing.
  void UpdateMotion(float elapsedMs);

  void ClearDebugLines() { debugLines.clear(); }
  void AddDebugLine(const math3d::S3D& p1, uint32_t color1, const math3d::S3D& p2, uint32_t color2);
  void AddDebugSphere(float radius, const math3d::S3D& center, uint32_t color);
  // Replaces the debug lines with the outlines of the owner's bone collision shapes (bones
  // below `boneCount` only): the shape `selected` in 0x0040ffff, `marked` in 0x00ffff40, the
  // rest in 0x00ff40ff.
  bool AddCollisionShapeLines(CInstance& owner, const CBoneCollisionShapeList& shapes, int boneCount, int selected,
                              int marked);

  const SModelMeshes* GetModel() const { return model.get(); }

  int type = kNone;
  std::string name;
  math3d::SMatrix baseMatrix;
  thread::CCriticalObject<math3d::S3D> position;
  float rotation[3] = {0.0f, 0.0f, 0.0f};  // degrees about Y, X, Z
  float scale[3] = {1.0f, 1.0f, 1.0f};
  std::vector<math3d::S3D> billboardCorners = std::vector<math3d::S3D>(4);
  std::vector<STextureUV> billboardUVs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  math3d::SFloatColor mulColor{1, 1, 1, 1};
  math3d::SFloatColor addColor{0, 0, 0, 1};
  float alpha = 1.0f;
  float meshDrawValue = 0.0f;
  uint8_t visible = 1;
  uint8_t drawOptions[3] = {0, 0, 1};
  std::vector<int> viewFlags = {1, 1, 0};
  uint8_t useSpeedFactor = 1;
  float motionTime = 0.0f;
  CMotionState motionState;
  CMotionState nextMotionState;
  IInterface* motion = nullptr;  // owned reference
  uint8_t motionPending = 0;
  IInterface* nextMotion = nullptr;  // owned reference
  uint8_t nextMotionPending = 0;
  std::string motionName;
  std::string nextMotionName;
  uint8_t blendEnabled = 0;
  float blendRate = 0.0f;
  std::vector<math3d::SMatrix> boneMatrices;
  std::vector<int> slotValues = std::vector<int>(16, -1);
  float frameRate = 30.0f;
  std::shared_ptr<const SModelMeshes> model;  // the loaded model's geometry
  uint8_t polyDataPending = 0;
  C2DDetection* detection = nullptr;
  int billboardFrameCount = 0;
  IInterface* lightParams = nullptr;  // owned reference
  uint8_t lightParamsPending = 0;
  IInterface* particleEffect = nullptr;  // owned reference
  uint8_t particleEffectPending = 0;
  std::vector<CLine> debugLines;
  float shadowBoneRadius = 0.1f;
  float roundShadowRadius = 0.5f;
  uint8_t asyncLoad = 1;
  uint8_t stateFlag = 0;
  thread::CWorkerThreadManager* worker = nullptr;

  // Seams filled by the owner: the motion posing of UpdateMotion (skeleton, blend) and where
  // errors go.
  std::function<void(CInstance&, float elapsedMs)> poseMotion;
  std::function<void(const std::string&)> reportError;

private:
  void WaitForWorker(uint8_t& pending);
};

}  // namespace engine3d::geometry
