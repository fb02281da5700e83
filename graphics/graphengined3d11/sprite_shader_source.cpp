/*
 * Assembles GLSL text from a key and links a vertex and a pixel text into one program. The version
 * line comes first, then, for a body with branches, numeric defines cut from the key's bits, then
 * the fixed body whose preprocessor tests read them. A key outside a function's range yields an
 * empty string, which Link turns into a 0 result before program creation is tried. The stages meet
 * by name: uv, screenPos and tint leave the vertex bodies and enter the pixel bodies, so a rename
 * must be made on both sides.
 */
#include "graphics/graphengined3d11/sprite_shader_source.h"

#include "platform/gpu/gl_draw.h"

namespace graphengined3d11 {
namespace {

// The clipper position is divided by w here because the hardware's own divide comes only after
// this stage; gl_Position takes the undivided p. With position.x 0.5 and w 2, the clipper works
// from 0.25 before ToScreen scales and shifts it. Without CLIPPER, screenPos is still written, as
// zero, so the output is never undefined.
const char* const kVertexBody = R"(
layout(std140) uniform VertexConstants { vec4 ToScreen; };
layout(location = 0) in vec3 position;
layout(location = 5) in vec2 texcoord0;
layout(location = 6) in vec2 texcoord1;
out vec2 uv;
out vec2 screenPos;
void main()
{
  float w = W_FLAG != 0 ? texcoord1.x : 1.0;
  vec4 p = vec4(position, w);
  uv = texcoord0;
  screenPos = vec2(0.0);
#if CLIPPER
  screenPos = (p.xy / w) * ToScreen.xy + ToScreen.zw;
#endif
  gl_Position = ToGlClip(p);
}
)";

// The multiply and screen outputs need an alpha source; without one the colour passes.
const char* const kPixelBody = R"(
layout(std140) uniform PixelConstants {
  vec4 MulColor;
  vec4 AddColor;
  vec4 AlphaClipperRect;
  vec4 AlphaClipperTextureSize;
};
uniform sampler2D DecaleMap;
uniform sampler2D AlphaClipperMap;
in vec2 uv;
in vec2 screenPos;
out vec4 color;
void main()
{
  float m = 1.0;
#if CLIPPER
  if (screenPos.x < AlphaClipperRect.x || screenPos.y < AlphaClipperRect.y || screenPos.x >= AlphaClipperRect.z ||
      screenPos.y >= AlphaClipperRect.w)
    discard;
  m = texture(AlphaClipperMap, (screenPos - AlphaClipperRect.xy) * AlphaClipperTextureSize.xy).a;
#endif
  vec4 t = texture(DecaleMap, uv);
  vec3 c = t.rgb;
#if YUV
  float Y = t.r;
  vec2 chroma = texture(DecaleMap, uv * 0.5).gb;
  float U = chroma.x, V = chroma.y;
  c = vec3(1.16364 * Y - 0.00275 * U + 1.59907 * V - 0.87971, 1.16364 * Y - 0.39128 * U - 0.81847 * V + 0.53433,
           1.16364 * Y + 2.02626 * U + 0.00177 * V - 1.09726);
#endif
#if MUL_RGB
  c *= MulColor.rgb;
#endif
#if ADD_RGB
  c += AddColor.rgb;
#endif
#if TEX_ALPHA || MUL_ALPHA || CLIPPER
  float a = 1.0;
#if TEX_ALPHA
  a *= t.a;
#endif
#if MUL_ALPHA
  a *= MulColor.a;
#endif
#if CLIPPER
  a *= m;
#endif
#if BLEND_TYPE == 2
  c = a * (c - 1.0) + 1.0;
#elif BLEND_TYPE == 3
  c = c * a;
#endif
#else
  float a = t.a;
#endif
  color = vec4(c, a);
}
)";

// Positions in target pixels; z and w pass on.
const char* const kTransformedVertexBody = R"(
layout(std140) uniform VertexConstants { vec4 ToScreen; };
layout(location = 0) in vec4 position;
layout(location = 3) in vec4 vertexColor;
layout(location = 5) in vec2 texcoord0;
out vec2 uv;
out vec4 tint;
void main()
{
  uv = texcoord0;
  tint = vertexColor;
  gl_Position = ToGlClip(vec4(position.xy * ToScreen.xy + ToScreen.zw, position.zw));
}
)";

// The multiply colour's alpha is not used.
const char* const kTransformedPixelBody = R"(
layout(std140) uniform PixelConstants { vec4 MulColor; };
uniform sampler2D DecaleMap;
in vec2 uv;
in vec4 tint;
out vec4 color;
void main()
{
  vec3 c = vec3(1.0);
  float a = 1.0;
#if TEXTURE
  vec4 t = texture(DecaleMap, uv);
  c *= t.rgb;
#if TEXTURE_ALPHA
  a *= t.a;
#endif
#endif
#if VERTEX_COLOR
  c *= tint.rgb;
#endif
#if VERTEX_ALPHA
  a *= tint.a;
#endif
#if MUL_COLOR
  c *= MulColor.rgb;
#endif
  color = vec4(c, a);
}
)";

// A value of 0 is written out too: W_FLAG stands in an ordinary expression, and GLSL's #if does
// not take an undefined name as 0.
std::string Define(const char* name, uint32_t value)
{
  std::string line = "#define ";
  line += name;
  line += ' ';
  line += std::to_string(value);
  line += '\n';
  return line;
}

}  // namespace

std::string SpriteVertexSource(uint32_t key)
{
  // The 256 only marks a vertex key and sets no define: 258 gives W_FLAG 0 and CLIPPER 1.
  if (key < 256 || key > 259) return {};
  std::string s = "#version 330 core\n";
  // The body calls ToGlClip without defining it, so this text goes in ahead of it, yet after the
  // version line, which GLSL wants first.
  s += platform::gpu::kClipEpilogue;
  s += Define("W_FLAG", key & 1);
  s += Define("CLIPPER", (key >> 1) & 1);
  s += kVertexBody;
  return s;
}

std::string SpritePixelSource(uint32_t key)
{
  if (key > 255) return {};
  std::string s = "#version 330 core\n";
  // The low two bits form one number, not two flags. Key 74 (64 + 8 + 2) gives BLEND_TYPE 2 with
  // TEX_ALPHA and CLIPPER on, so the colour moves towards white as alpha falls.
  s += Define("BLEND_TYPE", key & 3);
  s += Define("MUL_ALPHA", (key >> 2) & 1);
  s += Define("TEX_ALPHA", (key >> 3) & 1);
  s += Define("ADD_RGB", (key >> 4) & 1);
  s += Define("MUL_RGB", (key >> 5) & 1);
  // Pair this bit with vertex key 258 or 259; with the others screenPos stays zero and the
  // rectangle test sees the same point for every pixel.
  s += Define("CLIPPER", (key >> 6) & 1);
  s += Define("YUV", (key >> 7) & 1);
  s += kPixelBody;
  return s;
}

std::string TransformedVertexSource(uint32_t key)
{
  // The vertex body has no branches, so a single key is enough.
  if (key != 32) return {};
  std::string s = "#version 330 core\n";
  s += platform::gpu::kClipEpilogue;
  s += kTransformedVertexBody;
  return s;
}

std::string TransformedPixelSource(uint32_t key)
{
  if (key > 31) return {};
  std::string s = "#version 330 core\n";
  s += Define("MUL_COLOR", key & 1);
  // Tested only inside the TEXTURE block: key 2 compiles to the same result as key 0, while 18
  // multiplies in the texel's alpha.
  s += Define("TEXTURE_ALPHA", (key >> 1) & 1);
  s += Define("VERTEX_ALPHA", (key >> 2) & 1);
  s += Define("VERTEX_COLOR", (key >> 3) & 1);
  s += Define("TEXTURE", (key >> 4) & 1);
  s += kTransformedPixelBody;
  return s;
}

namespace {

// Both program sets are linked here, so they share one slot layout. `log` may be null when a
// source is empty.
uint32_t Link(const std::string& vs, const std::string& ps, std::string* log)
{
  if (vs.empty() || ps.empty()) {
    if (log) *log = "no shader for the key";
    return 0;
  }
  uint32_t program = platform::gpu::CreateProgram(vs.c_str(), ps.c_str(), log);
  if (!program) return 0;
  platform::gpu::BindProgramSampler(program, "DecaleMap", 0);
  platform::gpu::BindProgramSampler(program, "AlphaClipperMap", 1);
  platform::gpu::BindProgramBlock(program, "VertexConstants", 0);
  platform::gpu::BindProgramBlock(program, "PixelConstants", 1);
  return program;
}

}  // namespace

uint32_t CreateSpriteProgram(uint32_t vertexKey, uint32_t pixelKey, std::string* log)
{
  return Link(SpriteVertexSource(vertexKey), SpritePixelSource(pixelKey), log);
}

uint32_t CreateTransformedProgram(uint32_t vertexKey, uint32_t pixelKey, std::string* log)
{
  return Link(TransformedVertexSource(vertexKey), TransformedPixelSource(pixelKey), log);
}

}  // namespace graphengined3d11
