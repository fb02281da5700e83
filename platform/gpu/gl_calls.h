#pragma once
// The GL calls the renderer's device code makes, shaped like the device calls it stands
// in for. Every function here counts itself, so tests can show that a redundant state
// selection costs no call. All functions need a current context; object ids are GL names
// (0 = none). In debug builds every function checks glGetError afterwards.
#include <cstddef>
#include <cstdint>

namespace platform::gpu {

enum class Call {
  Blend,
  Depth,
  Raster,
  BindSampler,
  BindTexture,
  BindFramebuffer,
  Viewport,
  BindVertexBuffer,
  BindIndexBuffer,
  BindUniformBuffer,
  UploadTexture,
  ReadPixels,
  Draw,
  kCount
};
uint64_t CallCount(Call call);
void ResetCallCounts();
// Counts one call made by another file of this layer.
void CallCounted(Call call);

// Drains pending GL errors; false (and the error written to stderr with `where`) when
// there was one. A no-op answering true in release builds.
bool CheckGl(const char* where);

// Waits until the GL has done everything asked of it (for measurements).
void Finish();

// Limits of the current context.
int MaxTextureSize();
int MaxSamples();
// Texture units a fragment shader can sample (at least 16 on the contexts we make).
int MaxTextureUnits();
// 0 without anisotropic filtering.
float MaxAnisotropy();

enum class BlendFactor { Zero, One, SrcColor, SrcAlpha, InvSrcAlpha, InvDestColor };
struct BlendDesc {
  bool enable = false;
  BlendFactor src = BlendFactor::One;
  BlendFactor dst = BlendFactor::Zero;
  bool writeColor = true;  // all four channels, or none
};
void ApplyBlend(const BlendDesc& desc);
// Depth test LESS_EQUAL when enabled.
void ApplyDepth(bool enable, bool write);
// `frontCounterClockwise` in the device's y-down window convention.
void ApplyRaster(bool cullBack, bool frontCounterClockwise, bool multisample);

enum class Filter { Point, Linear, Anisotropic };
uint32_t CreateSampler(Filter filter, float anisotropy, bool clamp);
void DeleteSampler(uint32_t id);
void BindSampler(int unit, uint32_t id);

struct TextureLevel {
  int width = 0;
  int height = 0;
  int pitch = 0;  // bytes between rows, a multiple of 4
  const uint8_t* bytes = nullptr;
};
// An RGBA8 texture from R, G, B, A bytes in memory order, one entry per mip level; 0 on
// failure (no error left pending).
uint32_t CreateTexture(const TextureLevel* levels, int count);
// The same in steps, so a caller can make the smaller levels while the first one uploads:
// storage for the whole chain (id 0 on failure), then each level whose size matches it.
// A level that fails, or any GL error left at FinishTexture, deletes nothing: the caller
// deletes the id.
struct TextureStorage {
  uint32_t id = 0;
  int width = 0;
  int height = 0;
  int levels = 0;
};
TextureStorage AllocateTexture(int width, int height, int levels);
bool UploadTextureLevel(const TextureStorage& storage, int level, const TextureLevel& bytes);
// Rows y .. y + rows.height - 1 of a level, full width, so a caller can work through a large
// level in bands while each band is still in the cache.
bool UploadTextureRows(const TextureStorage& storage, int level, int y, const TextureLevel& rows);
// Unbinds the texture; false when any step left a GL error.
bool FinishTexture();
void DeleteTexture(uint32_t id);
void BindTexture(int unit, uint32_t id);

enum class ColorFormat { Rgba8, Rgba16F, Rg16F, R32F };
// Render target: a single-sample colour texture that is sampled and read back, and the
// framebuffer drawn into (multisampled renderbuffers when samples > 1, resolved into the
// texture's framebuffer by ResolveTarget). Depth is D24S8 with the same samples.
struct TargetObjects {
  uint32_t texture = 0;
  uint32_t resolveFramebuffer = 0;  // framebuffer around `texture`
  uint32_t drawFramebuffer = 0;     // == resolveFramebuffer without multisampling
  uint32_t colorBuffer = 0;         // multisampled colour renderbuffer
  uint32_t depthBuffer = 0;
  int samples = 1;
};
bool CreateTarget(int width, int height, ColorFormat format, int samples, TargetObjects* out);
void DeleteTarget(TargetObjects* objects);
void ResolveTarget(const TargetObjects& objects, int width, int height);
void BindFramebuffer(uint32_t id);
// Rows of width x 4 bytes (R, G, B, A) from the colour texture's framebuffer, first
// memory row first; `pitch` apart in `dst`.
bool ReadTarget(uint32_t framebuffer, int width, int height, uint8_t* dst, int pitch);
// The same as four floats a pixel (R, G, B, A), rows `width` x 4 floats apart, as a float
// target stores them (no clamping to 0..1).
bool ReadTargetFloats(uint32_t framebuffer, int width, int height, float* dst);
// Copies `fromFb` into `toFb` (0 = the window) at the same size, turned upside down when
// `flip` is set.
void BlitFramebuffer(uint32_t fromFb, uint32_t toFb, int width, int height, bool flip);
// Shows `fromFb` in the window, turned upside down. A framebuffer nothing was drawn into since
// its last clear is shown by clearing the window to the same colour, which needs no copy
// pass (on a software driver, the copy's first use builds a shader: tens of milliseconds).
void ShowFramebuffer(uint32_t fromFb, int width, int height);
void Clear(float r, float g, float b, float a, bool depth);

// Viewport with depth range.
void SetViewport(float x, float y, float width, float height, float minDepth, float maxDepth);

enum class BufferKind { Vertex, Index, Uniform };
// A buffer of `size` bytes; `data` null leaves it undefined. `dynamic` selects a usage
// for frequent rewrites. 0 on failure.
uint32_t CreateBuffer(BufferKind kind, size_t size, const void* data, bool dynamic);
void DeleteBuffer(uint32_t id);
// A write pointer to the whole buffer with its old contents discarded, or null.
void* MapDiscard(BufferKind kind, uint32_t id, size_t size);
bool Unmap(BufferKind kind, uint32_t id);
void UpdateBuffer(BufferKind kind, uint32_t id, size_t size, const void* data);
void BindVertexBuffer(uint32_t id);
void BindIndexBuffer(uint32_t id);
void BindUniformBuffer(int point, uint32_t id);

// Core profiles draw only with a vertex array object bound; the device keeps one.
uint32_t CreateVertexArray();
void DeleteVertexArray(uint32_t id);
void BindVertexArray(uint32_t id);

}  // namespace platform::gpu
