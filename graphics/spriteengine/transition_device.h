#pragma once
// The graphics engine as the transition sees it: its render textures, buffers, clears and
// transformed-sprite shaders, all through the engine so that its state caches stay true.
#include "contracts/graphics/view_transition.h"

namespace graphengined3d11 {
class CGraphEngine;
}

namespace pellix {

class CEngineTransitionDevice : public ITransitionDevice {
public:
  explicit CEngineTransitionDevice(graphengined3d11::CGraphEngine* engine) : m_engine(engine) {}

  graphengined3d11::CGraphEngine* GetEngine() const { return m_engine; }
  // Transitions keep the device they were prepared with, so it stays and follows the engine.
  void SetEngine(graphengined3d11::CGraphEngine* engine) { m_engine = engine; }

  IRenderTexture* CreateRenderTexture() override;
  IVertexBuffer* CreateVertexBuffer() override;
  int GetMultiSampleLevel() override;
  bool UsesHalfPixelOffset() override;
  void ClearTargetAndDepth(uint32_t argb, float depth) override;
  void SetDepthEnable(bool on) override;
  void SetDepthWrite(bool on) override;
  bool SetTransformedSpriteShader(bool texture, bool vertexColor, bool vertexAlpha, bool textureAlpha, int size,
                                  uint32_t mulColor) override;
  bool DrawTriangles(IVertexBuffer* buffer, int first, int count) override;

private:
  graphengined3d11::CGraphEngine* m_engine;
};

}  // namespace pellix
