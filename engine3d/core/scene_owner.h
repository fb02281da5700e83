#pragma once
// What the scenes of the 3D application share, as each scene's renderer asks for it: error
// reporting (queued while a frame step runs, shown together after it), the one worker, an
// instance list per scene whose loads run on that worker, the scene's light parameters and
// its view, made by the view maker given (no maker: no view, reported).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/core/scene_instances.h"
#include "engine3d/data/light_param_list.h"
#include "engine3d/renderer/scene_parts.h"
#include "foundation/thread/worker.h"

namespace engine3d::core {

// A scene's light parameters in its state record (a LITP block).
class CSceneLights final : public renderer::ILightParams {
public:
  CSceneLights();
  ~CSceneLights() override;
  CSceneLights(const CSceneLights&) = delete;
  CSceneLights& operator=(const CSceneLights&) = delete;

  bool Save(fileimage::CFileImageMaker& out) override { return m_list->Save(out); }
  // The whole block is read into a fresh list; null when it is cut short or broken.
  std::unique_ptr<renderer::IPendingState> Read(fileimage::CFileImageAnalyser& in) override;
  void SetDefaults() override { m_list->SetDefaults(); }
  float GetValue(int32_t index) const override { return m_list->Get(index); }
  data::CLightParamList& List() { return *m_list; }

private:
  data::CLightParamList* m_list;  // one reference
};

class CSceneOwner final : public renderer::ISceneOwner {
public:
  using ViewMaker = std::function<std::unique_ptr<renderer::ISceneView>(renderer::CCassorModel&, bool threadLoading)>;

  // `worker` and `jobs` outlive the owner and every scene it serves.
  CSceneOwner(thread::CWorkerThreadManager& worker, IInstanceJobs& jobs, std::function<void(const std::string&)> show);

  void SetViewMaker(ViewMaker maker) { m_viewMaker = std::move(maker); }

  bool Report3DError(const char* text) override;
  void SetErrorQueueing(bool queueing) override { m_queueing = queueing; }
  void Flush3DErrors() override;
  void WaitUntilIdle() override { m_worker.WaitUntilIdle(); }
  std::unique_ptr<renderer::IInstanceList> MakeInstanceList() override;
  std::unique_ptr<renderer::ILightParams> MakeLightParams() override { return std::make_unique<CSceneLights>(); }
  std::unique_ptr<renderer::ISceneView> MakeView(renderer::CCassorModel& model, bool threadLoading) override;

private:
  thread::CWorkerThreadManager& m_worker;
  IInstanceJobs& m_jobs;
  std::function<void(const std::string&)> m_show;
  ViewMaker m_viewMaker;
  bool m_queueing = false;
  std::vector<std::string> m_queued;
};

}  // namespace engine3d::core
