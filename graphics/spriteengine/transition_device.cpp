#include "graphics/spriteengine/transition_device.h"

#include "graphics/graphengined3d11/graph_engine.h"

namespace pellix {

IRenderTexture* CEngineTransitionDevice::CreateRenderTexture() { return m_engine->CreateRenderTexture(); }

IVertexBuffer* CEngineTransitionDevice::CreateVertexBuffer() { return m_engine->CreateVertexBuffer(); }

int CEngineTransitionDevice::GetMultiSampleLevel() { return m_engine->GetMultiSampleLevel(); }

bool CEngineTransitionDevice::UsesHalfPixelOffset() { return m_engine->UsesHalfPixelOffset(); }

void CEngineTransitionDevice::ClearTargetAndDepth(uint32_t argb, float depth)
{
  m_engine->ClearTargetAndDepth(argb, depth);
}

void CEngineTransitionDevice::SetDepthEnable(bool on) { m_engine->SelectDepthEnable(on); }

void CEngineTransitionDevice::SetDepthWrite(bool on) { m_engine->SelectDepthWrite(on); }

bool CEngineTransitionDevice::SetTransformedSpriteShader(bool texture, bool vertexColor, bool vertexAlpha,
                                                         bool textureAlpha, int, uint32_t mulColor)
{
  // Transitions give their vertices in pixels of the target they draw into.
  const graphengined3d11::CViewportRect& view = m_engine->Device().GetViewport();
  return m_engine->SetTransformedSpriteShader({texture, vertexColor, vertexAlpha, textureAlpha, mulColor},
                                              static_cast<int>(view.width), static_cast<int>(view.height));
}

bool CEngineTransitionDevice::DrawTriangles(IVertexBuffer* buffer, int first, int count)
{
  auto* vertices = static_cast<graphengined3d11::CVertexBuffer*>(buffer);
  return vertices && vertices->Bind() && vertices->DrawTriangles(first, count);
}

}  // namespace pellix
