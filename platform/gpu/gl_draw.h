#pragma once
// Programs, vertex attributes and draws. The device works in Direct3D's conventions: our
// vertex shaders end with ToGlClip, which negates clip y (we only ever draw into our own
// framebuffers, whose first memory row is then the top) and maps clip z from 0..w to
// -w..w.
#include <cstdint>
#include <string>

namespace platform::gpu {

// GLSL 330 source of `vec4 ToGlClip(vec4 p)`, to paste after the version line.
extern const char* const kClipEpilogue;

// A linked program, or 0 with the compiler's or linker's words in `log`.
uint32_t CreateProgram(const char* vertexSource, const char* fragmentSource, std::string* log);
void DeleteProgram(uint32_t id);
void UseProgram(uint32_t id);
// Sets a float uniform of the program in use; unknown names are ignored.
void SetUniformFloat(uint32_t program, const char* name, float value);
// Ties a sampler uniform to a texture unit and a uniform block to a binding point (GLSL
// 330 has no binding qualifiers); unknown names are ignored.
void BindProgramSampler(uint32_t program, const char* name, int unit);
void BindProgramBlock(uint32_t program, const char* name, int point);

enum class AttributeType { Float, UnsignedByteNormalized, UnsignedByteInteger, Int };
struct VertexAttribute {
  int location = 0;
  int components = 0;
  AttributeType type = AttributeType::Float;
  int offset = 0;
};
constexpr int kMaxAttributeLocations = 11;
// Points the listed locations at the bound vertex buffer and turns all others off.
void ApplyVertexLayout(const VertexAttribute* attributes, int count, int stride);
// The value a shader reads at `location` while no buffer feeds it (context state: set it
// once per context).
void SetAttributeDefault(int location, float x, float y, float z, float w);

enum class Primitive { Triangles, TriangleStrip, Lines };
void DrawArrays(Primitive primitive, int first, int count);
void DrawIndexed(Primitive primitive, int count, int firstIndex, bool indices32);

}  // namespace platform::gpu
