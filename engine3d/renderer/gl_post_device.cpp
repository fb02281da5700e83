/*
 * Passes the requests of the screen filters on to one graph engine and hands back its answers.
 * Integer switches turn into bools, the occlusion record is spread into an argument list and the
 * sprite flags are gathered into a request. Two calls bypass the engine: unbinding a stage goes to
 * the GPU call layer, and the contents query asks the buffer itself.
 */
#include "engine3d/renderer/gl_post_device.h"

#include "graphics/glrenderer/graph_engine.h"
#include "platform/gpu/gl_calls.h"

namespace engine3d::renderer {

bool CGlPostDevice::SetBlurShader(int32_t switch1, int32_t switch2, int32_t taps, int32_t direction, int32_t width,
                                  int32_t height)
{
  // Any non-zero switch counts as on, so a direction of 2 is passed on just as 1 is.
  return m_engine.SetBlurShader(switch1 != 0, switch2 != 0, taps, direction != 0, width, height);
}

bool CGlPostDevice::SetDepthOfFieldShader(float farZ, float value1, float value2, float value3, float width,
                                          float height)
{
  return m_engine.SetDepthOfFieldShader(farZ, value1, value2, value3, width, height);
}

bool CGlPostDevice::SetSSAOShader(const SOcclusionShaderArgs& a)
{
  // The engine takes the field of view first and the depth range after the six values, unlike the
  // record; swapped floats would still compile.
  return m_engine.SetSSAOShader(a.fieldOfView, a.projectionWidth, a.projectionHeight, a.values[0], a.values[1],
                                a.values[2], a.values[3], a.values[4], a.values[5], a.nearZ, a.farZ, a.width,
                                a.height);
}

bool CGlPostDevice::SetTransformedSpriteColour(bool texture, bool vertexColour, bool vertexAlpha, bool textureAlpha,
                                               uint32_t colour)
{
  glrenderer::TransformedShaderRequest request;
  request.texture = texture;
  request.vertexColor = vertexColour;
  request.vertexAlpha = vertexAlpha;
  request.textureAlpha = textureAlpha;
  request.mulColor = colour;
  return m_engine.SetTransformedSpriteShader(request, false);
}

bool CGlPostDevice::ClearTargetAndDepth(uint32_t argb, float depth) { return m_engine.ClearTargetAndDepth(argb, depth); }

bool CGlPostDevice::SetAlphaTest(int32_t mode, int32_t reference) { return m_engine.SetAlphaTest(mode, reference); }

int32_t CGlPostDevice::GetViewWidth() { return m_engine.GetViewWidth(); }

int32_t CGlPostDevice::GetViewHeight() { return m_engine.GetViewHeight(); }

void CGlPostDevice::UnbindStage(int32_t stage)
{
  // Binding texture 0 leaves the stage empty; a negative stage is ignored.
  if (stage >= 0) platform::gpu::BindTexture(stage, 0);
}

bool CGlPostDevice::HasContents(IVertexBuffer& buffer)
{
  // The cast is unchecked, so the buffer must be one of this renderer's own.
  return static_cast<glrenderer::CVertexBuffer&>(buffer).IsFilled();
}

}  // namespace engine3d::renderer
