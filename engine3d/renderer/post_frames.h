#pragma once
// The view's post-process frames. CDOFFrame blurs the scene picture and mixes the sharp
// and blurred pictures by the Z map around the focus distance; CSSAOFrame draws the
// occlusion of the Z map into its target, blurs it and composes it over the view (alone
// as white with blend 6, else in the tint with blend 1). Both own their sprite and blur
// buffer and run at the 3D viewport's size.
#include <cstdint>
#include <vector>

#include "contracts/graphics/graph_engine.h"
#include "engine3d/geometry/camera.h"
#include "engine3d/renderer/blur_buffer.h"
#include "engine3d/renderer/post_device.h"
#include "engine3d/renderer/render_target.h"
#include "engine3d/renderer/scene_parts.h"
#include "engine3d/renderer/screen_sprite.h"

namespace engine3d::renderer {

class CDOFFrame {
public:
  bool Create(int32_t width, int32_t height, IGraphEngine& graph, ISceneOwner& owner);
  void Release();
  bool RefreshSprites(IGraphEngine& graph, IPostDevice& device);
  // Draws the mixed picture into the current target; false at the first failing step or
  // without a scene picture or Z map.
  bool Apply(IRenderTexture* scene, IRenderTexture* zMap, IGraphEngine& graph, IPostDevice& device, float farZ,
             float value1, float value2, float value3);

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  const CBlurBuffer& GetBlur() const { return m_blur; }

private:
  int32_t m_width = 0;
  int32_t m_height = 0;
  CBlurBuffer m_blur;
  CSprite m_sprite;
};

// The ARGB colour the occlusion is composed in: white when shown alone, else the tint
// bytes with alpha 0xFF.
uint32_t OcclusionComposeColour(int32_t r, int32_t g, int32_t b, bool occlusionAlone);

class CSSAOFrame {
public:
  bool Create(int32_t width, int32_t height, IGraphEngine& graph, ISceneOwner& owner);
  void Release();
  bool RefreshSprites(IGraphEngine& graph, IPostDevice& device);
  // The occlusion of the Z map, blurred. `aoValues` is the model's list (tint r, g, b,
  // then the shader values 3 to 8); values it does not have go to the filter as 0.
  bool Render(IGraphEngine& graph, IPostDevice& device, IRenderTexture* zMap, int32_t width, int32_t height,
              const geometry::CProjection& projection, const std::vector<float>& aoValues);
  // Composes the blurred occlusion over the view (0, 0, view width, view height).
  bool Compose(IGraphEngine& graph, IPostDevice& device, uint32_t tint, bool occlusionAlone);

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  const CRenderTarget& GetOcclusion() const { return m_occlusion; }
  const CBlurBuffer& GetBlur() const { return m_blur; }

private:
  int32_t m_width = 0;
  int32_t m_height = 0;
  CSprite m_sprite;
  CRenderTarget m_occlusion;
  CBlurBuffer m_blur;
};

}  // namespace engine3d::renderer
