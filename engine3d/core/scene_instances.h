#pragma once
// A scene's instance list as the renderer's scene model holds it: the frame step, the
// loading test, the thread-loading switch and the list's section of the scene's state
// record, read whole before the scene takes it.
#include <memory>

#include "engine3d/core/instance_list.h"
#include "engine3d/geometry/detection_2d.h"
#include "engine3d/renderer/scene_parts.h"

namespace engine3d::core {

class CSceneInstances final : public renderer::IInstanceList {
public:
  // `worker` (may be null) and `jobs` outlive the list; `detection` is the scene's 2D
  // detection new instances report to; without one the list keeps a detection of its own.
  CSceneInstances(thread::CWorkerThreadManager* worker, IInstanceJobs& jobs, bool asyncLoad,
                  geometry::C2DDetection* detection = nullptr)
      : m_worker(worker), m_list(worker, jobs, asyncLoad),
        m_ownDetection(detection ? nullptr : std::make_unique<geometry::C2DDetection>()),
        m_detection(detection ? detection : m_ownDetection.get())
  {
  }
  // A scene with a 2D detection of its own, which its instances report to.
  CSceneInstances(thread::CWorkerThreadManager* worker, IInstanceJobs& jobs, bool asyncLoad,
                  std::unique_ptr<geometry::C2DDetection> detection)
      : m_worker(worker), m_list(worker, jobs, asyncLoad), m_ownDetection(std::move(detection)),
        m_detection(m_ownDetection.get())
  {
  }
  // The instances go first; an own detection only once the worker has run the map
  // rebuilds their release posted.
  ~CSceneInstances() override;

  bool Update(uint32_t elapsedMs, int32_t timeFactor) override
  {
    return m_list.Update(static_cast<int>(elapsedMs), timeFactor);
  }
  bool IsLoading() override { return m_list.IsLoading(); }
  void Clear() override { m_list.Clear(); }
  void SetThreadLoading(bool on) override { m_list.SetAsyncLoad(on); }
  // Instances carry no ground-height grid of their own yet: always a miss.
  bool CheckSurfaceSegment(int32_t, const math3d::S3D&, const math3d::S3D&, const math3d::SMatrix&,
                           math3d::S3D&) override
  {
    return false;
  }
  const renderer::SEffectPaths* GetEffectPaths(int32_t) override { return nullptr; }
  bool Save(fileimage::CFileImageMaker& out) override { return m_list.Save(out); }
  std::unique_ptr<renderer::IPendingState> Read(fileimage::CFileImageAnalyser& in) override;

  CInstanceList& List() { return m_list; }
  // A new instance that reports to the scene's detection; its number.
  int CreateInstance() { return m_list.CreateInstance(m_detection); }
  // The scene's 2D detection: the walkable ground of its instances with collision meshes.
  geometry::C2DDetection* Detection() const { return m_detection; }

private:
  thread::CWorkerThreadManager* m_worker;
  CInstanceList m_list;
  std::unique_ptr<geometry::C2DDetection> m_ownDetection;
  geometry::C2DDetection* m_detection;
};

}  // namespace engine3d::core
