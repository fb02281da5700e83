#pragma once
// The device the graphics engine draws through: our own back-buffer framebuffer (RGBA8
// with depth-stencil, multisampled on request) presented by a flipped blit to the
// window, the state tables, the bound target and the viewport.
#include <cstdint>

#include "graphics/glrenderer/mip_filter_worker.h"
#include "graphics/glrenderer/render_states.h"
#include "graphics/glrenderer/texture_pool.h"
#include "platform/gpu/gl_calls.h"

namespace platform::gpu {
class CGlContext;
}

namespace glrenderer {

struct CViewportRect {
  float x = 0, y = 0, width = 0, height = 0, minDepth = 0, maxDepth = 0;
  bool operator==(const CViewportRect&) const = default;
};

// The largest count from `requested` down that the device supports, 1 for a request of
// 0 or 1 and when nothing fits.
int ChooseSampleCount(int requested, int maxSamples);

class CRenderDevice {
public:
  ~CRenderDevice() { Release(); }

  // `context` is the window's GL context, current on this thread and owned by the caller.
  bool Create(platform::gpu::CGlContext* context, int width, int height, int sampleCount, bool vsync);
  void Release();
  bool HasDevice() const { return m_context != nullptr; }

  // The framebuffer drawn into (our back buffer or a render texture), recorded as current.
  bool BindRenderTarget(uint32_t framebuffer);
  uint32_t GetCurrentTarget() const { return m_currentTarget; }
  uint32_t GetBackBufferTarget() const { return m_backBuffer.drawFramebuffer; }
  const platform::gpu::TargetObjects& GetBackBuffer() const { return m_backBuffer; }

  void SetViewport(const CViewportRect& viewport);
  const CViewportRect& GetViewport() const { return m_viewport; }

  bool SelectDepthState(bool enable, bool write);
  bool SelectBlendState(int index, bool colorWrites);
  bool SelectSampler(int stage, int filter, bool clamp);
  bool SelectRasterizerState(int index);
  // Unbinds the textures of every pixel stage.
  bool UnbindAll();

  // Resolves the back buffer, blits it upright into the window and swaps.
  bool Present();

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetSampleCount() const { return m_backBuffer.samples; }
  bool IsVsync() const { return m_vsync; }
  bool IsDeviceLost() const { return m_deviceLost; }

  // Blend and sampler tables live from the engine's device build to its release for a
  // reset; the engine builds and releases them.
  bool BuildBlendStates() { return m_blend.Build(); }
  void ReleaseBlendStates() { m_blend.Release(); }
  bool BuildSamplerStates() { return m_samplers.Build(); }
  void ReleaseSamplerStates() { m_samplers.Release(); }

  // Storages of released textures, emptied with the device.
  CTextureStoragePool& TexturePool() { return m_texturePool; }
  // Filters large pictures' mip levels beside the driver's copies; its thread ends with the
  // device.
  CMipFilterWorker& MipFilter() { return m_mipFilter; }

  // Binding cache of the engine, consulted by the objects before binding.
  uint32_t m_boundVertexBuffer = 0;
  uint32_t m_boundIndexBuffer = 0;
  bool m_boundIndex32 = false;
  uint32_t m_boundUniform[2] = {0, 0};  // vertex stage, pixel stage

private:
  platform::gpu::CGlContext* m_context = nullptr;
  platform::gpu::TargetObjects m_backBuffer;
  uint32_t m_vertexArray = 0;
  uint32_t m_currentTarget = 0;
  CViewportRect m_viewport;
  CDepthStateTable m_depth;
  CRasterizerTable m_rasterizer;
  CBlendStateManager m_blend;
  CSamplerStateManager m_samplers;
  CTextureStoragePool m_texturePool;
  CMipFilterWorker m_mipFilter;
  int m_width = 0;
  int m_height = 0;
  bool m_vsync = false;
  bool m_deviceLost = false;
};

}  // namespace glrenderer
