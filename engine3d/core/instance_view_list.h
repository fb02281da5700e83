#pragma once
// The instance views of one scene, one per instance number, as the scene's view asks for
// them every frame: rebuilt against the scene's instances (a view made for a new instance,
// deleted with it), updated, collected into the frame's draw list, its shadow casters and
// their bounding spheres. Entry thread only; the drawables' jobs run on the worker.
#include <array>
#include <memory>
#include <vector>

#include "engine3d/core/instance_view.h"
#include "engine3d/renderer/view_effects.h"

namespace engine3d::core {

class CInstanceViewList final : public renderer::IViewScene, public renderer::IShadowCasterSource {
public:
  // `worker` (may be null) and `textureManager` (may be null) outlive the list.
  CInstanceViewList(thread::CWorkerThreadManager* worker, data::CGameTextureManager* textureManager,
                    renderer::ISurfaceTextureDevice* textureDevice, bool asyncLoad);
  ~CInstanceViewList() { ClearViews(); }
  CInstanceViewList(const CInstanceViewList&) = delete;
  CInstanceViewList& operator=(const CInstanceViewList&) = delete;

  bool SetTextureReduction(int32_t level) override;
  // Instance lists other than the 3D engine core's own have no instances to show. The
  // scene's 2D detection is kept for its debug lines.
  bool BuildViews(renderer::IInstanceList& instances, const std::array<int32_t, 6>& debugMode,
                  renderer::CSurfaceTextureManager& textures, IGraphEngine& graph) override;
  // Every ready particle effect's camera particle, in instance order, over the pose.
  bool BuildParticleCamera(models::CSQT& pose) override;
  bool UpdateViews(const renderer::SViewUpdate& frame) override;
  void CollectBoundingVolumes(models::CSphereVolumeList& spheres) override;
  void PrepareDrawOptions() override;
  void CollectDrawables(renderer::CDrawInstanceList& list) override;
  bool IsLoading() override;
  bool MatchesInstances(renderer::IInstanceList& instances, int32_t debugSwitch0) override;
  void SetThreadLoading(bool on) override { m_services.asyncLoad = on; }
  void ClearViews() override;
  // The map of the scene's 2D detection as last built; none without one.
  bool GetDetectionLines(std::vector<geometry::CLine>& lines) override;

  // What particle effects load their files with and play their sounds through (either may
  // be null); the effects built after the call use them.
  void SetEffectServices(data::CResourceManager* resources, particles::IEffectSoundPlayer* sound);

  bool DrawShadowCasters(renderer::IShadowCasterTarget& map, IGraphEngine& graph, int32_t shadowMode) override;

  // Null for a number without a view.
  CInstanceView* GetView(size_t number) const { return number < m_views.size() ? m_views[number].get() : nullptr; }
  size_t GetSize() const { return m_views.size(); }

private:
  SViewServices m_services;
  geometry::C2DDetection* m_detection = nullptr;                   // the scene's, as of the last build
  const std::vector<geometry::CInstance*>* m_instances = nullptr;  // as of the last build
  std::vector<std::unique_ptr<CInstanceView>> m_views;
};

}  // namespace engine3d::core
