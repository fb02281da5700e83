/*
 * Runs the per-frame path of the 3D layer's view. After a successful Init, Build brings the
 * instance views, camera, surface textures, bounding spheres and frame resources up to date; Draw
 * then fills the renderer's parameters from that state and hands over to CViewFrame, which reaches
 * the drawables and debug lines through CPasses. Without a model, frame or usable device, Build
 * and Draw do nothing and return true.
 */
#include "engine3d/renderer/cassor_view.h"

#include "engine3d/geometry/matrix_functions.h"

namespace engine3d::renderer {
namespace {

using math3d::S3D;
using math3d::SMatrix;

// The camera's axes in world space are the columns of the view's rotation.
S3D ColumnOf(const SMatrix& m, int column) { return {m.m[0][column], m.m[1][column], m.m[2][column]}; }

// A debug switch, 0 when the debug mode is too short to hold it.
int32_t Switch(const std::array<int32_t, 6>& mode, size_t index) { return index < mode.size() ? mode[index] : 0; }

}  // namespace

models::CSQT CameraPose(const geometry::CCamera& camera)
{
  // For a unit quaternion the conjugate is the inverse: a view rotation of (0, 0.6, 0, 0.8) gives
  // the orientation (0, -0.6, 0, 0.8).
  models::CSQT pose;
  const math3d::SQuaternion view = camera.GetRotation();
  pose.rotation = {-view.x, -view.y, -view.z, view.w};
  pose.translation = camera.position;
  return pose;
}

CCassorView::CCassorView(ISceneOwner& owner, IViewScene& scene, IViewEffects& effects, SViewDevices devices)
    : m_owner(owner), m_scene(scene), m_effects(effects), m_devices(devices)
{
}

bool CCassorView::Init(CCassorModel& model, IGraphEngine* graph)
{
  Clear();
  if (!graph || !m_devices.device || !m_devices.surfaces) return false;
  graph->AddRef();
  m_graph = graph;
  m_frame = std::make_unique<CViewFrame>(*m_graph, *m_devices.device, m_passes, m_owner);
  if (!m_renderer.CreateShader(*m_graph)) return m_owner.Report3DError("レンダラの初期化に失敗しました");
  // Set last: after a failed Init the model stays null, so Build and Draw do nothing.
  m_model = &model;
  return true;
}

void CCassorView::Clear()
{
  m_surfaceTextures.Clear();
  m_restored = false;
  m_debugLines.Release();
  // Ambient occlusion, Z map, depth of field, scene target, viewport, shadow maps.
  m_frame.reset();
  m_scene.ClearViews();
  if (m_graph) {
    // The fresh renderer replaces the old one while the graph engine is still referenced. A second
    // Clear finds m_graph null and releases nothing twice.
    m_renderer = CRenderer();
    m_graph->Release();
    m_graph = nullptr;
  }
  m_drawList.Clear();
  m_model = nullptr;
}

void CCassorView::SetThreadLoading(bool on)
{
  m_threadLoading = on;
  m_scene.SetThreadLoading(on);
}

bool CCassorView::IsLoading()
{
  if (m_scene.IsLoading()) return true;
  if (m_devices.surfaces && !m_surfaceTextures.IsReady(*m_devices.surfaces)) return true;
  return m_model && !m_scene.MatchesInstances(m_model->Instances(), Switch(m_model->Settings().debugMode, 0));
}

void CCassorView::TakeCamera()
{
  const SSceneSettings& settings = m_model->Settings();
  models::CSQT pose = CameraPose(settings.camera);
  if (!(settings.debugMode.size() >= 4 && settings.debugMode[3] != 0)) {
    // Reported below with the build's message.
    m_cameraBuilt = m_scene.BuildParticleCamera(pose);
  } else {
    // With debug switch 3 on, the particle camera is not built and Build must not report that as a
    // failure.
    m_cameraBuilt = true;
  }
  // The inverse of the orientation: the rotation of the view.
  const math3d::SQuaternion inverse{-pose.rotation.x, -pose.rotation.y, -pose.rotation.z, pose.rotation.w};
  SMatrix r;
  inverse.ToMatrix(r);
  m_up = ColumnOf(r, 1);
  m_right = ColumnOf(r, 0);
  m_cameraForward = ColumnOf(r, 2);
  m_cameraPosition = pose.translation;
  // Moving by the negated position comes before the turn: a camera at (0, 0, -10) shifts the world
  // by (0, 0, 10), which puts the camera at the origin.
  m_view = geometry::MakeTranslateMatrix(-pose.translation.x, -pose.translation.y, -pose.translation.z);
  m_view.Multiply(r);
  m_projection = settings.projection.matrix;
}

bool CCassorView::UpdateDebugLines()
{
  const SSceneSettings& settings = m_model->Settings();
  if (Switch(settings.debugMode, 1) == 0) return true;
  m_lineScratch.clear();
  if (!m_scene.GetDetectionLines(m_lineScratch)) return false;
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // Neither depth test nor depth writes, which puts the lines in the overlay pass that
  // DrawDebugLines asks for.
  return m_debugLines.SetLines(m_lineScratch, white, false, false, *m_graph);
}

bool CCassorView::Build(uint32_t elapsedMs)
{
  if (!m_model || !HasUsableDevice() || !m_frame) return true;
  const SSceneSettings& settings = m_model->Settings();
  m_frame->SetRenderLevel(settings);
  if (!m_scene.SetTextureReduction(settings.renderOptions[11])) return false;
  if (!m_scene.BuildViews(m_model->Instances(), settings.debugMode, m_surfaceTextures, *m_graph))
    return m_owner.Report3DError("インスタンスビューリストの生成に失敗しました");
  TakeCamera();
  if (!m_cameraBuilt) return m_owner.Report3DError("インスタンスビューリストのカメラビルドに失敗しました");

  SViewUpdate frame;
  frame.instances = &m_model->Instances();
  // Still the spheres of the previous Build; they are collected anew only after UpdateViews.
  frame.spheres = &m_spheres;
  frame.cameraPosition = m_cameraPosition;
  frame.up = m_up;
  frame.right = m_right;
  frame.view = m_view;
  frame.projection = m_projection;
  frame.debugMode = &settings.debugMode;
  frame.elapsedMs = elapsedMs;
  frame.graph = m_graph;
  frame.shadowModeInUse = m_frame->GetShadowModeInUse();
  if (!m_scene.UpdateViews(frame)) return m_owner.Report3DError("インスタンスビューリストのビルドに失敗しました");

  m_surfaceTextures.Purge();
  // The flag is off once MarkRestored was called, even with thread loading on; only Clear resets
  // the mark.
  if (!m_surfaceTextures.Update(*m_devices.surfaces, m_threadLoading && !m_restored))
    return m_owner.Report3DError("サーフェステクスチャの作成に失敗しました");

  m_spheres.Clear();
  m_scene.CollectBoundingVolumes(m_spheres);

  return m_frame->UpdateResources(settings) && UpdateDebugLines();
}

// View and projection are the copies TakeCamera made in the last Build, so a camera moved since
// then shows only after the next one.
void CCassorView::FillRenderParam() { m_renderer.Param().Fill(*m_model, m_view, m_projection, &m_model->Lights()); }

bool CCassorView::Draw()
{
  if (!m_model || !HasUsableDevice() || !m_frame) return true;
  FillRenderParam();
  return m_frame->Draw(*m_model, m_renderer, m_drawList);
}

bool CCassorView::CountRenderedColours(std::array<uint32_t, 256>& counters)
{
  // Unlike in Draw, a missing model or frame is a failure here. Build(0) refreshes the camera and
  // views with no time elapsed.
  if (!m_model || !m_frame || !Build(0)) return false;
  FillRenderParam();
  return m_frame->CountRenderedColours(*m_model, m_renderer, m_drawList, counters);
}

void CCassorView::CPasses::CollectDrawables(CDrawInstanceList& list)
{
  m_view.m_scene.PrepareDrawOptions();
  m_view.m_scene.CollectDrawables(list);
}

bool CCassorView::CPasses::DrawDebugLines(CRenderer& renderer)
{
  return m_view.m_debugLines.Draw(kPassOverlay, &renderer, m_view.m_graph);
}

}  // namespace engine3d::renderer
