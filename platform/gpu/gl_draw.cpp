/*
 * Compiles and links shader programs, ties their inputs to units, binding points and vertex
 * buffers, and issues the draws. A caller links a program, sets its bindings, puts it in use,
 * binds a vertex array and buffer, applies a layout and then draws. Shaders and programs are plain
 * GL names owned by the caller, with 0 for failure. Draws are counted and also noted for the
 * record of cleared framebuffers.
 */
#include "platform/gpu/gl_draw.h"

#include <epoxy/gl.h>

#include <vector>

#include "platform/gpu/cleared_targets.h"
#include "platform/gpu/gl_calls.h"

namespace platform::gpu {
namespace {

GLenum Mode(Primitive p)
{
  switch (p) {
  case Primitive::Triangles: return GL_TRIANGLES;
  case Primitive::TriangleStrip: return GL_TRIANGLE_STRIP;
  case Primitive::Lines: return GL_LINES;
  }
  return GL_TRIANGLES;
}

uint32_t Compile(GLenum stage, const char* source, std::string* log)
{
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return s;
  if (log) {
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte is kept, so the text ends properly even when the driver reports a log
    // length of 0.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(s, static_cast<GLsizei>(text.size()), nullptr, text.data());
    *log = text.data();
  }
  glDeleteShader(s);
  return 0;
}

}  // namespace

// With w = 1, z 0 becomes -1, 0.5 becomes 0 and 1 stays 1, while y 0.25 becomes -0.25.
const char* const kClipEpilogue = "vec4 ToGlClip(vec4 p) { return vec4(p.x, -p.y, 2.0 * p.z - p.w, p.w); }\n";

uint32_t CreateProgram(const char* vertexSource, const char* fragmentSource, std::string* log)
{
  uint32_t vs = Compile(GL_VERTEX_SHADER, vertexSource, log);
  if (!vs) return 0;
  uint32_t fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // GL only marks an attached shader for deletion and frees it with the program, so from here
  // glDeleteProgram alone cleans up everything.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    if (log) {
      char text[1024] = {};
      glGetProgramInfoLog(p, sizeof text, nullptr, text);
      *log = text;
    }
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

void DeleteProgram(uint32_t id)
{
  if (id) glDeleteProgram(id);
}

void UseProgram(uint32_t id)
{
  glUseProgram(id);
  CheckGl("UseProgram");
}

// The location is looked up in `program`, but glUniform1f writes to the program in use, so the two
// must be the same.
void SetUniformFloat(uint32_t program, const char* name, float value)
{
  GLint at = glGetUniformLocation(program, name);
  if (at >= 0) glUniform1f(at, value);
  CheckGl("SetUniformFloat");
}

void BindProgramSampler(uint32_t program, const char* name, int unit)
{
  GLint at = glGetUniformLocation(program, name);
  if (at < 0) return;
  // glUniform1i also acts on the program in use, so `program` is put in use for a moment and the
  // caller's is restored afterwards.
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  glUseProgram(program);
  glUniform1i(at, unit);
  // A program deleted while in use is gone once another replaces it: nothing to go back to.
  glUseProgram(glIsProgram(static_cast<GLuint>(current)) ? static_cast<GLuint>(current) : 0);
  CheckGl("BindProgramSampler");
}

void BindProgramBlock(uint32_t program, const char* name, int point)
{
  GLuint index = glGetUniformBlockIndex(program, name);
  // Block bindings are set on the named program directly, so unlike samplers they need no change
  // of the program in use.
  if (index != GL_INVALID_INDEX) glUniformBlockBinding(program, index, static_cast<GLuint>(point));
  CheckGl("BindProgramBlock");
}

// Each pointer call records the vertex buffer bound at that moment in the bound vertex array, so
// both must be bound first, and the layout applied again after another buffer is bound.
void ApplyVertexLayout(const VertexAttribute* attributes, int count, int stride)
{
  bool used[kMaxAttributeLocations] = {};
  for (int i = 0; i < count; ++i) {
    const VertexAttribute& a = attributes[i];
    if (a.location < 0 || a.location >= kMaxAttributeLocations) continue;
    used[a.location] = true;
    // With a buffer bound, GL reads this pointer as a byte offset into it.
    const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(a.offset));
    switch (a.type) {
    case AttributeType::Float:
      glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, stride, offset);
      break;
    case AttributeType::UnsignedByteNormalized:
      glVertexAttribPointer(a.location, a.components, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset);
      break;
    case AttributeType::UnsignedByteInteger:
      glVertexAttribIPointer(a.location, a.components, GL_UNSIGNED_BYTE, stride, offset);
      break;
    case AttributeType::Int: glVertexAttribIPointer(a.location, a.components, GL_INT, stride, offset); break;
    }
  }
  // Arrays left on by an earlier layout would still be fetched from their old buffers. A location
  // turned off reads the value from SetAttributeDefault instead.
  for (int l = 0; l < kMaxAttributeLocations; ++l) {
    if (used[l]) {
      glEnableVertexAttribArray(l);
    } else {
      glDisableVertexAttribArray(l);
    }
  }
  CheckGl("ApplyVertexLayout");
}

void SetAttributeDefault(int location, float x, float y, float z, float w)
{
  if (location < 0 || location >= kMaxAttributeLocations) return;
  glVertexAttrib4f(static_cast<GLuint>(location), x, y, z, w);
  CheckGl("SetAttributeDefault");
}

void DrawArrays(Primitive primitive, int first, int count)
{
  CallCounted(Call::Draw);
  // Without this note ShowFramebuffer could take the target for still cleared and show only its
  // clear colour.
  NoteDraw();
  glDrawArrays(Mode(primitive), first, count);
  CheckGl("DrawArrays");
}

void DrawIndexed(Primitive primitive, int count, int firstIndex, bool indices32)
{
  CallCounted(Call::Draw);
  NoteDraw();
  // `firstIndex` counts indices but GL wants bytes: index 6 is byte 12 with 16-bit indices and
  // byte 24 with 32-bit ones.
  size_t size = indices32 ? 4 : 2;
  glDrawElements(Mode(primitive), count, indices32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                 reinterpret_cast<const void*>(static_cast<uintptr_t>(firstIndex) * size));
  CheckGl("DrawIndexed");
}

}  // namespace platform::gpu
