#pragma once
// The separable two-pass blur: the source is drawn through the blur filter along x into
// target A, then A along y into target B, whose texture is the result. The blur switches
// and the tap count are handed to the filter as the owner gives them (shadow maps RG16F
// 5 taps, switches 1 and 0; depth of field RGBA8 11 taps, 0 and 1; ambient occlusion
// RGBA8 3 taps, 0 and 1).
#include <cstdint>

#include "contracts/graphics/graph_engine.h"
#include "engine3d/renderer/post_device.h"
#include "engine3d/renderer/scene_parts.h"
#include "engine3d/renderer/screen_sprite.h"

namespace engine3d::renderer {

// The blur instances' settings.
struct SBlurSetup {
  int32_t format;
  int32_t taps;
  uint8_t switch1;
  uint8_t switch2;
};
inline constexpr SBlurSetup kShadowBlur{3, 5, 1, 0};
inline constexpr SBlurSetup kDepthOfFieldBlur{1, 11, 0, 1};
inline constexpr SBlurSetup kOcclusionBlur{1, 3, 0, 1};

class CBlurBuffer {
public:
  CBlurBuffer() = default;
  ~CBlurBuffer() { Release(); }
  CBlurBuffer(const CBlurBuffer&) = delete;
  CBlurBuffer& operator=(const CBlurBuffer&) = delete;

  // Both targets and the sprite; each target the device cannot make is reported once.
  bool Create(int32_t format, int32_t width, int32_t height, int32_t taps, IGraphEngine& graph, ISceneOwner& owner,
              uint8_t switch1, uint8_t switch2);
  bool Create(const SBlurSetup& setup, int32_t width, int32_t height, IGraphEngine& graph, ISceneOwner& owner)
  {
    return Create(setup.format, width, height, setup.taps, graph, owner, setup.switch1, setup.switch2);
  }
  void Release();
  // Blurs the source (width x height) into target B; false at the first step that fails
  // or when the buffer was not made.
  bool Apply(IGraphEngine& graph, IPostDevice& device, ITexture& source, int32_t width, int32_t height);
  bool RefreshSprite(IGraphEngine& graph, IPostDevice& device) { return m_sprite.Refresh(graph, device); }

  // Target B's texture: the blurred picture; null before Create.
  IRenderTexture* GetResult() const { return m_targetB; }
  int32_t GetTaps() const { return m_taps; }

private:
  IRenderTexture* m_targetA = nullptr;  // one reference each
  IRenderTexture* m_targetB = nullptr;
  CSprite m_sprite;
  uint8_t m_switch1 = 0;
  uint8_t m_switch2 = 0;
  int32_t m_taps = 3;
};

}  // namespace engine3d::renderer
