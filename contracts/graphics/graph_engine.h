#pragma once
// The renderer as the shell's presentation code calls it: device life, back-buffer size,
// frames, the drawing plug-ins, and the few objects a scaled presentation needs (a render
// target, a viewport and a quad vertex buffer). The renderer itself lives in the graphics
// engine; this header only names what the shell uses of it, in the renderer's own method
// order. Objects created by the Create* methods come with one reference owned by the caller.
#include <cstdint>

#include "foundation/common/interface.h"

class IRenderParam;
class IDrawParam;
class IShaderParam;
class ISurface;

class ITexture : public IInterface {
public:
  // Binds the texture to a sampler stage; `filter` selects point (0) or linear (1).
  virtual bool Bind(int stage, int filter, int reserved, int enable) = 0;
  // Whether the picture has an alpha channel; false for a texture that cannot tell.
  virtual bool HasAlpha() const { return false; }
  virtual ~ITexture() = default;
};

class IRenderTexture : public ITexture {
public:
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  virtual bool Create(int width, int height, int levels, int format, int multiSampleLevel) = 0;
  virtual bool BeginDraw() = 0;
  virtual bool EndDraw() = 0;
};

class IViewport : public IInterface {
public:
  virtual bool Apply() = 0;
  virtual bool Restore() = 0;
  virtual void Set(float x, float y, float width, float height, float minDepth, float maxDepth) = 0;
  virtual ~IViewport() = default;
};

class IVertexBuffer : public IInterface {
public:
  // `elements` are the renderer's element codes (0 position+rhw, 4 colour, 6 texture uv).
  virtual bool CreateDynamic(int vertexCount, const int* elements, int elementCount, int flags) = 0;
  // A write pointer to the whole buffer, or null.
  virtual void* Lock() = 0;
  virtual bool Unlock() = 0;
  virtual int GetVertexCount() = 0;
  virtual bool Bind() = 0;
  virtual bool DrawTriangleStrip() = 0;
  // Every vertex as a list of lines (pairs of vertices); a buffer that cannot draw lines
  // answers false.
  virtual bool DrawLines() { return false; }
  // The 3D drawables' model buffers: a static buffer keeps a copy of `data` to rebuild it
  // after a reset; indexed triangles come from the index buffer bound last (the first three
  // values are the drawn vertex range, which a renderer may ignore). A renderer without
  // them answers false.
  virtual bool CreateStatic(int vertexCount, const int* elements, int elementCount, const void* data) { return false; }
  virtual bool IsCreated() const { return false; }
  virtual bool IsFilled() const { return false; }
  virtual bool DrawIndexedTriangles(int lowestVertex, int vertexRange, int reserved, int firstIndex, int triangleCount)
  {
    return false;
  }
  // A run of triangles listed vertex by vertex from `firstVertex`; false without it.
  virtual bool DrawTriangles(int firstVertex, int triangleCount) { return false; }
  virtual ~IVertexBuffer() = default;
};

// 16 or 32-bit triangle indices for the vertex buffer drawn after it.
class IIndexBuffer : public IInterface {
public:
  virtual bool CreateDynamic(int indexCount, bool indices32) = 0;
  // Keeps a copy of `data` (indexCount indices) to rebuild it after a reset.
  virtual bool CreateStatic(int indexCount, bool indices32, const void* data) = 0;
  virtual void Destroy() = 0;
  virtual bool IsFilled() = 0;
  // A write pointer to the whole buffer, or null.
  virtual void* Lock() = 0;
  virtual bool Unlock() = 0;
  virtual bool IsCreated() = 0;
  virtual int GetCount() = 0;
  virtual bool Is16Bit() = 0;
  virtual bool Bind() = 0;
  virtual ~IIndexBuffer() = default;
};

// {0C03E68B-24CE-459D-96F1-EE307D3B9DFF}
class IGraphEngine : public IInterface {
public:
  // Releases the device and every device object; once, at shutdown.
  virtual void ReleaseDevice() = 0;
  virtual bool CreateDevice() = 0;
  virtual bool HasDevice() = 0;
  virtual void SetBackBufferSize(int width, int height) = 0;
  // True when the window is not minimised and the last present reported a lost device.
  virtual bool IsDeviceLost() = 0;
  virtual bool ReleaseForReset() = 0;
  virtual bool RestoreAfterReset() = 0;
  virtual bool HasEnabledPlugin() = 0;
  virtual void ReleasePluginObjects() = 0;
  virtual void ClearPlugins() = 0;
  virtual IRenderTexture* CreateRenderTexture() = 0;
  virtual IVertexBuffer* CreateVertexBuffer() = 0;
  virtual IViewport* CreateViewport() = 0;
  virtual void ClearTarget(uint32_t argb) = 0;
  // ClearTarget, then the depth buffer of the current target to 1.0 (`depth` is not used);
  // false without a current target.
  virtual bool ClearTargetAndDepth(uint32_t argb, float depth) = 0;
  virtual bool BeginFrame() = 0;
  virtual bool SetBackBufferTarget() = 0;
  virtual bool DrawPlugins() = 0;
  virtual bool EndFrame() = 0;
  virtual bool Present() = 0;
  // 0-4, from renderer option 0.
  virtual int GetMultiSampleLevel() = 0;
  virtual bool CanUseFilterShaders() = 0;
  virtual bool UsesHalfPixelOffset() = 0;
  virtual void ResetRenderState() = 0;
  virtual bool SetTransformedSpriteShader(float a, float b, float c, float d, float e, float f) = 0;
  virtual void SetBlendMode(int index) = 0;
  virtual void SetDepthEnable(bool on) = 0;
  virtual void SetDepthWrite(bool on) = 0;
  virtual bool SetBicubicShader(int sourceWidth, int sourceHeight, int textureWidth, int textureHeight) = 0;
  virtual void ResetCurrentShader() = 0;
  // Frees the objects that only the renderer's own lists still hold (textures of surfaces
  // that are gone, say); a renderer that keeps no such lists has nothing to free.
  virtual void PurgeUnused() {}
  // The 3D renderer's draws: selects the shaders of the record and uploads the constants
  // from the frame's and the draw's parameters; false when the shaders cannot be had. A
  // renderer without 3D shaders answers false.
  virtual bool Set3DShader(const IRenderParam* /*render*/, const IDrawParam* /*draw*/, const IShaderParam* /*shader*/)
  {
    return false;
  }
  // Anisotropic texture filtering and its largest degree, which the 3D renderer's texture
  // filter levels 2 to 4 fall back to.
  virtual bool CanUseAnisotropicFilter() { return false; }
  virtual unsigned GetMaxAnisotropy() { return 1; }
  // What the 3D drawables need besides: index buffers (one reference for the caller), the
  // alpha test (mode 0 off, 1 on; reference 0..255), colour writes, and the shared mipmapped
  // texture of a surface (one reference for the caller). A renderer without them answers
  // null or false.
  virtual IIndexBuffer* CreateIndexBuffer() { return nullptr; }
  virtual bool SetAlphaTest(int mode, int reference) { return false; }
  virtual bool SetColorWriteEnable(bool on) { return false; }
  virtual ITexture* GetCachedTexture(ISurface* surface) { return nullptr; }
  // The rasterizer state by index: 0 no culling, 2 the device default (back faces culled).
  virtual bool SetRasterizerState(int index) { return false; }
  virtual ~IGraphEngine() = default;
};
