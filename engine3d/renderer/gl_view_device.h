#pragma once
// The view's device on the OpenGL renderer: its capabilities (every level and effect the
// GL port has), the rasterizer and colour-write states, reading a render target back, and
// the device textures of image surfaces.
#include <cstdint>
#include <vector>

#include "engine3d/renderer/surface_texture.h"
#include "engine3d/renderer/view_frame.h"

namespace glrenderer {
class CGraphEngine;
}

namespace engine3d::renderer {

class CGLViewDevice final : public IViewDevice, public ISurfaceTextureDevice {
public:
  // The engine outlives the device.
  explicit CGLViewDevice(glrenderer::CGraphEngine& engine) : m_engine(engine) {}

  SViewCaps QueryCaps() override;
  // Levels 0 to 4, as the renderer's multisample option allows.
  bool IsMultiSampleSupported(int32_t level) override { return level >= 0 && level <= 4; }
  void SetRasterizerState(int32_t state) override;
  void SetColorWrites(bool on) override;
  void ClearColourAndDepth(IGraphEngine& graph, uint32_t argb) override;
  // False for a target that is not one of the engine's.
  bool ReadTarget(IRenderTexture& target, std::vector<uint8_t>& pixels, int32_t& pitch) override;

  // A mipmapped texture of the surface's pixels.
  ITexture* MakeSurfaceTexture(ISurface& surface) override;
  bool IsTextureCreated(ITexture& texture) override;

private:
  glrenderer::CGraphEngine& m_engine;
};

}  // namespace engine3d::renderer
