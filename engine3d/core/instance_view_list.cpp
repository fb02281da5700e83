/*
 * Keeps m_views in step with the scene's instance vector, so a view and its instance share one
 * number. BuildViews sets what the other calls rely on: the texture manager in m_services, the
 * detection, a borrowed pointer to the instance vector, and the views. The collecting, loading and
 * shadow calls then walk the views alone, while UpdateViews, MatchesInstances and
 * BuildParticleCamera pair them with instances again. ClearViews drops the borrowed pointers,
 * which must not be used once the scene they point into is gone.
 */
#include "engine3d/core/instance_view_list.h"

#include <algorithm>

#include "engine3d/core/scene_instances.h"
#include "engine3d/data/game_texture.h"

namespace engine3d::core {

namespace {

// The instances of the core's own list; null for any other list.
const std::vector<geometry::CInstance*>* InstancesOf(renderer::IInstanceList& list)
{
  auto* scene = dynamic_cast<CSceneInstances*>(&list);
  return scene ? &scene->List().Instances() : nullptr;
}

}  // namespace

CInstanceViewList::CInstanceViewList(thread::CWorkerThreadManager* worker, data::CGameTextureManager* textureManager,
                                     renderer::ISurfaceTextureDevice* textureDevice, bool asyncLoad)
{
  m_services.worker = worker;
  m_services.textureManager = textureManager;
  m_services.textureDevice = textureDevice;
  m_services.asyncLoad = asyncLoad;
  // A particle effect follows the motion time of the instances its targets name, unless
  // their motion is held.
  m_services.targetFrame = [this](int32_t number, float& frame) {
    // The list is looked up when the effect asks, not when this is set up, so it is that of the
    // last build. With three instances, numbers 0 to 2 pass; -1 or 3 gives false and leaves frame
    // untouched.
    if (!m_instances || number < 0 || size_t(number) >= m_instances->size()) return false;
    const geometry::CInstance* target = (*m_instances)[size_t(number)];
    if (!target || target->stateFlag != 0) return false;
    frame = target->motionState.frame;
    return true;
  };
}

void CInstanceViewList::SetEffectServices(data::CResourceManager* resources, particles::IEffectSoundPlayer* sound)
{
  m_services.resourceManager = resources;
  m_services.effectSound = sound;
}

bool CInstanceViewList::BuildParticleCamera(models::CSQT& pose)
{
  if (!m_instances) return true;
  // The pointed-to vector may have changed length since the last build, so only numbers present in
  // both lists are walked.
  const size_t count = std::min(m_instances->size(), m_views.size());
  for (size_t i = 0; i < count; ++i) {
    geometry::CInstance* instance = (*m_instances)[i];
    if (instance && m_views[i] && !m_views[i]->BuildParticleCamera(*instance, pose.rotation, pose.translation))
      return false;
  }
  return true;
}

bool CInstanceViewList::SetTextureReduction(int32_t level)
{
  return !m_services.textureManager || m_services.textureManager->SetTextureReduction(level);
}

bool CInstanceViewList::BuildViews(renderer::IInstanceList& list, const std::array<int32_t, 6>& debugMode,
                                   renderer::CSurfaceTextureManager& textures, IGraphEngine& graph)
{
  m_services.textures = &textures;
  auto* scene = dynamic_cast<CSceneInstances*>(&list);
  m_detection = scene ? scene->Detection() : nullptr;
  const std::vector<geometry::CInstance*>* instances = InstancesOf(list);
  m_instances = instances;
  const size_t count = instances ? instances->size() : 0;
  while (m_views.size() > count) m_views.pop_back();
  // After the loop above this can only grow the list, with null entries. From five views to three
  // instances, views 4 and 3 are deleted in that order and nothing is left to do here; from three
  // to five, two nulls are added for the loop below to fill.
  m_views.resize(count);
  for (size_t i = 0; i < count; ++i) {
    geometry::CInstance* instance = (*instances)[i];
    if (!instance) {
      m_views[i].reset();
      continue;
    }
    // A view already at this number is kept and built against whichever instance now has the
    // number.
    if (!m_views[i]) m_views[i] = std::make_unique<CInstanceView>(m_services);
    // A failure leaves the later entries as they were, null or from an earlier build, so the other
    // methods check each view before using it.
    if (!m_views[i]->Build(*instance, debugMode, graph)) return false;
  }
  return true;
}

bool CInstanceViewList::UpdateViews(const renderer::SViewUpdate& frame)
{
  const std::vector<geometry::CInstance*>* instances = frame.instances ? InstancesOf(*frame.instances) : nullptr;
  if (!instances) return true;
  // Instances added after the last build have no entry yet; failing here keeps the loop from
  // indexing past m_views.
  if (m_views.size() < instances->size()) return false;
  for (size_t i = 0; i < instances->size(); ++i)
    if ((*instances)[i] && m_views[i] && !m_views[i]->Update(*(*instances)[i], frame)) return false;
  return true;
}

void CInstanceViewList::CollectBoundingVolumes(models::CSphereVolumeList& spheres)
{
  for (const auto& view : m_views)
    if (view) view->CollectBoundingVolume(spheres);
}

void CInstanceViewList::PrepareDrawOptions()
{
  for (const auto& view : m_views)
    if (view) view->ApplyDrawOptions();
}

void CInstanceViewList::CollectDrawables(renderer::CDrawInstanceList& list)
{
  for (const auto& view : m_views)
    if (view) view->CollectDrawInstances(list);
}

bool CInstanceViewList::IsLoading()
{
  for (const auto& view : m_views)
    if (view && view->IsLoading()) return true;
  return false;
}

bool CInstanceViewList::MatchesInstances(renderer::IInstanceList& list, int32_t debugSwitch0)
{
  const std::vector<geometry::CInstance*>* instances = InstancesOf(list);
  const size_t count = instances ? instances->size() : 0;
  // A list of another kind counts as empty, so it matches only while there are no views.
  if (m_views.size() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    const geometry::CInstance* instance = (*instances)[i];
    // The negations compare presence only: a null instance needs a null view, and two nulls match.
    if (!instance != !m_views[i]) return false;
    if (instance && !m_views[i]->IsSame(*instance, debugSwitch0)) return false;
  }
  return true;
}

void CInstanceViewList::ClearViews()
{
  m_views.clear();
  m_detection = nullptr;
  // With this null, the target lookup given to the effects answers false and BuildParticleCamera
  // succeeds without doing anything.
  m_instances = nullptr;
}

bool CInstanceViewList::GetDetectionLines(std::vector<geometry::CLine>& lines)
{
  lines.clear();
  // The lines were emptied first, so without a detection the caller gets true and no lines.
  return !m_detection || m_detection->GetDebugLines(lines);
}

bool CInstanceViewList::DrawShadowCasters(renderer::IShadowCasterTarget& map, IGraphEngine& graph, int32_t shadowMode)
{
  for (const auto& view : m_views)
    if (view && !view->DrawShadowMap(map, graph, shadowMode)) return false;
  return true;
}

}  // namespace engine3d::core
