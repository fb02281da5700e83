/*
 * Gives scenes their shared error reporting and their newly made parts. Error texts are shown at
 * once, or collected while queueing is on and joined into one text by the flush. Lights read from
 * a state record wait in a pending object until Apply copies them into the scene's list, so a
 * failed read leaves the current lights as they were.
 */
#include "engine3d/core/scene_owner.h"

namespace engine3d::core {

namespace {

class CPendingLights final : public renderer::IPendingState {
public:
  CPendingLights(CSceneLights& owner, data::CLightParamList* read) : m_owner(owner), m_read(read) {}
  ~CPendingLights() override { m_read->Release(); }
  void Apply() override { m_owner.List().CopyFrom(m_read); }

private:
  CSceneLights& m_owner;
  data::CLightParamList* m_read;  // one reference
};

}  // namespace

CSceneLights::CSceneLights() : m_list(new data::CLightParamList()) {}
CSceneLights::~CSceneLights() { m_list->Release(); }

std::unique_ptr<renderer::IPendingState> CSceneLights::Read(fileimage::CFileImageAnalyser& in)
{
  auto* read = new data::CLightParamList();
  if (!read->Load(in)) {
    // On failure the one reference is dropped here; on success CPendingLights takes it over and
    // its destructor releases it.
    read->Release();
    return nullptr;
  }
  return std::make_unique<CPendingLights>(*this, read);
}

CSceneOwner::CSceneOwner(thread::CWorkerThreadManager& worker, IInstanceJobs& jobs,
                         std::function<void(const std::string&)> show)
    : m_worker(worker), m_jobs(jobs), m_show(std::move(show))
{
}

bool CSceneOwner::Report3DError(const char* text)
{
  if (m_queueing)
    m_queued.emplace_back(text ? text : "");
  else if (m_show)
    m_show(text ? text : "");
  return false;
}

void CSceneOwner::Flush3DErrors()
{
  if (m_queued.empty()) return;
  std::string all;
  for (const std::string& text : m_queued) {
    if (!all.empty()) all += "\n";
    all += text;
  }
  // Emptied before m_show runs, so a text queued from inside the callback is kept for the next
  // flush.
  m_queued.clear();
  if (m_show) m_show(all);
}

std::unique_ptr<renderer::IInstanceList> CSceneOwner::MakeInstanceList()
{
  return std::make_unique<CSceneInstances>(&m_worker, m_jobs, true, std::make_unique<geometry::C2DDetection>());
}

std::unique_ptr<renderer::ISceneView> CSceneOwner::MakeView(renderer::CCassorModel& model, bool threadLoading)
{
  if (!m_viewMaker) {
    Report3DError("3Dビューの作成に失敗しました");
    return nullptr;
  }
  return m_viewMaker(model, threadLoading);
}

}  // namespace engine3d::core
