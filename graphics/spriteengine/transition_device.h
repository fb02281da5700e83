#pragma once
// The graphics engine as the transition sees it: its render textures, buffers, clears and
// transformed-sprite shaders, all through the engine so that its state caches stay true.
#include <memory>

#include "contracts/graphics/view_transition.h"

namespace glrenderer {
class CGraphEngine;
}
namespace viewtrans {
class CRowLayerPass;
}

namespace spriteengine {

class CEngineTransitionDevice : public ITransitionDevice {
public:
  explicit CEngineTransitionDevice(glrenderer::CGraphEngine* engine);
  ~CEngineTransitionDevice();
  CEngineTransitionDevice(const CEngineTransitionDevice&) = delete;
  CEngineTransitionDevice& operator=(const CEngineTransitionDevice&) = delete;

  glrenderer::CGraphEngine* GetEngine() const { return m_engine; }
  // Transitions keep the device they were prepared with, so it stays and follows the engine.
  void SetEngine(glrenderer::CGraphEngine* engine);
  // Drops the row pass's programs and buffers while the engine's context is still there.
  void ReleaseDeviceObjects();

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
  bool DrawRowLayers(const TransitionRowLayers& layers, ITexture* oldPicture, ITexture* newPicture) override;
  bool Set3DShader(const IRenderParam* render, const IDrawParam* draw, const IShaderParam* shader) override;
  void ResetCurrentShader() override;
  bool SetRasterizerState(int index) override;
  bool SetBlendMode(int index) override;

private:
  glrenderer::CGraphEngine* m_engine;
  std::unique_ptr<viewtrans::CRowLayerPass> m_rowLayers;  // made on first use
};

}  // namespace spriteengine
