#include "graphics/glrenderer/render_device.h"

#include "platform/gpu/gl_context.h"

namespace glrenderer {

namespace gpu = platform::gpu;

int ChooseSampleCount(int requested, int maxSamples)
{
  for (int n = requested; n > 1; --n)
    if (n <= maxSamples) return n;
  return 1;
}

bool CRenderDevice::Create(gpu::CGlContext* context, int width, int height, int sampleCount, bool vsync)
{
  Release();
  if (!context || !context->MakeCurrent()) return false;
  if (width < 1 || height < 1 || width > gpu::MaxTextureSize() || height > gpu::MaxTextureSize()) return false;
  m_context = context;
  int samples = ChooseSampleCount(sampleCount, gpu::MaxSamples());
  if (!gpu::CreateTarget(width, height, gpu::ColorFormat::Rgba8, samples, &m_backBuffer)) {
    Release();
    return false;
  }
  m_vertexArray = gpu::CreateVertexArray();
  gpu::BindVertexArray(m_vertexArray);
  m_width = width;
  m_height = height;
  BindRenderTarget(m_backBuffer.drawFramebuffer);
  SetViewport({0, 0, float(width), float(height), 0.0f, 1.0f});
  m_depth.Build();
  m_rasterizer.Build(samples != 1);
  // The context may have drawn before (a device made again after a reset): put the blend
  // state the tables take as bound at the start in place.
  m_blend.PutDefault();
  // A driver without adjustable swap interval still draws; vsync is then its own choice.
  context->SetVsync(vsync);
  m_vsync = vsync;
  return true;
}

void CRenderDevice::Release()
{
  if (m_context) {
    UnbindAll();
    gpu::BindFramebuffer(0);
    m_rasterizer.Release();
    m_depth.Release();
    m_texturePool.Clear();
    gpu::DeleteTarget(&m_backBuffer);
    gpu::DeleteVertexArray(m_vertexArray);
  }
  m_mipFilter.Stop();
  m_blend.Release();
  m_samplers.Release();
  m_vertexArray = 0;
  m_context = nullptr;
  m_currentTarget = 0;
  m_viewport = {};
  m_boundVertexBuffer = m_boundIndexBuffer = 0;
  m_boundUniform[0] = m_boundUniform[1] = 0;
  m_width = m_height = 0;
  m_vsync = false;
  m_deviceLost = false;
}

bool CRenderDevice::BindRenderTarget(uint32_t framebuffer)
{
  if (!m_context) return false;
  gpu::BindFramebuffer(framebuffer);
  m_currentTarget = framebuffer;
  return true;
}

void CRenderDevice::SetViewport(const CViewportRect& v)
{
  if (!m_context) return;
  gpu::SetViewport(v.x, v.y, v.width, v.height, v.minDepth, v.maxDepth);
  m_viewport = v;
}

bool CRenderDevice::SelectDepthState(bool enable, bool write) { return m_context && m_depth.Select(enable, write); }

bool CRenderDevice::SelectBlendState(int index, bool colorWrites)
{
  return m_context && m_blend.Select(index, colorWrites);
}

bool CRenderDevice::SelectSampler(int stage, int filter, bool clamp)
{
  return m_context && m_samplers.Select(stage, filter, clamp);
}

bool CRenderDevice::SelectRasterizerState(int index) { return m_context && m_rasterizer.Select(index); }

bool CRenderDevice::UnbindAll()
{
  if (!m_context) return false;
  for (int stage = 0; stage < CSamplerStateManager::kStages; ++stage) gpu::BindTexture(stage, 0);
  return true;
}

bool CRenderDevice::Present()
{
  if (!m_context) return false;
  gpu::ResolveTarget(m_backBuffer, m_width, m_height);
  // Our first memory row is the top of the picture; the window's first row is its bottom.
  // A surfaceless context has no window to show it in.
  if (m_context->HasWindow()) {
    gpu::ShowFramebuffer(m_backBuffer.resolveFramebuffer, m_width, m_height);
    m_context->Swap();
  }
  return gpu::CheckGl("Present");
}

}  // namespace glrenderer
