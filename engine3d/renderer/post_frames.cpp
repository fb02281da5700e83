/*
 * Runs two full-screen effects as chains of off-screen and on-screen draws, where a failing step
 * ends the chain with false. Each effect creates its sprite and buffers together or keeps none of
 * them. Depth of field does its work in one call, while occlusion takes two: Render draws and
 * blurs the occlusion, and Compose lays that result over the view, so Render must come first.
 */
#include "engine3d/renderer/post_frames.h"

#include <algorithm>

namespace engine3d::renderer {

namespace {

void DepthOffBlendReplace(IGraphEngine& graph)
{
  graph.SetDepthEnable(false);
  graph.SetDepthWrite(false);
  graph.SetBlendMode(0);
}

}  // namespace

bool CDOFFrame::Create(int32_t width, int32_t height, IGraphEngine& graph, ISceneOwner& owner)
{
  // Releasing first lets Create be called again for a new size. The size is stored only at the
  // end, so it stays 0 by 0 after a failure.
  Release();
  if (!m_blur.Create(kDepthOfFieldBlur, width, height, graph, owner) ||
      !m_sprite.Create(graph, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 1)) {
    Release();
    return false;
  }
  m_width = width;
  m_height = height;
  return true;
}

void CDOFFrame::Release()
{
  m_blur.Release();
  m_sprite.Release();
  m_width = m_height = 0;
}

bool CDOFFrame::RefreshSprites(IGraphEngine& graph, IPostDevice& device)
{
  // Stops at the first failure, leaving the blur's sprite unrefreshed when this one fails.
  return m_sprite.Refresh(graph, device) && m_blur.RefreshSprite(graph, device);
}

bool CDOFFrame::Apply(IRenderTexture* scene, IRenderTexture* zMap, IGraphEngine& graph, IPostDevice& device,
                      float farZ, float value1, float value2, float value3)
{
  if (!scene || !zMap) return false;
  // The blur runs first because its result is an input of the mix, and it works at the scene
  // picture's own size.
  if (!m_blur.Apply(graph, device, *scene, scene->GetWidth(), scene->GetHeight())) return false;
  DepthOffBlendReplace(graph);
  IRenderTexture* blurred = m_blur.GetResult();
  // Stage 0 takes the sharp picture, stage 1 the blurred one and stage 2 the Z map.
  if (!scene->Bind(0, 0, 0, 1) || !blurred->Bind(1, 1, 0, 1) || !zMap->Bind(2, 0, 0, 1)) return false;
  if (!device.SetDepthOfFieldShader(farZ, value1, value2, value3, m_sprite.GetWidth(), m_sprite.GetHeight()))
    return false;
  const bool drawn = m_sprite.Draw();
  graph.ResetCurrentShader();
  return drawn;
}

uint32_t OcclusionComposeColour(int32_t r, int32_t g, int32_t b, bool occlusionAlone)
{
  if (occlusionAlone) return 0xFFFFFFFFu;
  // Clamping keeps a channel from spilling into its neighbour: (300, 128, -5) gives 0xFFFF8000.
  const auto byte = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}

bool CSSAOFrame::Create(int32_t width, int32_t height, IGraphEngine& graph, ISceneOwner& owner)
{
  Release();
  if (!m_sprite.Create(graph, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 1) ||
      !m_occlusion.Create(width, height, kFormatRGBA8, 0, 0, graph, owner) ||
      !m_blur.Create(kOcclusionBlur, width, height, graph, owner)) {
    Release();
    return false;
  }
  m_width = width;
  m_height = height;
  return true;
}

void CSSAOFrame::Release()
{
  m_sprite.Release();
  m_occlusion.Release();
  m_blur.Release();
  m_width = m_height = 0;
}

bool CSSAOFrame::RefreshSprites(IGraphEngine& graph, IPostDevice& device)
{
  return m_sprite.Refresh(graph, device) && m_blur.RefreshSprite(graph, device);
}

bool CSSAOFrame::Render(IGraphEngine& graph, IPostDevice& device, IRenderTexture* zMap, int32_t width,
                        int32_t height, const geometry::CProjection& projection, const std::vector<float>& aoValues)
{
  if (!zMap || !m_occlusion.IsCreated()) return false;
  DepthOffBlendReplace(graph);
  SOcclusionShaderArgs args;
  args.projectionWidth = projection.width;
  args.projectionHeight = projection.height;
  args.fieldOfView = projection.fieldOfView;
  args.nearZ = projection.nearZ;
  args.farZ = projection.farZ;
  // The first three entries are the tint, so value i sits at index i + 3. A list of 5 entries
  // fills values 0 and 1 and leaves the other four at 0.
  for (size_t i = 0; i < 6; ++i) args.values[i] = i + 3 < aoValues.size() ? aoValues[i + 3] : 0.0f;
  args.width = width;
  args.height = height;
  if (!device.SetSSAOShader(args)) return false;
  if (!m_occlusion.BeginDraw()) return false;
  const bool drawn = zMap->Bind(0, 0, 0, 1) && m_sprite.Draw();
  // EndDraw is tested first so that it runs even when the draw failed; with the tests swapped, a
  // failed draw would leave the target open.
  if (!m_occlusion.EndDraw() || !drawn) return false;
  graph.ResetCurrentShader();
  return m_blur.Apply(graph, device, *m_occlusion.GetTexture(), width, height);
}

bool CSSAOFrame::Compose(IGraphEngine& graph, IPostDevice& device, uint32_t tint, bool occlusionAlone)
{
  IRenderTexture* occlusion = m_blur.GetResult();
  if (!occlusion) return false;
  graph.SetDepthEnable(false);
  graph.SetDepthWrite(false);
  if (!occlusion->Bind(0, 0, 0, 1)) return false;
  // The tint's own alpha is overridden: 0x00204060 becomes 0xFF204060.
  const uint32_t colour = occlusionAlone ? 0xFFFFFFFFu : (tint | 0xFF000000u);
  if (!device.SetTransformedSpriteColour(true, false, false, true, colour)) return false;
  IViewport* viewport = graph.CreateViewport();
  if (!viewport) return false;
  // Covers the whole view, whose size may differ from the size the frame was created with.
  viewport->Set(0.0f, 0.0f, static_cast<float>(device.GetViewWidth()), static_cast<float>(device.GetViewHeight()),
                0.0f, 1.0f);
  bool drawn = viewport->Apply();
  if (drawn) {
    graph.SetBlendMode(occlusionAlone ? 6 : 1);
    drawn = m_sprite.Draw();
    // Restore stands before the && so that the viewport is put back even when the sprite failed to
    // draw.
    drawn = viewport->Restore() && drawn;
  }
  // Reached whether or not the viewport could be applied, so the reference from CreateViewport is
  // given up on both paths.
  viewport->Release();
  return drawn;
}

}  // namespace engine3d::renderer
