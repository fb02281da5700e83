/*
 * Manages the transform, resources and debug lines of one scene object. Moving it or dropping its
 * model is passed on to the 2D detection, so the ground map follows. Resources that worker jobs
 * deliver are released only after WaitForWorker has seen their pending flag off or waited for the
 * worker. The matrix methods build on each other: TransformByBone uses GetWorldMatrix, which uses
 * GetRotationMatrix, and the collision outlines use TransformByBone.
 */
#include "engine3d/geometry/instance.h"

#include <atomic>
#include <utility>

#include "engine3d/geometry/detection_2d.h"
#include "engine3d/geometry/matrix_functions.h"
#include "foundation/thread/worker.h"

namespace engine3d::geometry {

using math3d::S3D;
using math3d::SMatrix;

namespace {

// Nulls the caller's pointer, so a repeated release does nothing; Clear can run by hand and again
// from the destructor.
void ReleaseReference(IInterface*& object)
{
  if (object) object->Release();
  object = nullptr;
}

}  // namespace

CInstance::CInstance(C2DDetection* detection_, thread::CWorkerThreadManager* worker_)
    : detection(detection_), worker(worker_)
{
}

CInstance::~CInstance() { Clear(); }

// Waits for the whole worker to go idle, not for one job. Without a worker the flag is simply
// cleared.
void CInstance::WaitForWorker(uint8_t& pending)
{
  // The flag is cleared by the worker's job: read and written as an atomic.
  if (std::atomic_ref<uint8_t>(pending).load(std::memory_order_acquire) && worker) worker->WaitUntilIdle();
  std::atomic_ref<uint8_t>(pending).store(0, std::memory_order_release);
}

S3D CInstance::GetPos() { return position.Get(); }

void CInstance::SetPos(float x, float y, float z)
{
  {
    // The block ends the lock before AddInstance, which reads the position back through GetPos and
    // rebuilds the map.
    thread::CCriticalLock lock(position.Section());
    S3D& p = position.Value();
    // An exact match returns early and saves a full map rebuild.
    if (p.x == x && p.y == y && p.z == z) return;
    p = {x, y, z};
  }
  // The map update happens inside this condition. reportError is tested last, so the update runs
  // even when no handler is set.
  if (model && model->HasCollisionMesh() && detection && !detection->AddInstance(this) && reportError)
    reportError(kMoveDetectionError);
}

bool CInstance::SetBillboardCorner(int i, const S3D& point)
{
  if (i < 0 || size_t(i) >= billboardCorners.size()) return false;
  billboardCorners[size_t(i)] = point;
  return true;
}

SMatrix CInstance::GetRotationMatrix() const
{
  SMatrix ry, rx;
  math3d::MatrixRotationY(ry, rotation[0]);
  math3d::MatrixRotationX(rx, rotation[1]);
  return MultiplyRotationZ(MultiplyRotationYX(ry, rx), MakeRotationZMatrix(rotation[2]));
}

SMatrix CInstance::GetWorldMatrix()
{
  const S3D p = GetPos();
  // Multiply appends on the right and points are row vectors, so scaling and rotation come before
  // the move. With an identity base, scale 2, no rotation and position (5, 0, 0), the point (1, 0,
  // 0) lands at (7, 0, 0); moving first would give (12, 0, 0).
  SMatrix m = baseMatrix;
  m.Multiply(MakeScaleMatrix(scale[0], scale[1], scale[2]));
  m.Multiply(GetRotationMatrix());
  m.Multiply(MakeTranslateMatrix(p.x, p.y, p.z));
  return m;
}

S3D CInstance::TransformByBone(const S3D& point, int bone)
{
  if (!model || bone < 0 || size_t(bone) >= boneMatrices.size()) return point;
  SMatrix m = boneMatrices[size_t(bone)];
  m.Multiply(GetWorldMatrix());
  S3D out;
  math3d::TransformCoord(point, m, out);
  return out;
}

bool CInstance::GetBindPoseMatrices(std::vector<SMatrix>& out) const
{
  if (!model) return false;
  out.resize(model->bones.size());
  for (size_t i = 0; i < out.size(); ++i) {
    const SRestBone& bone = model->bones[i];
    SMatrix r;
    bone.rotation.ToMatrix(r);
    // Each matrix comes from its own bone alone; no parent is multiplied in.
    out[i] = MakeTranslateMatrix(bone.position.x, bone.position.y, bone.position.z);
    out[i].Multiply(r);
  }
  return true;
}

void CInstance::SwapMotions()
{
  // Swapped field by field, so a field added to CMotionState must be added here too. The motion
  // pointers trade places without a change in reference counts.
  std::swap(motionState.mode, nextMotionState.mode);
  std::swap(motionState.frame, nextMotionState.frame);
  std::swap(motionState.firstFrame, nextMotionState.firstFrame);
  std::swap(motionState.lastFrame, nextMotionState.lastFrame);
  std::swap(motionState.loopStart, nextMotionState.loopStart);
  std::swap(motionState.loopEnd, nextMotionState.loopEnd);
  std::swap(motion, nextMotion);
}

void CInstance::ClearNextMotion()
{
  WaitForWorker(nextMotionPending);
  nextMotionState = CMotionState();
  ReleaseReference(nextMotion);
}

void CInstance::ReleasePolygon()
{
  // The wait comes before the model is tested, as a pending job may still be delivering it.
  WaitForWorker(polyDataPending);
  if (model && model->HasCollisionMesh() && detection) {
    // The list must go before the rebuild, which merges whatever lists remain. The rebuild does
    // not touch this instance, so a posted one may run after the instance is gone.
    detection->RemoveInstance(this);
    if (worker)
      detection->PostRebuild(*worker);
    else
      detection->RebuildMap();
  }
  // Dropped last, because the collision test above needs the model.
  model.reset();
}

void CInstance::Clear()
{
  // Each wait precedes the release of the same resource. Transform, colours, motion names and
  // debug lines keep their values.
  WaitForWorker(lightParamsPending);
  WaitForWorker(particleEffectPending);
  ReleaseReference(lightParams);
  ReleaseReference(particleEffect);
  billboardFrameCount = 0;
  WaitForWorker(motionPending);
  ReleaseReference(motion);
  WaitForWorker(nextMotionPending);
  ReleaseReference(nextMotion);
  motionState = CMotionState();
  nextMotionState = CMotionState();
  ReleasePolygon();
  boneMatrices.clear();
  name.clear();
  visible = 1;
}

void CInstance::UpdateMotion(float elapsedMs)
{
  if (!motion || !visible || motionPending) return;
  if (poseMotion) poseMotion(*this, elapsedMs);
}

void CInstance::AddDebugLine(const S3D& p1, uint32_t color1, const S3D& p2, uint32_t color2)
{
  debugLines.push_back(MakeLine(p1, color1, p2, color2));
}

void CInstance::AddDebugSphere(float radius, const S3D& center, uint32_t color)
{
  AppendDebugSphere(debugLines, radius, center, color);
}

bool CInstance::AddCollisionShapeLines(CInstance& owner, const CBoneCollisionShapeList& shapes, int boneCount,
                                       int selected, int marked)
{
  ClearDebugLines();
  for (size_t i = 0; i < shapes.shapes.size(); ++i) {
    const CBoneCollisionShape& s = shapes.shapes[i];
    if (s.bone < 0 || s.bone >= boneCount) continue;
    // selected is tested first and wins when both indices name the same shape; -1 matches none.
    const uint32_t color = int(i) == selected ? 0x0040ffffu : int(i) == marked ? 0x00ffff40u : 0x00ff40ffu;
    const float r = s.shape.radius;
    if (s.shape.type == CCollisionShape::kSphere) {
      AddDebugSphere(r * scale[0], owner.TransformByBone(s.shape.p1, s.bone), color);
    } else if (s.shape.type == CCollisionShape::kCapsule) {
      AddDebugSphere(r, owner.TransformByBone(s.shape.p1, s.bone), color);
      AddDebugSphere(r, owner.TransformByBone(s.shape.p2, s.bone), color);
      // Four lines parallel to the axis join the end spheres, offset in bone space so they turn
      // with the bone. With r = 0.5, p1 (0, 0, 0) and p2 (2, 0, 0), the first runs from (0, -0.5,
      // 0) to (2, -0.5, 0).
      const S3D offsets[4] = {{0, -r, 0}, {0, r, 0}, {0, 0, r}, {0, 0, -r}};
      for (const S3D& o : offsets) {
        const S3D a{s.shape.p1.x + o.x, s.shape.p1.y + o.y, s.shape.p1.z + o.z};
        const S3D b{s.shape.p2.x + o.x, s.shape.p2.y + o.y, s.shape.p2.z + o.z};
        AddDebugLine(owner.TransformByBone(a, s.bone), color, owner.TransformByBone(b, s.bone), color);
      }
    }
  }
  return true;
}

}  // namespace engine3d::geometry
