#pragma once
// The view of a 3D scene: turns the scene model into one drawn frame. It exists while its
// engine draws and owns what lives on the device for that: the renderer with its
// parameters and shader selection, the frame's resources (CViewFrame), the surface
// textures, the debug line list and the viewport. The instance views of the 3D engine core
// (one per instance, holding its drawables) are reached through IViewScene; shadow maps and
// post-process frames plug in through IViewEffects. Build runs once a frame after the model
// step, Draw when the parts engine composes the 3D layer; each step reports its own
// failure through the owner and returns false. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine3d/geometry/debug_lines.h"
#include "engine3d/models/sphere.h"
#include "engine3d/models/sqt.h"
#include "engine3d/renderer/line_list_view.h"
#include "engine3d/renderer/surface_texture.h"
#include "engine3d/renderer/view_frame.h"

namespace engine3d::renderer {

// What the instance views get for their per-frame build.
struct SViewUpdate {
  IInstanceList* instances = nullptr;
  models::CSphereVolumeList* spheres = nullptr;
  math3d::S3D up;
  math3d::S3D right;
  math3d::SMatrix view;
  math3d::SMatrix projection;
  const std::array<int32_t, 6>* debugMode = nullptr;
  uint32_t elapsedMs = 0;
  IGraphEngine* graph = nullptr;
  int32_t shadowModeInUse = -1;
};

// What the view asks of the 3D engine core: its texture manager, the instance views and
// the 2D detection.
class IViewScene {
public:
  virtual bool SetTextureReduction(int32_t level) = 0;
  // Makes one instance view per instance (with the surface textures their materials use).
  virtual bool BuildViews(IInstanceList& instances, const std::array<int32_t, 6>& debugMode,
                          CSurfaceTextureManager& textures, IGraphEngine& graph) = 0;
  virtual bool BuildParticleCamera(const models::CSQT& pose) = 0;
  virtual bool UpdateViews(const SViewUpdate& frame) = 0;
  // Each instance view adds its drawable's sphere.
  virtual void CollectBoundingVolumes(models::CSphereVolumeList& spheres) = 0;
  virtual void PrepareDrawOptions() = 0;
  virtual void CollectDrawables(CDrawInstanceList& list) = 0;
  // Pending loads of the instance views.
  virtual bool IsLoading() = 0;
  // Whether there is exactly one view for each instance (debug switch 0 rebuilds them).
  virtual bool MatchesInstances(IInstanceList& instances, int32_t debugSwitch0) = 0;
  virtual void SetThreadLoading(bool on) = 0;
  // Drops every instance view.
  virtual void ClearViews() = 0;
  // The built map of the 2D detection as lines.
  virtual bool GetDetectionLines(std::vector<geometry::CLine>& lines) = 0;

protected:
  ~IViewScene() = default;
};

// The shadow maps and post-process frames of the view: the parts of IViewPasses that are
// not the instance views' or the debug lines', given the model's settings and the frame's
// caster spheres where they need them (CViewEffects is the one on the device).
class IViewEffects {
public:
  virtual bool CreateShadowMaps(int32_t sizeLevel) = 0;
  virtual void ReleaseShadowMaps() = 0;
  virtual bool RefreshShadowMaps() = 0;
  virtual bool DrawShadowMaps(const SSceneSettings& settings, const models::CSphereVolumeList& casters) = 0;
  virtual bool BindShadowMap(int32_t stage, const SSceneSettings& settings, math3d::SMatrix& matrix,
                             float& boundary) = 0;
  virtual bool DrawShadowDebugSprites() = 0;
  virtual bool CreateDOFFrame(int32_t width, int32_t height) = 0;
  virtual void ReleaseDOFFrame() = 0;
  virtual bool RefreshDOFFrame() = 0;
  virtual bool ApplyDOF(IRenderTexture* scene, IRenderTexture* zMap, float farZ, float value1, float value2,
                        float value3) = 0;
  virtual bool CreateAOFrame(int32_t width, int32_t height) = 0;
  virtual void ReleaseAOFrame() = 0;
  virtual bool RefreshAOFrame() = 0;
  virtual bool RenderAO(IRenderTexture* zMap, const SSceneSettings& settings) = 0;
  virtual bool ComposeAO(int32_t r, int32_t g, int32_t b, bool occlusionAlone) = 0;

protected:
  ~IViewEffects() = default;
};

// Effects of a view that has none: no shadow map or frame can be made, so every wanted one
// fails its build; the rest succeed doing nothing.
class CNoViewEffects final : public IViewEffects {
public:
  bool CreateShadowMaps(int32_t) override { return false; }
  void ReleaseShadowMaps() override {}
  bool RefreshShadowMaps() override { return true; }
  bool DrawShadowMaps(const SSceneSettings&, const models::CSphereVolumeList&) override { return true; }
  bool BindShadowMap(int32_t, const SSceneSettings&, math3d::SMatrix&, float&) override { return false; }
  bool DrawShadowDebugSprites() override { return true; }
  bool CreateDOFFrame(int32_t, int32_t) override { return false; }
  void ReleaseDOFFrame() override {}
  bool RefreshDOFFrame() override { return true; }
  bool ApplyDOF(IRenderTexture*, IRenderTexture*, float, float, float, float) override { return true; }
  bool CreateAOFrame(int32_t, int32_t) override { return false; }
  void ReleaseAOFrame() override {}
  bool RefreshAOFrame() override { return true; }
  bool RenderAO(IRenderTexture*, const SSceneSettings&) override { return true; }
  bool ComposeAO(int32_t, int32_t, int32_t, bool) override { return true; }
};

// The device side of a view: the capability queries and states beyond IGraphEngine, and
// the maker of surface textures.
struct SViewDevices {
  IViewDevice* device = nullptr;
  ISurfaceTextureDevice* surfaces = nullptr;
};

class CCassorView final : public ISceneView {
public:
  // The owner reports; the scene, the effects and the devices outlive the view.
  CCassorView(ISceneOwner& owner, IViewScene& scene, IViewEffects& effects, SViewDevices devices);
  ~CCassorView() override { Clear(); }
  CCassorView(const CCassorView&) = delete;
  CCassorView& operator=(const CCassorView&) = delete;

  // Binds the view to the model and the graph engine (one reference), asks the device's
  // capabilities and makes the shader selection. False without a graph engine or devices.
  bool Init(CCassorModel& model, IGraphEngine* graph);
  // Drops everything on the device and the graph engine.
  void Clear();

  bool Build(uint32_t elapsedMs) override;
  bool Draw() override;
  bool IsLoading() override;
  void SetThreadLoading(bool on) override;
  void MarkRestored() override { m_restored = true; }
  // Draws the frame into a private target of the viewport's size and counts the values of
  // its colour bytes (alpha not counted). Builds the frame first (elapsed 0).
  bool CountRenderedColours(std::array<uint32_t, 256>& counters) override;

  int32_t GetRenderLevel() const { return m_frame ? m_frame->GetRenderLevel() : 1; }
  CViewFrame* Frame() { return m_frame.get(); }
  CRenderer& Renderer() { return m_renderer; }
  CLineListView& DebugLines() { return m_debugLines; }
  CSurfaceTextureManager& SurfaceTextures() { return m_surfaceTextures; }
  const models::CSphereVolumeList& BoundingSpheres() const { return m_spheres; }
  const math3d::S3D& CameraForward() const { return m_cameraForward; }
  const math3d::S3D& CameraPosition() const { return m_cameraPosition; }
  const math3d::SMatrix& ViewMatrix() const { return m_view; }
  const math3d::SMatrix& ProjectionMatrix() const { return m_projection; }
  bool IsRestored() const { return m_restored; }
  bool GetThreadLoading() const { return m_threadLoading; }

private:
  // The frame's passes: the effects, the instance views' drawables and the debug lines.
  class CPasses final : public IViewPasses {
  public:
    explicit CPasses(CCassorView& view) : m_view(view) {}
    bool CreateShadowMaps(int32_t level) override { return m_view.m_effects.CreateShadowMaps(level); }
    void ReleaseShadowMaps() override { m_view.m_effects.ReleaseShadowMaps(); }
    bool RefreshShadowMaps() override { return m_view.m_effects.RefreshShadowMaps(); }
    bool DrawShadowMaps(const CDrawInstanceList&) override
    {
      return m_view.m_model && m_view.m_effects.DrawShadowMaps(m_view.m_model->Settings(), m_view.m_spheres);
    }
    bool BindShadowMap(int32_t stage, math3d::SMatrix& matrix, float& boundary) override
    {
      return m_view.m_model && m_view.m_effects.BindShadowMap(stage, m_view.m_model->Settings(), matrix, boundary);
    }
    bool DrawShadowDebugSprites() override { return m_view.m_effects.DrawShadowDebugSprites(); }
    bool CreateDOFFrame(int32_t w, int32_t h) override { return m_view.m_effects.CreateDOFFrame(w, h); }
    void ReleaseDOFFrame() override { m_view.m_effects.ReleaseDOFFrame(); }
    bool RefreshDOFFrame() override { return m_view.m_effects.RefreshDOFFrame(); }
    bool ApplyDOF(IRenderTexture* scene, IRenderTexture* zMap, float farZ, float v1, float v2, float v3) override
    {
      return m_view.m_effects.ApplyDOF(scene, zMap, farZ, v1, v2, v3);
    }
    bool CreateAOFrame(int32_t w, int32_t h) override { return m_view.m_effects.CreateAOFrame(w, h); }
    void ReleaseAOFrame() override { m_view.m_effects.ReleaseAOFrame(); }
    bool RefreshAOFrame() override { return m_view.m_effects.RefreshAOFrame(); }
    bool RenderAO(IRenderTexture* zMap) override
    {
      return m_view.m_model && m_view.m_effects.RenderAO(zMap, m_view.m_model->Settings());
    }
    bool ComposeAO(int32_t r, int32_t g, int32_t b, bool alone) override
    {
      return m_view.m_effects.ComposeAO(r, g, b, alone);
    }
    void CollectDrawables(CDrawInstanceList& list) override;
    bool DrawDebugLines(CRenderer& renderer) override;

  private:
    CCassorView& m_view;
  };

  bool HasUsableDevice() const { return m_graph && m_graph->HasDevice(); }
  void TakeCamera();
  bool UpdateDebugLines();
  void FillRenderParam();

  ISceneOwner& m_owner;
  IViewScene& m_scene;
  IViewEffects& m_effects;
  SViewDevices m_devices;
  CPasses m_passes{*this};
  CCassorModel* m_model = nullptr;
  IGraphEngine* m_graph = nullptr;  // one reference between Init and Clear
  CRenderer m_renderer;
  std::unique_ptr<CViewFrame> m_frame;  // capabilities and device resources
  bool m_threadLoading = true;
  models::CSphereVolumeList m_spheres;
  math3d::S3D m_cameraForward;
  math3d::S3D m_cameraPosition;
  math3d::S3D m_up;
  math3d::S3D m_right;
  bool m_cameraBuilt = true;
  math3d::SMatrix m_view;
  math3d::SMatrix m_projection;
  CDrawInstanceList m_drawList;  // kept from frame to frame
  CLineListView m_debugLines;
  std::vector<geometry::CLine> m_lineScratch;
  bool m_restored = false;
  CSurfaceTextureManager m_surfaceTextures;
};

// The camera's pose as the view takes it: the camera position and its orientation (the
// inverse of the view matrix's rotation).
models::CSQT CameraPose(const geometry::CCamera& camera);

}  // namespace engine3d::renderer
