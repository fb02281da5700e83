/*
 * Loads an instance list in two stages and hands out the object paths of particle effects. Read
 * parses the record into a separate image, and the list takes it only when the returned state's
 * Apply runs. GetEffectPaths refills the one shared m_paths, so its result holds only until the
 * next successful call.
 */
#include "engine3d/core/scene_instances.h"

#include <atomic>

#include "engine3d/particles/particle_effect.h"
#include "foundation/thread/worker.h"

namespace engine3d::core {

namespace {

// A parsed image waiting to be applied. It refers to its owner and borrows the detection, so both
// must still exist when Apply runs.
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
  // Members are destroyed after this body, so waiting here lets the worker finish its jobs while
  // they still exist.
  if (m_ownDetection && m_worker) m_worker->WaitUntilIdle();
}

std::unique_ptr<renderer::IPendingState> CSceneInstances::Read(fileimage::CFileImageAnalyser& in)
{
  SListImage image;
  if (!CInstanceList::ReadImage(in, image)) return nullptr;
  return std::make_unique<CPendingInstances>(*this, std::move(image), m_detection);
}

const renderer::SEffectPaths* CSceneInstances::GetEffectPaths(int32_t number)
{
  const geometry::CInstance* instance = m_list.Get(number);
  if (!instance || instance->type != geometry::CInstance::kParticle) return nullptr;
  // Checked before the effect pointer is read, with acquire order, so that a finished load's
  // writes are visible once the flag reads zero.
  if (std::atomic_ref<const uint8_t>(instance->particleEffectPending).load(std::memory_order_acquire)) return nullptr;
  const auto* effect = dynamic_cast<const particles::CParticleEffect*>(instance->particleEffect);
  if (!effect) return nullptr;
  m_paths.time = instance->motionState.frame;
  m_paths.objects.resize(effect->objects.size());
  for (size_t i = 0; i < effect->objects.size(); ++i) {
    const particles::CEmitter& object = effect->objects[i];
    renderer::SEffectPath& path = m_paths.objects[i];
    path.showPath = object.showPath;
    // Entries kept by the resize still hold the previous call's keys, which would otherwise stay
    // in front of the new ones.
    path.keys.clear();
    for (const auto& key : object.posTrack) path.keys.push_back({key.frame, {key.value.x, key.value.y, key.value.z}});
  }
  return &m_paths;
}

}  // namespace engine3d::core
