#pragma once
// The view's effects on the device: the split shadow maps, the depth-of-field frame and the
// ambient-occlusion frame, made, refreshed and drawn as the view's frame asks. The shadow
// casters are drawn into each split by the instance views through IShadowCasterSource.
// Main thread only.
#include <cstdint>

#include "engine3d/renderer/cassor_view.h"
#include "engine3d/renderer/post_device.h"
#include "engine3d/renderer/post_frames.h"
#include "engine3d/renderer/shadow_caster.h"
#include "engine3d/renderer/shadow_map.h"

namespace engine3d::renderer {

// Who draws the frame's shadow casters into a split's map: the instance views.
class IShadowCasterSource {
public:
  // Draws every caster into the map with the shadow mode in use; false at the first failure.
  virtual bool DrawShadowCasters(IShadowCasterTarget& map, IGraphEngine& graph, int32_t shadowMode) = 0;

protected:
  ~IShadowCasterSource() = default;
};

class CViewEffects final : public IViewEffects {
public:
  // Everything given outlives the effects.
  CViewEffects(IGraphEngine& graph, IPostDevice& device, ISceneOwner& owner, IShadowCasterSource& casters)
      : m_graph(graph), m_device(device), m_owner(owner), m_casters(casters), m_shadows(graph, device, owner)
  {
  }

  bool CreateShadowMaps(int32_t sizeLevel) override { return m_shadows.Create(sizeLevel); }
  void ReleaseShadowMaps() override { m_shadows.Release(); }
  bool RefreshShadowMaps() override { return m_shadows.RefreshSprites(); }
  // Every split fitted, drawn by the casters with the model's shadow mode and blurred.
  bool DrawShadowMaps(const SSceneSettings& settings, const models::CSphereVolumeList& casters) override;
  // Split 0's blurred map at the stage (linear filter), its shadow matrix and boundary 0.
  bool BindShadowMap(int32_t stage, const SSceneSettings& settings, math3d::SMatrix& matrix, float& boundary) override;
  bool DrawShadowDebugSprites() override;
  bool CreateDOFFrame(int32_t width, int32_t height) override { return m_dof.Create(width, height, m_graph, m_owner); }
  void ReleaseDOFFrame() override { m_dof.Release(); }
  bool RefreshDOFFrame() override { return m_dof.RefreshSprites(m_graph, m_device); }
  bool ApplyDOF(IRenderTexture* scene, IRenderTexture* zMap, float farZ, float value1, float value2,
                float value3) override
  {
    return m_dof.Apply(scene, zMap, m_graph, m_device, farZ, value1, value2, value3);
  }
  bool CreateAOFrame(int32_t width, int32_t height) override { return m_ao.Create(width, height, m_graph, m_owner); }
  void ReleaseAOFrame() override { m_ao.Release(); }
  bool RefreshAOFrame() override { return m_ao.RefreshSprites(m_graph, m_device); }
  // The occlusion at the frame's size with the model's projection and occlusion values.
  bool RenderAO(IRenderTexture* zMap, const SSceneSettings& settings) override;
  bool ComposeAO(int32_t r, int32_t g, int32_t b, bool occlusionAlone) override
  {
    return m_ao.Compose(m_graph, m_device, OcclusionComposeColour(r, g, b, occlusionAlone), occlusionAlone);
  }

  const CSplitShadowMap& ShadowMaps() const { return m_shadows; }
  const CDOFFrame& DOFFrame() const { return m_dof; }
  const CSSAOFrame& AOFrame() const { return m_ao; }

private:
  IGraphEngine& m_graph;
  IPostDevice& m_device;
  ISceneOwner& m_owner;
  IShadowCasterSource& m_casters;
  CSplitShadowMap m_shadows;
  CDOFFrame m_dof;
  CSSAOFrame m_ao;
};

}  // namespace engine3d::renderer
