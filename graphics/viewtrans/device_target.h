#pragma once
// The drawing services a transition needs, over the device objects: render targets,
// dynamic vertex buffers and the transformed-sprite shaders. The frame can hand this to
// its transition until it offers them itself.
#include <cstdint>
#include <map>

#include "contracts/graphics/view_transition.h"
#include "graphics/glrenderer/buffers.h"
#include "graphics/glrenderer/render_device.h"
#include "graphics/viewtrans/row_layer_pass.h"

namespace viewtrans {

class CDeviceTransitionTarget final : public ITransitionDevice {
public:
  // `device` is created, with its blend and sampler tables built, and outlives this.
  CDeviceTransitionTarget(glrenderer::CRenderDevice* device, int multiSampleLevel);
  ~CDeviceTransitionTarget();
  CDeviceTransitionTarget(const CDeviceTransitionTarget&) = delete;
  CDeviceTransitionTarget& operator=(const CDeviceTransitionTarget&) = delete;

  IRenderTexture* CreateRenderTexture() override;
  IVertexBuffer* CreateVertexBuffer() override;
  int GetMultiSampleLevel() override { return m_multiSampleLevel; }
  bool UsesHalfPixelOffset() override { return false; }  // GL samples at pixel centres
  void ClearTargetAndDepth(uint32_t argb, float depth) override;
  void SetDepthEnable(bool on) override;
  void SetDepthWrite(bool on) override;
  bool SetTransformedSpriteShader(bool texture, bool vertexColor, bool vertexAlpha, bool textureAlpha, int size,
                                  uint32_t mulColor) override;
  bool DrawTriangles(IVertexBuffer* buffer, int first, int count) override;
  bool DrawRowLayers(const TransitionRowLayers& layers, ITexture* oldPicture, ITexture* newPicture) override;

private:
  glrenderer::CRenderDevice* m_device;
  int m_multiSampleLevel;
  bool m_depthEnable = false;
  bool m_depthWrite = false;
  std::map<uint64_t, uint32_t> m_programs;  // (vertex key << 32 | pixel key) -> program
  glrenderer::CConstantBuffer m_vertexConstants;
  glrenderer::CConstantBuffer m_pixelConstants;
  CRowLayerPass m_rowLayers;
};

}  // namespace viewtrans
