#include "engine3d/core/scene_instances.h"

#include "foundation/thread/worker.h"

namespace engine3d::core {

namespace {

class CPendingInstances final : public renderer::IPendingState {
public:
  CPendingInstances(CSceneInstances& owner, SListImage&& image, geometry::C2DDetection* detection)
      : m_owner(owner), m_image(std::move(image)), m_detection(detection)
  {
  }
  // A resource that fails to load has been reported; the state is taken all the same.
  void Apply() override { m_owner.List().ApplyImage(m_image, m_detection); }

private:
  CSceneInstances& m_owner;
  SListImage m_image;
  geometry::C2DDetection* m_detection;
};

}  // namespace

CSceneInstances::~CSceneInstances()
{
  m_list.Clear();
  if (m_ownDetection && m_worker) m_worker->WaitUntilIdle();
}

std::unique_ptr<renderer::IPendingState> CSceneInstances::Read(fileimage::CFileImageAnalyser& in)
{
  SListImage image;
  if (!CInstanceList::ReadImage(in, image)) return nullptr;
  return std::make_unique<CPendingInstances>(*this, std::move(image), m_detection);
}

}  // namespace engine3d::core
