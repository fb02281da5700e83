#pragma once
// Screen transitions: the object the sprite engine's scene renderer drives, and the few
// drawing services it needs from the frame beside the device objects of graph_engine.h.
#include <cstdint>

#include "contracts/graphics/graph_engine.h"
#include "foundation/common/interface.h"

// One pass over the whole view that stands for two blended layers of 1-pixel rows: over
// opaque black, the old picture and then the new one, every row shifted sideways by its
// own offset and repeated once on either side, each layer blended by its alpha.
struct TransitionRowLayers {
  int width = 0;
  int height = 0;
  int shift = 0;                   // view row y shows picture row (y + shift) mod height; 0 <= shift < height
  float alphas[2] = {1.0f, 1.0f};  // old, new
  // Per view row: the old picture's offset in the low 16 bits, the new one's in the high
  // (height entries); null shifts nothing.
  const int32_t* offsets = nullptr;
};

// What a transition draws through. The frame implements it; it outlives every transition
// that uses it, so transitions keep a plain pointer.
class ITransitionDevice {
public:
  virtual IRenderTexture* CreateRenderTexture() = 0;
  virtual IVertexBuffer* CreateVertexBuffer() = 0;
  // 0-4, from renderer option 0.
  virtual int GetMultiSampleLevel() = 0;
  virtual bool UsesHalfPixelOffset() = 0;
  // Clears the current target's colour (0xAARRGGBB) and depth.
  virtual void ClearTargetAndDepth(uint32_t argb, float depth) = 0;
  virtual void SetDepthEnable(bool on) = 0;
  virtual void SetDepthWrite(bool on) = 0;
  // Pre-transformed vertices in target pixels; `vertexAlpha` blends by the vertices' alpha,
  // otherwise the draw is opaque. `size` 0 takes the current view size.
  virtual bool SetTransformedSpriteShader(bool texture, bool vertexColor, bool vertexAlpha, bool textureAlpha, int size,
                                          uint32_t mulColor) = 0;
  // Draws `count` triangles of the bound list from `first`.
  virtual bool DrawTriangles(IVertexBuffer* buffer, int first, int count) = 0;
  // Draws `layers` in one pass; false when the device has no such pass, and the caller then
  // draws the same frame from its meshes.
  virtual bool DrawRowLayers(const TransitionRowLayers&, ITexture* /*oldPicture*/, ITexture* /*newPicture*/)
  {
    return false;
  }

  // The 3D path of the effects that draw real geometry: the 3D renderer's shader for a
  // draw's records, the rasterizer (0 no culling, 2 the default) and blend states by index.
  // A device without it answers false, and those effects fail to draw.
  virtual bool Set3DShader(const IRenderParam* /*render*/, const IDrawParam* /*draw*/, const IShaderParam* /*shader*/)
  {
    return false;
  }
  virtual void ResetCurrentShader() {}
  virtual bool SetRasterizerState(int /*index*/) { return false; }
  virtual bool SetBlendMode(int /*index*/) { return false; }

protected:
  ~ITransitionDevice() = default;
};

class IViewTransitionD3D9 : public IInterface {
public:
  virtual bool Prepare(ITransitionDevice* device, int width, int height, int option) = 0;
  virtual bool Start(int type) = 0;
  virtual bool End() = 0;
  // Between BeginSource and EndSource the caller draws the picture shown whole at
  // progress 1 (the new one); between BeginDestination and EndDestination the one shown
  // whole at progress 0 (the old one).
  virtual bool BeginSource(ITransitionDevice* device) = 0;
  virtual bool EndSource() = 0;
  virtual bool BeginDestination(ITransitionDevice* device) = 0;
  virtual bool EndDestination() = 0;
  virtual bool Draw(ITransitionDevice* device) = 0;
  virtual bool IsStarted() = 0;
  // Not clamped: effects are defined for 0 <= p <= 1.
  virtual void SetProgress(float progress) = 0;
  virtual ~IViewTransitionD3D9() = default;
};
