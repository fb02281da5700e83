#pragma once
// IPostDevice on the OpenGL renderer: the screen filters, exact-colour transformed
// sprites, depth clears, alpha test, index buffers and indexed draws of
// glrenderer::CGraphEngine. Blur switch 1 picks the Gauss weights, switch 2 the wide
// (paired linear) taps; direction 1 is horizontal.
#include "engine3d/renderer/post_device.h"

namespace glrenderer {
class CGraphEngine;
}

namespace engine3d::renderer {

class CGlPostDevice final : public IPostDevice {
public:
  // The engine is not counted; it outlives the device.
  explicit CGlPostDevice(glrenderer::CGraphEngine& engine) : m_engine(engine) {}

  bool SetBlurShader(int32_t switch1, int32_t switch2, int32_t taps, int32_t direction, int32_t width,
                     int32_t height) override;
  bool SetDepthOfFieldShader(float farZ, float value1, float value2, float value3, float width,
                             float height) override;
  bool SetSSAOShader(const SOcclusionShaderArgs& args) override;
  bool SetTransformedSpriteColour(bool texture, bool vertexColour, bool vertexAlpha, bool textureAlpha,
                                  uint32_t colour) override;
  bool ClearTargetAndDepth(uint32_t argb, float depth) override;
  bool SetAlphaTest(int32_t mode, int32_t reference) override;
  int32_t GetViewWidth() override;
  int32_t GetViewHeight() override;
  void UnbindStage(int32_t stage) override;
  bool HasContents(IVertexBuffer& buffer) override;

private:
  glrenderer::CGraphEngine& m_engine;
};

}  // namespace engine3d::renderer
