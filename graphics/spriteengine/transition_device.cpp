/*
 * Passes a transition's requests on to the graphics engine, and draws row layers through a
 * separate pass that it makes when first needed. That pass is tied to one engine's device, so
 * changing the engine drops it and the next row draw makes another. Only DrawRowLayers tests the
 * engine pointer; the other forwarding calls need an engine to be set.
 */
#include "graphics/spriteengine/transition_device.h"

#include <new>

#include "graphics/glrenderer/graph_engine.h"
#include "graphics/viewtrans/row_layer_pass.h"
#include "platform/gpu/gl_calls.h"

namespace spriteengine {

// The engine is borrowed: no reference is taken and nothing here deletes it, so it must stay alive
// while calls are forwarded to it.
CEngineTransitionDevice::CEngineTransitionDevice(glrenderer::CGraphEngine* engine) : m_engine(engine) {}

// Defaulted here rather than in the header because destroying the unique_ptr needs the complete
// CRowLayerPass, which the header only declares.
CEngineTransitionDevice::~CEngineTransitionDevice() = default;

void CEngineTransitionDevice::SetEngine(glrenderer::CGraphEngine* engine)
{
  // The pass belongs to the device it was made on.
  if (engine != m_engine) ReleaseDeviceObjects();
  m_engine = engine;
}

// Safe to repeat: with no pass held, the reset does nothing.
void CEngineTransitionDevice::ReleaseDeviceObjects() { m_rowLayers.reset(); }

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

// The unnamed int, the size in the interface, is ignored.
bool CEngineTransitionDevice::SetTransformedSpriteShader(bool texture, bool vertexColor, bool vertexAlpha,
                                                         bool textureAlpha, int, uint32_t mulColor)
{
  // Transitions give their vertices in pixels of the target they draw into.
  const glrenderer::CViewportRect& view = m_engine->Device().GetViewport();
  return m_engine->SetTransformedSpriteShader({texture, vertexColor, vertexAlpha, textureAlpha, mulColor},
                                              static_cast<int>(view.width), static_cast<int>(view.height));
}

bool CEngineTransitionDevice::DrawTriangles(IVertexBuffer* buffer, int first, int count)
{
  // The cast is unchecked, so the buffer must be a glrenderer::CVertexBuffer. A null one gives
  // false, and a failed Bind stops the draw.
  auto* vertices = static_cast<glrenderer::CVertexBuffer*>(buffer);
  return vertices && vertices->Bind() && vertices->DrawTriangles(first, count);
}

bool CEngineTransitionDevice::DrawRowLayers(const TransitionRowLayers& layers, ITexture* oldPicture,
                                            ITexture* newPicture)
{
  // Tested before the pass is made, since its constructor is given the address of the engine's
  // device.
  if (!m_engine || !m_engine->HasDevice()) return false;
  if (!m_rowLayers) {
    m_rowLayers.reset(new (std::nothrow) viewtrans::CRowLayerPass(&m_engine->Device()));
    if (!m_rowLayers) return false;
  }
  // The result is kept rather than returned at once, so the program and blend mode are put back
  // after a failed draw too.
  const bool drawn = m_rowLayers->Draw(layers, oldPicture, newPicture);
  // The pass binds its own program and blend state behind the engine's back; put back
  // what the engine believes is in effect so that its caches stay true.
  platform::gpu::UseProgram(m_engine->GetCurrentProgram());
  m_engine->SelectBlendMode(m_engine->GetBlendIndex());
  return drawn;
}

bool CEngineTransitionDevice::Set3DShader(const IRenderParam* render, const IDrawParam* draw,
                                          const IShaderParam* shader)
{
  return m_engine->Set3DShader(render, draw, shader);
}

void CEngineTransitionDevice::ResetCurrentShader() { m_engine->ResetCurrentShader(); }

bool CEngineTransitionDevice::SetRasterizerState(int index) { return m_engine->SetRasterizerState(index); }

bool CEngineTransitionDevice::SetBlendMode(int index) { return m_engine->SelectBlendMode(index); }

}  // namespace spriteengine
