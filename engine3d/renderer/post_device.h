#pragma once
// What the shadow maps, screen sprites, blur buffers and post-process frames ask of the
// graph engine beyond IGraphEngine: the screen filters, the transformed-sprite shader
// with an exact colour, the depth clear, the alpha test, the view size, stage unbinding
// and the lost-contents query of a buffer (index buffers and indexed draws are the graph
// engine's own). Implemented on the OpenGL renderer by gl_post_device.h, by a recorder in tests.
#include <cstdint>

#include "contracts/graphics/graph_engine.h"

namespace engine3d::renderer {

// The ambient-occlusion filter's inputs: the projection's size, field of view and depth
// range, the model's occlusion values 3 to 8 and the size of the picture drawn.
struct SOcclusionShaderArgs {
  int32_t projectionWidth = 0;
  int32_t projectionHeight = 0;
  float fieldOfView = 0.0f;
  float nearZ = 0.0f;
  float farZ = 0.0f;
  float values[6] = {};  // occlusion values 3 to 8
  int32_t width = 0;
  int32_t height = 0;
};

class IPostDevice {
public:
  // One direction of the separable blur: the two blur switches are handed through as
  // given, direction 1 blurs along x, 0 along y.
  virtual bool SetBlurShader(int32_t switch1, int32_t switch2, int32_t taps, int32_t direction, int32_t width,
                             int32_t height) = 0;
  virtual bool SetDepthOfFieldShader(float farZ, float value1, float value2, float value3, float width,
                                     float height) = 0;
  virtual bool SetSSAOShader(const SOcclusionShaderArgs& args) = 0;
  // The transformed-sprite shader (the shell's flags) with an exact ARGB multiply colour:
  // IGraphEngine's form passes the colour as a float, which drops the low bits of the
  // blue channel.
  virtual bool SetTransformedSpriteColour(bool texture, bool vertexColour, bool vertexAlpha, bool textureAlpha,
                                          uint32_t colour) = 0;
  // Clears the current target's colour and its depth to `depth`.
  virtual bool ClearTargetAndDepth(uint32_t argb, float depth) = 0;
  // Mode 0 off, 1 on: pixels whose alpha is not above reference / 255 are dropped.
  virtual bool SetAlphaTest(int32_t mode, int32_t reference) = 0;
  virtual int32_t GetViewWidth() = 0;
  virtual int32_t GetViewHeight() = 0;
  virtual void UnbindStage(int32_t stage) = 0;
  // False once a device reset has dropped what was written into the buffer.
  virtual bool HasContents(IVertexBuffer& buffer) = 0;

protected:
  ~IPostDevice() = default;
};

}  // namespace engine3d::renderer
