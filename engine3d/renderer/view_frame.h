#pragma once
// The frame of a 3D view: which device resources it keeps for the model's switches and the
// device's capabilities, and the order its passes draw in. Shadow maps, the post-process
// frames and the instance views' drawables are reached through IViewPasses; the capability
// queries and the state switches the graph engine does not offer yet through IViewDevice.
#include <array>
#include <cstdint>
#include <vector>

#include "contracts/graphics/graph_engine.h"
#include "engine3d/renderer/cassor_model.h"
#include "engine3d/renderer/draw_instance.h"
#include "engine3d/renderer/render_target.h"
#include "engine3d/renderer/renderer.h"

namespace engine3d::renderer {

// What the device answers once when the view binds to it.
struct SViewCaps {
  bool shaderLevel2 = false;
  bool shaderLevel3 = false;
  bool shaderLevel4 = false;
  bool caps35 = false;
  bool filterShaders = false;
  bool caps40 = false;  // shadow maps
  bool caps41 = false;  // soft fog edge
  bool caps42 = false;  // depth of field
  bool caps43 = false;  // ambient occlusion
};

// Capability queries and device state the view needs beyond IGraphEngine.
class IViewDevice {
public:
  virtual SViewCaps QueryCaps() = 0;
  virtual bool IsMultiSampleSupported(int32_t level) = 0;
  virtual void SetRasterizerState(int32_t state) = 0;
  virtual void SetColorWrites(bool on) = 0;
  // Clears the current target's colour and its depth to 1.0; a device whose ClearTarget
  // clears depth as well keeps this form.
  virtual void ClearColourAndDepth(IGraphEngine& graph, uint32_t argb) { graph.ClearTarget(argb); }
  // Copies the target into memory: rows of `pitch` bytes, 4 bytes a pixel (B, G, R, A).
  virtual bool ReadTarget(IRenderTexture& target, std::vector<uint8_t>& pixels, int32_t& pitch) = 0;

protected:
  ~IViewDevice() = default;
};

// The frame's passes that belong to the shadow maps, the post-process frames and the
// instance views.
class IViewPasses {
public:
  // Shadow maps.
  virtual bool CreateShadowMaps(int32_t sizeLevel) = 0;
  virtual void ReleaseShadowMaps() = 0;
  virtual bool RefreshShadowMaps() = 0;
  virtual bool DrawShadowMaps(const CDrawInstanceList& list) = 0;
  // Binds split 0's blurred map to the stage and gives split 0's matrix and boundary; false
  // when no split exists or the bind fails.
  virtual bool BindShadowMap(int32_t stage, math3d::SMatrix& matrix, float& boundary) = 0;
  virtual bool DrawShadowDebugSprites() = 0;
  // Depth of field.
  virtual bool CreateDOFFrame(int32_t width, int32_t height) = 0;
  virtual void ReleaseDOFFrame() = 0;
  virtual bool RefreshDOFFrame() = 0;
  virtual bool ApplyDOF(IRenderTexture* scene, IRenderTexture* zMap, float farZ, float value1, float value2,
                        float value3) = 0;
  // Ambient occlusion.
  virtual bool CreateAOFrame(int32_t width, int32_t height) = 0;
  virtual void ReleaseAOFrame() = 0;
  virtual bool RefreshAOFrame() = 0;
  virtual bool RenderAO(IRenderTexture* zMap) = 0;
  virtual bool ComposeAO(int32_t r, int32_t g, int32_t b, bool occlusionAlone) = 0;
  // The instance views: their drawables for the frame, and the debug lines.
  virtual void CollectDrawables(CDrawInstanceList& list) = 0;
  virtual bool DrawDebugLines(CRenderer& renderer) = 0;

protected:
  ~IViewPasses() = default;
};

// The draw mode gives the render level; mode 2, and mode 3 without filter shaders, fall to
// 2 with caps 35 and to 1 without.
int32_t RenderLevelFor(int32_t drawMode, const SViewCaps& caps);

struct SViewResourceWants {
  bool shadowMaps = false;
  bool sceneTarget = false;  // the depth-of-field frame goes with it
  bool zMap = false;
  bool aoFrame = false;
};
SViewResourceWants WantedViewResources(const SSceneSettings& settings, int32_t renderLevel, const SViewCaps& caps);

// Adds the pixels' bytes 0, 1 and 2 (B, G, R) to their counters; alpha is not counted.
// False, counting nothing, when the rows do not fit the buffer or a row is narrower than
// its pixels.
bool CountColourBytes(const std::vector<uint8_t>& pixels, int32_t width, int32_t height, int32_t pitch,
                      std::array<uint32_t, 256>& counters);

// Debug switch n of the model, 0 when the debug mode is shorter.
int32_t DebugSwitch(const SSceneSettings& settings, size_t index);

class CViewFrame {
public:
  CViewFrame(IGraphEngine& graph, IViewDevice& device, IViewPasses& passes, ISceneOwner& owner);
  ~CViewFrame() { Release(); }
  CViewFrame(const CViewFrame&) = delete;
  CViewFrame& operator=(const CViewFrame&) = delete;

  // The render level of this frame from the model's draw mode.
  void SetRenderLevel(const SSceneSettings& settings) { m_renderLevel = RenderLevelFor(settings.drawMode, m_caps); }
  // Makes, remakes and drops the shadow maps, scene target, depth-of-field frame, Z map and
  // ambient-occlusion frame (in that order) as the switches and the viewport size ask.
  bool UpdateResources(const SSceneSettings& settings);
  // The frame: shadow maps, Z map, ambient occlusion, then the pass sequence.
  bool Draw(CCassorModel& model, CRenderer& renderer, CDrawInstanceList& list);
  // Draws the frame into a private target of the viewport's size and counts its colour
  // bytes (CountColourBytes). The caller builds the frame first.
  bool CountRenderedColours(CCassorModel& model, CRenderer& renderer, CDrawInstanceList& list,
                            std::array<uint32_t, 256>& counters);
  // Drops every device resource.
  void Release();

  int32_t GetRenderLevel() const { return m_renderLevel; }
  const SViewCaps& GetCaps() const { return m_caps; }
  bool IsShadowMapActive() const { return m_shadowMapsActive; }
  int32_t GetShadowModeInUse() const { return m_shadowModeInUse; }
  const CRenderTarget& GetSceneTarget() const { return m_sceneTarget; }
  const CRenderTarget& GetZMap() const { return m_zMap; }
  bool HasDOFFrame() const { return m_dofFrame; }
  bool HasAOFrame() const { return m_aoFrame; }

private:
  bool UpdateShadowMaps(const SSceneSettings& settings, bool wanted);
  bool RunPasses(CCassorModel& model, CRenderer& renderer, CDrawInstanceList& list);
  bool SwitchViewport(const SSceneSettings& settings);

  IGraphEngine& m_graph;
  IViewDevice& m_device;
  IViewPasses& m_passes;
  ISceneOwner& m_owner;
  SViewCaps m_caps;
  int32_t m_renderLevel = 1;
  bool m_shadowMapsActive = false;
  int32_t m_shadowModeInUse = -1;
  int32_t m_shadowSizeLevel = -1;
  CRenderTarget m_sceneTarget;
  bool m_dofFrame = false;
  int32_t m_dofWidth = 0;
  int32_t m_dofHeight = 0;
  CRenderTarget m_zMap;
  bool m_aoFrame = false;
  int32_t m_aoWidth = 0;
  int32_t m_aoHeight = 0;
  IViewport* m_viewport = nullptr;  // owned
};

}  // namespace engine3d::renderer
