/*
 * Turns the layer's own descriptions of state, textures and buffers into OpenGL calls on the
 * current context, and counts many of them by kind. Textures are made in three steps,
 * AllocateTexture, row or level uploads and FinishTexture, which CreateTexture runs in one go.
 * Texture and buffer creation first empty GL's error queue, so that an error found afterwards is
 * their own. ApplyDepth also tells the cleared-target tracking whether draws can write depth.
 */
#include "platform/gpu/gl_calls.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/gpu/cleared_targets.h"
#include "platform/gpu/gl_internal.h"

namespace platform::gpu {
namespace {

// One slot for each Call value. The counters are plain integers, so counting from several threads
// at once is not supported.
std::array<uint64_t, static_cast<size_t>(Call::kCount)> g_counts{};

void Count(Call call) { ++g_counts[static_cast<size_t>(call)]; }

GLenum Factor(BlendFactor f)
{
  switch (f) {
  case BlendFactor::Zero: return GL_ZERO;
  case BlendFactor::One: return GL_ONE;
  case BlendFactor::SrcColor: return GL_SRC_COLOR;
  case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
  case BlendFactor::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
  case BlendFactor::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
  }
  // Reached only by a value outside the enumeration.
  return GL_ONE;
}

GLenum Target(BufferKind kind)
{
  switch (kind) {
  case BufferKind::Vertex: return GL_ARRAY_BUFFER;
  case BufferKind::Index: return GL_ELEMENT_ARRAY_BUFFER;
  case BufferKind::Uniform: return GL_UNIFORM_BUFFER;
  }
  return GL_ARRAY_BUFFER;
}

}  // namespace

int GetInt(GLenum name)
{
  // A failed query leaves the variable alone, so the result is then 0.
  GLint v = 0;
  glGetIntegerv(name, &v);
  return v;
}

void DrainErrors()
{
  // GL can hold several error flags and each call clears just one, hence the loop.
  while (glGetError() != GL_NO_ERROR) {}
}

uint64_t CallCount(Call call) { return g_counts[static_cast<size_t>(call)]; }

void CallCounted(Call call) { Count(call); }

void ResetCallCounts() { g_counts.fill(0); }

// With NDEBUG defined this returns true without asking GL, and errors stay queued. Code that has
// to notice a failure in such builds calls glGetError itself, as CreateBuffer and FinishTexture
// do.
bool CheckGl(const char* where)
{
#ifdef NDEBUG
  (void)where;
  return true;
#else
  bool ok = true;
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    std::fprintf(stderr, "GL error 0x%04X after %s\n", e, where);
    ok = false;
  }
  return ok;
#endif
}

void Finish() { glFinish(); }

int MaxTextureSize() { return GetInt(GL_MAX_TEXTURE_SIZE); }

int MaxSamples() { return GetInt(GL_MAX_SAMPLES); }

int MaxTextureUnits() { return GetInt(GL_MAX_TEXTURE_IMAGE_UNITS); }

// The limit may only be queried when one of the extensions is present; 0 tells CreateSampler to
// leave anisotropy alone.
float MaxAnisotropy()
{
  if (!epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") &&
      !epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
    return 0.0f;
  GLfloat v = 0.0f;
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &v);
  return v;
}

void ApplyBlend(const BlendDesc& d)
{
  Count(Call::Blend);
  if (d.enable) {
    glEnable(GL_BLEND);
  } else {
    glDisable(GL_BLEND);
  }
  // Alpha is always written as is (ONE, ZERO), whatever the colour factors.
  glBlendFuncSeparate(Factor(d.src), Factor(d.dst), GL_ONE, GL_ZERO);
  glBlendEquation(GL_FUNC_ADD);
  // One flag drives all four channels, so turning colour writes off stops alpha as well.
  GLboolean w = d.writeColor ? GL_TRUE : GL_FALSE;
  glColorMask(w, w, w, w);
  CheckGl("ApplyBlend");
}

void ApplyDepth(bool enable, bool write)
{
  Count(Call::Depth);
  if (enable) {
    glEnable(GL_DEPTH_TEST);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(write ? GL_TRUE : GL_FALSE);
  // A fragment at the same depth passes, so geometry drawn again at equal depth still shows.
  glDepthFunc(GL_LEQUAL);
  // NoteDraw relies on this flag. If it went stale, a framebuffer whose depth had been drawn to
  // could stay listed as cleared.
  NoteDepthWrites(enable && write);
  CheckGl("ApplyDepth");
}

void ApplyRaster(bool cullBack, bool frontCounterClockwise, bool multisample)
{
  Count(Call::Raster);
  if (cullBack) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  } else {
    glDisable(GL_CULL_FACE);
  }
  // Clip y is negated when drawing into our framebuffers, which turns the y-down window
  // winding of the device into GL's opposite sense.
  glFrontFace(frontCounterClockwise ? GL_CW : GL_CCW);
  if (multisample) {
    glEnable(GL_MULTISAMPLE);
  } else {
    glDisable(GL_MULTISAMPLE);
  }
  CheckGl("ApplyRaster");
}

uint32_t CreateSampler(Filter filter, float anisotropy, bool clamp)
{
  GLuint s = 0;
  glGenSamplers(1, &s);
  if (!s) return 0;
  GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_R, wrap);
  bool point = filter == Filter::Point;
  // Both choices read mip levels, so a texture needs every level in its range. AllocateTexture
  // sets that range to the levels it creates.
  glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  // This range is wide enough not to restrict which mip level is chosen.
  glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, -1000.0f);
  glSamplerParameterf(s, GL_TEXTURE_MAX_LOD, 1000.0f);
  float maxAniso = MaxAnisotropy();
  // The request is capped at the driver's limit: 16 asked with a limit of 8 gives 8.
  if (filter == Filter::Anisotropic && maxAniso > 0.0f)
    glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy < maxAniso ? anisotropy : maxAniso);
  if (!CheckGl("CreateSampler")) {
    glDeleteSamplers(1, &s);
    return 0;
  }
  return s;
}

void DeleteSampler(uint32_t id)
{
  if (id) glDeleteSamplers(1, &id);
}

void BindSampler(int unit, uint32_t id)
{
  Count(Call::BindSampler);
  glBindSampler(unit, id);
  CheckGl("BindSampler");
}

namespace {

bool HasTextureStorage()
{
  static const bool has = epoxy_has_gl_extension("GL_ARB_texture_storage");
  return has;
}

// `pitch` is in bytes at 4 bytes per pixel. A width of 100 needs at least 400, and 402 is refused
// because UploadTextureRows passes the row length to GL in whole pixels.
bool ValidLevel(const TextureLevel& l, int maxSize)
{
  return l.width >= 1 && l.height >= 1 && l.width <= maxSize && l.height <= maxSize && l.pitch >= l.width * 4 &&
         l.pitch % 4 == 0 && l.bytes;
}

}  // namespace

// The texture stays bound and GL errors are not looked at here; FinishTexture finds them after the
// uploads.
TextureStorage AllocateTexture(int width, int height, int levels)
{
  const int maxSize = MaxTextureSize();
  // At most 32 levels keeps the shifts by level within the width of an int.
  if (width < 1 || height < 1 || width > maxSize || height > maxSize || levels < 1 || levels > 32) return {};
  DrainErrors();
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // GL's default range expects a full chain down to 1x1. With one level this sets 0, so the
  // texture is complete as it is.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  // Immutable storage holds the whole chain in one allocation; level-by-level images make
  // drivers such as llvmpipe allocate per level and gather them again at first use.
  if (HasTextureStorage()) {
    glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, width, height);
  } else {
    // Every level defined up front, so rows can be uploaded into any of them.
    for (int i = 0; i < levels; ++i)
      glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, std::max(1, width >> i), std::max(1, height >> i), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
  }
  return {t, width, height, levels};
}

// Demands the full height of the level; UploadTextureRows checks the width. A 256x64 texture has 8
// rows at level 3 and, since 64 >> 7 is 0, one row at level 7. The level is tested first so that
// the shift is valid.
bool UploadTextureLevel(const TextureStorage& storage, int level, const TextureLevel& bytes)
{
  return level >= 0 && level < storage.levels && bytes.height == std::max(1, storage.height >> level) &&
         UploadTextureRows(storage, level, 0, bytes);
}

// True means the rows were handed to GL, not that GL accepted them; FinishTexture tells that.
bool UploadTextureRows(const TextureStorage& storage, int level, int y, const TextureLevel& rows)
{
  if (!storage.id || level < 0 || level >= storage.levels || !ValidLevel(rows, std::max(storage.width, storage.height)))
    return false;
  // Subtracting `y` instead of adding it to the row count avoids overflow. In a level 64 rows
  // high, y = 60 leaves room for 4 rows, and y = 64 leaves none, which is refused because
  // ValidLevel requires at least one.
  if (rows.width != std::max(1, storage.width >> level) || y < 0 ||
      rows.height > std::max(1, storage.height >> level) - y)
    return false;
  Count(Call::UploadTexture);
  glBindTexture(GL_TEXTURE_2D, storage.id);
  // Lets rows with padding be read straight from the caller's memory. The setting belongs to the
  // context, so it goes back to 0 below or later uploads would step through their data wrongly.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rows.pitch / 4);
  glTexSubImage2D(GL_TEXTURE_2D, level, 0, y, rows.width, rows.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.bytes);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  return true;
}

// Ends an upload sequence: any error queued since AllocateTexture makes it fail, and the rest are
// drained so that they are not blamed on later calls.
bool FinishTexture()
{
  glBindTexture(GL_TEXTURE_2D, 0);
  if (glGetError() == GL_NO_ERROR) return true;
  DrainErrors();
  return false;
}

uint32_t CreateTexture(const TextureLevel* levels, int count)
{
  if (!levels || count < 1) return 0;
  const int maxSize = MaxTextureSize();
  // Every level is checked before anything is allocated, so bad input leaves nothing to undo.
  for (int i = 0; i < count; ++i)
    if (!ValidLevel(levels[i], maxSize)) return 0;
  const TextureStorage storage = AllocateTexture(levels[0].width, levels[0].height, count);
  if (!storage.id) return 0;
  bool ok = true;
  for (int i = 0; i < count && ok; ++i) ok = UploadTextureLevel(storage, i, levels[i]);
  // FinishTexture stands on the left so that it runs even after a failed upload; it unbinds the
  // texture and empties the error queue.
  ok = FinishTexture() && ok;
  if (!ok) DeleteTexture(storage.id);
  return ok ? storage.id : 0;
}

void DeleteTexture(uint32_t id)
{
  if (id) glDeleteTextures(1, &id);
}

// The unit stays active afterwards, so a later texture upload, which binds to the active unit,
// replaces the texture bound here.
void BindTexture(int unit, uint32_t id)
{
  Count(Call::BindTexture);
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, id);
  CheckGl("BindTexture");
}

void SetViewport(float x, float y, float width, float height, float minDepth, float maxDepth)
{
  Count(Call::Viewport);
  // The conversion drops fractions: 10.7 becomes 10.
  glViewport(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  glDepthRange(minDepth, maxDepth);
  CheckGl("SetViewport");
}

// Null `data` reserves the size and leaves the contents undefined until they are written.
uint32_t CreateBuffer(BufferKind kind, size_t size, const void* data, bool dynamic)
{
  if (size == 0 || size > 0x7FFFFFFF) return 0;
  DrainErrors();
  GLuint b = 0;
  glGenBuffers(1, &b);
  GLenum t = Target(kind);
  glBindBuffer(t, b);
  glBufferData(t, static_cast<GLsizeiptr>(size), data, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  glBindBuffer(t, 0);
  if (glGetError() != GL_NO_ERROR) {
    DrainErrors();
    glDeleteBuffers(1, &b);
    return 0;
  }
  return b;
}

void DeleteBuffer(uint32_t id)
{
  if (id) glDeleteBuffers(1, &id);
}

void* MapDiscard(BufferKind kind, uint32_t id, size_t size)
{
  if (!id || size == 0) return nullptr;
  GLenum t = Target(kind);
  glBindBuffer(t, id);
  // Invalidating lets the driver hand out fresh memory rather than wait for draws still using the
  // old contents. Those contents are lost, so the caller must write all that later draws read,
  // then call Unmap before drawing.
  void* p = glMapBufferRange(t, 0, static_cast<GLsizeiptr>(size), GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
  if (!p) DrainErrors();
  return p;
}

bool Unmap(BufferKind kind, uint32_t id)
{
  if (!id) return false;
  GLenum t = Target(kind);
  glBindBuffer(t, id);
  // GL returns false when the contents were lost while mapped; the data must then be written
  // again.
  bool ok = glUnmapBuffer(t) == GL_TRUE;
  DrainErrors();
  return ok;
}

// Overwrites from the start of the existing storage, so `size` must not exceed the size the buffer
// was created with.
void UpdateBuffer(BufferKind kind, uint32_t id, size_t size, const void* data)
{
  GLenum t = Target(kind);
  glBindBuffer(t, id);
  glBufferSubData(t, 0, static_cast<GLsizeiptr>(size), data);
  CheckGl("UpdateBuffer");
}

void BindVertexBuffer(uint32_t id)
{
  Count(Call::BindVertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, id);
  CheckGl("BindVertexBuffer");
}

// This binding is stored in the bound vertex array, so the vertex array has to be bound first, and
// binding another one changes the index buffer too.
void BindIndexBuffer(uint32_t id)
{
  Count(Call::BindIndexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, id);
  CheckGl("BindIndexBuffer");
}

void BindUniformBuffer(int point, uint32_t id)
{
  Count(Call::BindUniformBuffer);
  // Sets the numbered point that shader blocks read from, and the general uniform binding along
  // with it.
  glBindBufferBase(GL_UNIFORM_BUFFER, point, id);
  CheckGl("BindUniformBuffer");
}

uint32_t CreateVertexArray()
{
  GLuint v = 0;
  glGenVertexArrays(1, &v);
  return v;
}

void DeleteVertexArray(uint32_t id)
{
  if (id) glDeleteVertexArrays(1, &id);
}

void BindVertexArray(uint32_t id)
{
  glBindVertexArray(id);
  CheckGl("BindVertexArray");
}

}  // namespace platform::gpu
