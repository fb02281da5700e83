/*
 * Carries out a transition's drawing requests on the render device. SetTransformedSpriteShader has
 * to succeed before DrawTriangles, which only binds its buffer and draws with the program,
 * constants, blend and cull state selected earlier. Programs are built on first use and kept for
 * the object's lifetime, while the depth switches are remembered as a pair. Row layers go to a
 * separate pass object.
 */
#include "graphics/viewtrans/device_target.h"

#include <string>

#include "graphics/glrenderer/render_target.h"
#include "graphics/glrenderer/sprite_shader_keys.h"
#include "graphics/glrenderer/sprite_shader_source.h"
#include "platform/gpu/gl_calls.h"
#include "platform/gpu/gl_draw.h"

namespace viewtrans {
namespace {
constexpr int kNoCull = 0;
constexpr int kOpaque = 0;
constexpr int kAlphaBlend = 1;
}  // namespace

CDeviceTransitionTarget::CDeviceTransitionTarget(glrenderer::CRenderDevice* device, int multiSampleLevel)
    : m_device(device),
      m_multiSampleLevel(multiSampleLevel),
      m_vertexConstants(device),
      m_pixelConstants(device),
      m_rowLayers(device)
{
}

CDeviceTransitionTarget::~CDeviceTransitionTarget()
{
  for (const auto& entry : m_programs) platform::gpu::DeleteProgram(entry.second);
}

IRenderTexture* CDeviceTransitionTarget::CreateRenderTexture() { return new glrenderer::CRenderTarget(m_device); }

IVertexBuffer* CDeviceTransitionTarget::CreateVertexBuffer() { return new glrenderer::CVertexBuffer(m_device); }

void CDeviceTransitionTarget::ClearTargetAndDepth(uint32_t argb, float)
{
  auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; };
  // Clears write through whatever state the last draw left, so start from the defaults.
  m_device->SelectBlendState(kOpaque, true);
  // The stored depth pair is not updated here, so the next SetDepthEnable or SetDepthWrite sends
  // the remembered values again with its own change.
  m_device->SelectDepthState(true, true);
  platform::gpu::Clear(channel(16), channel(8), channel(0), channel(24), true);
}

void CDeviceTransitionTarget::SetDepthEnable(bool on)
{
  m_depthEnable = on;
  // The device takes both switches in one call, so the other one is repeated from its member to
  // keep it unchanged.
  m_device->SelectDepthState(m_depthEnable, m_depthWrite);
}

void CDeviceTransitionTarget::SetDepthWrite(bool on)
{
  m_depthWrite = on;
  m_device->SelectDepthState(m_depthEnable, m_depthWrite);
}

bool CDeviceTransitionTarget::SetTransformedSpriteShader(bool texture, bool vertexColor, bool vertexAlpha,
                                                         bool textureAlpha, int, uint32_t mulColor)
{
  const glrenderer::ShaderSelection s =
      glrenderer::SelectTransformedShader({texture, vertexColor, vertexAlpha, textureAlpha, mulColor});
  // Widened before the shift so that the vertex key survives in the upper half: keys 3 and 5 give
  // 0x0000000300000005.
  const uint64_t key = uint64_t{s.vertexKey} << 32 | s.pixelKey;
  auto found = m_programs.find(key);
  if (found == m_programs.end()) {
    std::string log;
    const uint32_t program = glrenderer::CreateTransformedProgram(s.vertexKey, s.pixelKey, &log);
    // A failed build is not stored, so the next call with this key tries again.
    if (!program) return false;
    found = m_programs.emplace(key, program).first;
  }
  if (!m_vertexConstants.GetSize() && !m_vertexConstants.Create(16)) return false;
  if (!m_pixelConstants.GetSize() && !m_pixelConstants.Create(16)) return false;
  // Read on each call, so the viewport has to be set before the shader is chosen for the
  // projection to fit it.
  const glrenderer::CViewportRect& view = m_device->GetViewport();
  const auto toScreen = glrenderer::TransformedToScreen(static_cast<int>(view.width), static_cast<int>(view.height));
  const auto mul = glrenderer::ColorToFloats(mulColor);
  if (!m_vertexConstants.Update(toScreen.data()) || !m_vertexConstants.BindToVertexStage()) return false;
  if (!m_pixelConstants.Update(mul.data()) || !m_pixelConstants.BindToPixelStage()) return false;
  // Blending follows vertexAlpha alone; textureAlpha only takes part in choosing the shader.
  if (!m_device->SelectBlendState(vertexAlpha ? kAlphaBlend : kOpaque, true)) return false;
  if (!m_device->SelectRasterizerState(kNoCull)) return false;
  platform::gpu::UseProgram(found->second);
  return true;
}

bool CDeviceTransitionTarget::DrawTriangles(IVertexBuffer* buffer, int first, int count)
{
  // The cast is unchecked: buffer has to be a CVertexBuffer, such as CreateVertexBuffer returns,
  // and not null.
  auto* vb = static_cast<glrenderer::CVertexBuffer*>(buffer);
  return vb->Bind() && vb->DrawTriangles(first, count);
}

}  // namespace viewtrans

namespace viewtrans {

bool CDeviceTransitionTarget::DrawRowLayers(const TransitionRowLayers& layers, ITexture* oldPicture,
                                            ITexture* newPicture)
{
  return m_rowLayers.Draw(layers, oldPicture, newPicture);
}

}  // namespace viewtrans
