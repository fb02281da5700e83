#include "platform/gpu/gl_calls.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdio>

#include "platform/gpu/gl_internal.h"

namespace platform::gpu {
namespace {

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
  GLint v = 0;
  glGetIntegerv(name, &v);
  return v;
}

void DrainErrors()
{
  while (glGetError() != GL_NO_ERROR) {}
}

uint64_t CallCount(Call call) { return g_counts[static_cast<size_t>(call)]; }

void CallCounted(Call call) { Count(call); }

void ResetCallCounts() { g_counts.fill(0); }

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
  glDepthFunc(GL_LEQUAL);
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
  glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, -1000.0f);
  glSamplerParameterf(s, GL_TEXTURE_MAX_LOD, 1000.0f);
  float maxAniso = MaxAnisotropy();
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

uint32_t CreateTexture(const TextureLevel* levels, int count)
{
  if (!levels || count < 1) return 0;
  int maxSize = MaxTextureSize();
  for (int i = 0; i < count; ++i) {
    const TextureLevel& l = levels[i];
    if (l.width < 1 || l.height < 1 || l.width > maxSize || l.height > maxSize || l.pitch < l.width * 4 ||
        l.pitch % 4 != 0 || !l.bytes)
      return 0;
  }
  DrainErrors();
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, count - 1);
  // Immutable storage holds the whole chain in one allocation; level-by-level images make
  // drivers such as llvmpipe allocate per level and gather them again at first use.
  static const bool hasStorage = epoxy_has_gl_extension("GL_ARB_texture_storage");
  if (hasStorage) glTexStorage2D(GL_TEXTURE_2D, count, GL_RGBA8, levels[0].width, levels[0].height);
  for (int i = 0; i < count; ++i) {
    Count(Call::UploadTexture);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, levels[i].pitch / 4);
    if (hasStorage) {
      glTexSubImage2D(GL_TEXTURE_2D, i, 0, 0, levels[i].width, levels[i].height, GL_RGBA, GL_UNSIGNED_BYTE,
                      levels[i].bytes);
    } else {
      glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, levels[i].width, levels[i].height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   levels[i].bytes);
    }
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (glGetError() != GL_NO_ERROR) {
    DrainErrors();
    glDeleteTextures(1, &t);
    return 0;
  }
  return t;
}

void DeleteTexture(uint32_t id)
{
  if (id) glDeleteTextures(1, &id);
}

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
  glViewport(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  glDepthRange(minDepth, maxDepth);
  CheckGl("SetViewport");
}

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
  void* p = glMapBufferRange(t, 0, static_cast<GLsizeiptr>(size), GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
  if (!p) DrainErrors();
  return p;
}

bool Unmap(BufferKind kind, uint32_t id)
{
  if (!id) return false;
  GLenum t = Target(kind);
  glBindBuffer(t, id);
  bool ok = glUnmapBuffer(t) == GL_TRUE;
  DrainErrors();
  return ok;
}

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

void BindIndexBuffer(uint32_t id)
{
  Count(Call::BindIndexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, id);
  CheckGl("BindIndexBuffer");
}

void BindUniformBuffer(int point, uint32_t id)
{
  Count(Call::BindUniformBuffer);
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
