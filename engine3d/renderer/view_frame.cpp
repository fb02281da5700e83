/*
 * Keeps a view's device resources in step with the model's switches and draws its frames from
 * them. The render level decides which resources are wanted, so it is set before UpdateResources,
 * and UpdateResources runs before Draw, which mostly tests what exists rather than what the
 * settings ask for. Draw collects and sorts the drawables, fills the shadow maps, Z map and
 * occlusion frame, then lets RunPasses draw the picture that reads them. The renderer's shared
 * parameters carry the shadow and Z map state from step to step.
 */
#include "engine3d/renderer/view_frame.h"

#include <cmath>

namespace engine3d::renderer {

namespace {

int32_t EffectSwitch(const SSceneSettings& settings, int32_t key)
{
  auto found = settings.effectSwitches.find(key);
  return found == settings.effectSwitches.end() ? 0 : found->second;
}

// An ambient-occlusion tint value as a byte of the compose colour; 0 for a missing value.
int32_t TintByte(const SSceneSettings& settings, size_t index)
{
  // The cast cuts the fraction off: 1.0 gives 255 and 0.5 gives 127.
  return index < settings.aoValues.size() ? static_cast<int32_t>(settings.aoValues[index] * 255.0f) : 0;
}

math3d::S3D Normalised(const math3d::S3D& v)
{
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector comes back unchanged, which avoids dividing by zero.
  if (length <= 0.0f) return v;
  return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

int32_t RenderLevelFor(int32_t drawMode, const SViewCaps& caps)
{
  // Mode 3 keeps its level only with filter shaders; without them it gives 2 or 1 like mode 2. Any
  // other mode passes through as the level itself.
  if (drawMode == 2 || (drawMode == 3 && !caps.filterShaders)) return caps.caps35 ? 2 : 1;
  return drawMode;
}

SViewResourceWants WantedViewResources(const SSceneSettings& settings, int32_t renderLevel, const SViewCaps& caps)
{
  SViewResourceWants wants;
  // Below level 2 every want stays false, so UpdateResources drops whatever an earlier, higher
  // level had made.
  if (renderLevel < 2) return wants;
  const bool dof = EffectSwitch(settings, 2) > 0;
  const bool softFogEdge = settings.renderOptions[8] > 0;
  const bool ao = settings.renderOptions[9] > 0;
  wants.shadowMaps = settings.shadowMode > 0 && caps.shaderLevel3 && caps.caps40;
  wants.sceneTarget = dof && caps.caps42;
  // Three effects share the one Z map, and each counts only when its own capability is there: the
  // fog edge alone is enough to want it, with depth of field and occlusion both off.
  wants.zMap = caps.shaderLevel2 && ((softFogEdge && caps.caps41) || (dof && caps.caps42) || (ao && caps.caps43));
  wants.aoFrame = ao && caps.caps43;
  return wants;
}

bool CountColourBytes(const std::vector<uint8_t>& pixels, int32_t width, int32_t height, int32_t pitch,
                      std::array<uint32_t, 256>& counters)
{
  // Negative values have to go before the unsigned casts below, which would turn them into huge
  // sizes.
  if (width < 0 || height < 0 || pitch < 0) return false;
  const uint64_t rowBytes = static_cast<uint64_t>(width) * 4u;
  // The last row needs only its pixels, not a full pitch: width 2, height 3 and pitch 16 need 16 *
  // 2 + 8 = 40 bytes. The sums are 64-bit so that large sizes do not wrap. A height of 0 passes
  // and counts nothing.
  if (height > 0 && (rowBytes > static_cast<uint64_t>(pitch) ||
                     static_cast<uint64_t>(pitch) * static_cast<uint64_t>(height - 1) + rowBytes > pixels.size()))
    return false;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = pixels.data() + static_cast<size_t>(pitch) * static_cast<size_t>(y);
    for (int32_t x = 0; x < width; ++x) {
      // The three channels share one set of counters, so a pixel with B, G and R all 10 raises
      // counter 10 by three.
      ++counters[row[x * 4 + 0]];
      ++counters[row[x * 4 + 1]];
      ++counters[row[x * 4 + 2]];
    }
  }
  return true;
}

int32_t DebugSwitch(const SSceneSettings& settings, size_t index)
{
  return index < settings.debugMode.size() ? settings.debugMode[index] : 0;
}

CViewFrame::CViewFrame(IGraphEngine& graph, IViewDevice& device, IViewPasses& passes, ISceneOwner& owner)
    : m_graph(graph), m_device(device), m_passes(passes), m_owner(owner), m_caps(device.QueryCaps())
{
}

void CViewFrame::Release()
{
  // The resources go in the reverse of the order UpdateResources makes them. The flags are cleared
  // along the way, so the destructor can run this again after an explicit call without releasing a
  // pass's frame twice.
  if (m_aoFrame) m_passes.ReleaseAOFrame();
  m_aoFrame = false;
  m_zMap.Release();
  if (m_dofFrame) m_passes.ReleaseDOFFrame();
  m_dofFrame = false;
  m_sceneTarget.Release();
  if (m_viewport) m_viewport->Release();
  m_viewport = nullptr;
  // Either mark is enough: a size level without the active flag means the maps were created but
  // their refresh failed.
  if (m_shadowMapsActive || m_shadowSizeLevel >= 0) m_passes.ReleaseShadowMaps();
  m_shadowMapsActive = false;
  m_shadowModeInUse = -1;
  m_shadowSizeLevel = -1;
}

bool CViewFrame::UpdateShadowMaps(const SSceneSettings& settings, bool wanted)
{
  if (!wanted) {
    if (m_shadowMapsActive) {
      m_passes.ReleaseShadowMaps();
      m_shadowMapsActive = false;
      m_shadowModeInUse = -1;
      m_shadowSizeLevel = -1;
    }
    return true;
  }
  // The maps are remade only when the size level changes; -1 stands for none made, so a failed
  // creation is tried again on the next call.
  if (m_shadowSizeLevel < 0 || m_shadowSizeLevel != settings.shadowMapLevel) {
    if (!m_passes.CreateShadowMaps(settings.shadowMapLevel)) {
      m_shadowSizeLevel = -1;
      return m_owner.Report3DError("シャドウマップの作成に失敗しました");
    }
    m_shadowSizeLevel = settings.shadowMapLevel;
  }
  if (!m_passes.RefreshShadowMaps()) return false;
  // Mode and flag are set only after the refresh succeeds, since Draw takes the active flag as
  // leave to draw and bind the maps.
  m_shadowModeInUse = settings.shadowMode;
  m_shadowMapsActive = true;
  return true;
}

bool CViewFrame::UpdateResources(const SSceneSettings& settings)
{
  const SViewResourceWants wants = WantedViewResources(settings, m_renderLevel, m_caps);
  const int32_t w = settings.viewport[2];
  const int32_t h = settings.viewport[3];
  if (!UpdateShadowMaps(settings, wants.shadowMaps)) return false;

  if (wants.sceneTarget) {
    const int32_t level = m_graph.GetMultiSampleLevel();
    // An unsupported level falls back to 0, and this adjusted value is the one compared below, so
    // the target is not remade just because the graph engine asks for more samples.
    const int32_t samples = m_device.IsMultiSampleSupported(level) ? level : 0;
    if (!m_sceneTarget.IsCreated() || m_sceneTarget.GetWidth() != w || m_sceneTarget.GetHeight() != h ||
        m_sceneTarget.GetMultiSampleLevel() != samples) {
      if (!m_sceneTarget.Create(w, h, kFormatRGBA8, samples, 0, m_graph, m_owner)) return false;
    }
  } else {
    m_sceneTarget.Release();
  }

  // The depth-of-field frame is wanted exactly when the scene target is.
  if (wants.sceneTarget) {
    if (!m_dofFrame || m_dofWidth != w || m_dofHeight != h) {
      if (m_dofFrame) m_passes.ReleaseDOFFrame();
      // The flag drops before the creation is tried, so a failure leaves no frame marked as
      // present and the next call starts afresh.
      m_dofFrame = false;
      if (!m_passes.CreateDOFFrame(w, h)) return false;
      m_dofFrame = true;
      m_dofWidth = w;
      m_dofHeight = h;
    }
    if (!m_passes.RefreshDOFFrame()) return false;
  } else if (m_dofFrame) {
    m_passes.ReleaseDOFFrame();
    m_dofFrame = false;
  }

  if (wants.zMap) {
    if (!m_zMap.IsCreated() || m_zMap.GetWidth() != w || m_zMap.GetHeight() != h) {
      if (!m_zMap.Create(w, h, kFormatRGBA16Float, 0, 0, m_graph, m_owner)) return false;
    }
  } else {
    m_zMap.Release();
  }

  if (wants.aoFrame) {
    if (!m_aoFrame || m_aoWidth != w || m_aoHeight != h) {
      if (m_aoFrame) m_passes.ReleaseAOFrame();
      m_aoFrame = false;
      if (!m_passes.CreateAOFrame(w, h)) return false;
      m_aoFrame = true;
      m_aoWidth = w;
      m_aoHeight = h;
    }
    if (!m_passes.RefreshAOFrame()) return false;
  } else if (m_aoFrame) {
    m_passes.ReleaseAOFrame();
    m_aoFrame = false;
  }
  return true;
}

bool CViewFrame::SwitchViewport(const SSceneSettings& settings)
{
  const auto& vp = settings.viewport;
  if (vp[0] < 0 || vp[1] < 0) return false;
  // The viewport object is made on first use and kept until Release; later calls only set its
  // rectangle again.
  if (!m_viewport) m_viewport = m_graph.CreateViewport();
  if (!m_viewport) return false;
  m_viewport->Set(static_cast<float>(vp[0]), static_cast<float>(vp[1]), static_cast<float>(vp[2]),
                  static_cast<float>(vp[3]), 0.0f, 1.0f);
  if (!m_viewport->Apply()) return m_owner.Report3DError("ビューポートの切り替えに失敗しました");
  return true;
}

bool CViewFrame::Draw(CCassorModel& model, CRenderer& renderer, CDrawInstanceList& list)
{
  const SSceneSettings& settings = model.Settings();
  m_graph.SetBlendMode(0);
  list.Clear();
  m_passes.CollectDrawables(list);
  list.Sort();

  // The shadow maps come first because RunPasses binds split 0's result for the main draws.
  if (m_shadowMapsActive && !m_passes.DrawShadowMaps(list))
    return m_owner.Report3DError("シャドウマップのビルドに失敗しました");
  renderer.Config().renderLevel = m_renderLevel;
  renderer.Config().bumpMode = settings.renderOptions[1];
  // What this view adds to the frame's parameters; the Z map is offered to the draws only
  // once it has been drawn.
  CRenderParam& param = renderer.Param();
  param.shadowMapsActive = m_shadowMapsActive;
  // RunPasses raises this flag and does not lower it, so it has to be cleared here before the Z
  // map draws of the next frame.
  param.shadowFlag = 0;
  param.edgePass = false;
  param.zMap = nullptr;

  if (m_zMap.IsCreated()) {
    if (!m_zMap.BeginDraw()) return false;
    m_device.ClearColourAndDepth(m_graph, 0);
    if (!list.DrawAll(3, &renderer, &m_graph)) {
      // The target is closed on the failure path too, so that a failed draw does not leave it
      // begun.
      m_zMap.EndDraw();
      return m_owner.Report3DError("インスタンスビューのＺマップ描画に失敗しました");
    }
    if (!m_zMap.EndDraw()) return false;
    param.zMap = m_zMap.GetTexture();
    param.zMapWidth = m_zMap.GetWidth();
    param.zMapHeight = m_zMap.GetHeight();
  }
  // Occlusion is worked out from the Z map just drawn, and RunPasses composes it over the picture
  // later.
  if (m_aoFrame && !m_passes.RenderAO(m_zMap.GetTexture())) return false;
  if (!RunPasses(model, renderer, list)) return false;
  m_graph.ResetRenderState();
  return true;
}

bool CViewFrame::CountRenderedColours(CCassorModel& model, CRenderer& renderer, CDrawInstanceList& list,
                                      std::array<uint32_t, 256>& counters)
{
  const int32_t width = model.Settings().viewport[2];
  const int32_t height = model.Settings().viewport[3];
  CRenderTarget target;
  if (!target.Create(width, height, kFormatRGBA8, 0, 0, m_graph, m_owner)) return false;
  if (!m_graph.SetBackBufferTarget() || !target.BeginDraw()) return false;
  m_device.ClearColourAndDepth(m_graph, 0);
  // The target is ended whether or not the draw succeeded; both results are tested afterwards, and
  // the pixels are read only once the frame has ended.
  const bool drawn = Draw(model, renderer, list);
  const bool ended = target.EndDraw();
  if (!drawn || !ended || !m_graph.EndFrame()) return false;
  std::vector<uint8_t> pixels;
  int32_t pitch = 0;
  if (!m_device.ReadTarget(*target.GetTexture(), pixels, pitch)) return false;
  return CountColourBytes(pixels, width, height, pitch, counters);
}

bool CViewFrame::RunPasses(CCassorModel& model, CRenderer& renderer, CDrawInstanceList& list)
{
  const SSceneSettings& settings = model.Settings();
  // The model's own depthOfField setting plays no part in WantedViewResources, so turning it off
  // skips the effect while the target and frame stay allocated.
  const bool dofInUse = m_sceneTarget.IsCreated() && EffectSwitch(settings, 2) > 0 && settings.depthOfField;
  if (dofInUse) {
    if (!m_sceneTarget.BeginDraw()) return false;
    m_device.ClearColourAndDepth(m_graph, 0);
  } else if (!SwitchViewport(settings)) {
    return false;
  }

  if (m_shadowMapsActive) {
    CRenderParam& param = renderer.Param();
    param.shadowFlag = 1;
    math3d::SMatrix matrix;
    float boundary = 0.0f;
    if (!m_passes.BindShadowMap(kShadowMapStage, matrix, boundary)) return false;
    // The light direction is brought to unit length here; a zero direction stays zero.
    param.shadows[0] = CRenderShadowParam(settings.shadowBias, matrix, Normalised(settings.lightDirection), boundary);
  }

  if (!list.DrawAll(0, &renderer, &m_graph)) return m_owner.Report3DError("非アルファインスタンス描画に失敗しました");

  if (EffectSwitch(settings, 0) > 0) {
    renderer.Param().edgePass = true;
    // Edges draw under rasterizer state 1. State 2 and the edge flag are put back before the
    // result is tested, so a failure does not leak them into later draws.
    m_device.SetRasterizerState(1);
    const bool drawn = list.DrawAll(1, &renderer, &m_graph);
    m_device.SetRasterizerState(2);
    renderer.Param().edgePass = false;
    if (!drawn) return m_owner.Report3DError("エッジ描画に失敗しました");
  }

  m_graph.ResetCurrentShader();
  const int32_t debug5 = DebugSwitch(settings, 5);
  // A value of 4 in debug switch 5 shows the occlusion alone, which is why passes 2 and 4 to 6 are
  // skipped below.
  if (m_aoFrame && !m_passes.ComposeAO(TintByte(settings, 0), TintByte(settings, 1), TintByte(settings, 2), debug5 == 4))
    return false;

  if (debug5 != 4) {
    // Pass 2 runs with colour writes off and so leaves the picture untouched. Writes come back on
    // before its result is tested, because passes 4 to 6 need them.
    m_device.SetColorWrites(false);
    const bool primed = list.DrawAll(2, &renderer, &m_graph);
    m_device.SetColorWrites(true);
    if (!primed) return false;
    for (int32_t pass = 4; pass <= 6; ++pass) {
      if (!list.DrawAll(pass, &renderer, &m_graph)) return false;
    }
  }

  if (DebugSwitch(settings, 4) > 0 && !m_passes.DrawShadowDebugSprites())
    return m_owner.Report3DError("シャドウマップのデバッグ表示に失敗しました");
  // This test is for non-zero and the one above for positive, so a negative value turns on the
  // lines but would not turn on the sprites.
  if (DebugSwitch(settings, 1) != 0 && !m_passes.DrawDebugLines(renderer)) return false;
  if (!renderer.ResetShader()) return false;

  if (dofInUse) {
    // The scene target must be ended before ApplyDOF reads it as a texture, and the view's
    // viewport has not been set yet on this path.
    if (!m_sceneTarget.EndDraw()) return false;
    if (!SwitchViewport(settings)) return false;
    if (m_dofFrame) {
      const auto& values = settings.depthOfFieldValues;
      // The three values are scaled by a thousandth: 500 is passed as 0.5.
      if (!m_passes.ApplyDOF(m_sceneTarget.GetTexture(), m_zMap.GetTexture(), settings.projection.farZ,
                             values[0] * 0.001f, values[1] * 0.001f, values[2] * 0.001f))
        return false;
    }
  }

  // Both paths have been through SwitchViewport by now, so the viewport exists; restoring it comes
  // after the last draw.
  if (!m_viewport || !m_viewport->Restore()) return m_owner.Report3DError("ビューポートの復帰に失敗しました");
  return true;
}

}  // namespace engine3d::renderer
