#include "graphics/glrenderer/shader_source_3d.h"

#include "graphics/glrenderer/filter_shader_source.h"
#include "graphics/glrenderer/post_shader_source.h"
#include "graphics/glrenderer/shader_keys_3d.h"
#include "platform/gpu/gl_draw.h"

namespace glrenderer {
namespace {

using namespace shaderkey;

// Dual-quaternion skinning: the palette holds (rotation, dual part) per bone, dual =
// t * rotation / 2, blended along the shorter arc and renormalised.
const char* const kSkinning = R"(
layout(location = 8) in uvec4 blendIndices;
layout(location = 9) in vec4 blendWeights;
vec3 Rotate(vec4 q, vec3 v) { return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v); }
void Skin(inout vec3 p, inout vec3 n)
{
  vec4 first = Bones[blendIndices.x * 2u];
  vec4 r = vec4(0.0), d = vec4(0.0);
  for (int k = 0; k < 4; ++k) {
    vec4 rk = Bones[blendIndices[k] * 2u];
    float w = blendWeights[k] * (dot(rk, first) < 0.0 ? -1.0 : 1.0);
    r += w * rk;
    d += w * Bones[blendIndices[k] * 2u + 1u];
  }
  float len = length(r);
  if (len > 0.0) { r /= len; d /= len; }
  vec3 t = 2.0 * (r.w * d.xyz - d.w * r.xyz + cross(r.xyz, d.xyz));
  p = Rotate(r, p) + t;
  n = Rotate(r, n);
}
)";

// Renderer vertex stage. The vertex colour is a model vertex's ARGB word, which reaches
// the shader in memory order (B, G, R, A) and is turned back here; buffers without one
// read white (the engine sets that default). Fog is the daylight scattering of the light values: light is
// lost along the view distance s by exp(-(bR + bM) s) and gained by in-scattering with a
// Rayleigh term (1 + cos^2) and a Henyey-Greenstein Mie term, scaled by the sun colour.
// The sky dome sits on the far plane; a Z offset pulls the draw slightly towards the eye.
// The Z-map pass hands on the view depth.
const char* const kRendererVertex = R"(
layout(std140) uniform VertexConstants {
  mat4 World;
  mat4 WorldView;
  mat4 WorldViewProjection;
  mat4 WorldLight;
  vec4 MulColor;
  vec4 AddColor;
  vec4 Camera;
  vec4 SunColor;
  vec4 SunScale;
  vec4 Scattering;
  vec4 SunDirection;
  vec4 Phase;
  vec4 Extinction;
  vec4 UVScroll;
  mat4 ZMapProjection;
  vec4 EdgeValues;
  vec4 Bones[256];
};
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 3) in vec4 vertexColor;
layout(location = 5) in vec2 texcoord0;
layout(location = 6) in vec2 texcoord1;
out vec2 uv;
out vec2 uv2;
out vec3 worldNormal;
out vec3 worldPosition;
out vec4 tint;
out vec4 addition;
out vec4 inScatter;
out vec4 shadowCoord;
out float viewDepth;
#if VERTEX_OPERATION
SKINNING
#endif
void main()
{
  vec3 p = position;
  vec3 n = normal;
#if VERTEX_OPERATION
  Skin(p, n);
#endif
  vec4 clip = vec4(p, 1.0) * WorldViewProjection;
  viewDepth = (vec4(p, 1.0) * WorldView).z;
  worldPosition = (vec4(p, 1.0) * World).xyz;
  worldNormal = (vec4(n, 0.0) * World).xyz;
  uv = texcoord0 + UVScroll.xy;
  uv2 = texcoord1;
  tint = MulColor * vertexColor.bgra;
  addition = AddColor;
  inScatter = vec4(0.0, 0.0, 0.0, 1.0);
#if FOG
  vec3 eye = (vec4(p, 1.0) * WorldView).xyz;
  float s = length(eye);
  float kept = exp(Extinction.y * s);
  vec3 toEye = s > 0.0 ? normalize(worldPosition - Camera.xyz) : vec3(0.0);
  float c = dot(toEye, SunDirection.xyz);
  float mie = Phase.w / pow(max(Phase.z + Phase.y * c, 1e-6), 1.5);
  float gained = (Phase.x * (1.0 + c * c) + mie) * Extinction.x * (1.0 - kept);
  inScatter = vec4(SunColor.rgb * gained, kept);
#endif
  shadowCoord = vec4(0.0);
#if SHADOW_MODE
  shadowCoord = vec4(p, 1.0) * WorldLight;
#endif
#if SKY_DOME
  clip.z = clip.w;
#endif
#if Z_OFFSET
  clip.z -= 0.0001 * clip.w;
#endif
  gl_Position = ToGlClip(clip);
}
)";

// Renderer pixel stage: texture times the vertex and multiply colours, lit by one directional light
// (ambient + diffuse * N.L, plus the specular table at N.H with exponent strength when
// asked), light map and shadow multiply the light, then the add colour, the scattering,
// grayscale, and the alpha test (keeps alpha above the reference). The Z-map pass writes
// the view depth over the far distance into red and 1 into alpha (a cleared texel, alpha 0,
// holds no depth).
const char* const kRendererPixel = R"(
layout(std140) uniform PixelConstants {
  vec4 LightDirection;
  vec4 Diffuse;
  vec4 Ambient;
  vec4 Specular;
  vec4 Values0;
  vec4 Values1;
  vec4 CameraFar;
  vec4 TextureParams;
  vec4 Extra;
  vec4 RenderValue;
  vec4 SpecularColor;
  vec4 SoftFogEdge;
};
uniform sampler2D DecaleMap;
uniform sampler2D LightMap;
uniform sampler2D ShadowMap;
uniform sampler2D SpecularTable;
in vec2 uv;
in vec2 uv2;
in vec3 worldNormal;
in vec3 worldPosition;
in vec4 tint;
in vec4 addition;
in vec4 inScatter;
in vec4 shadowCoord;
in float viewDepth;
out vec4 color;
#if SHADOW_MODE
SHADOW_RECEIVER
#endif
void main()
{
#if Z_MAP
  color = vec4(viewDepth / max(CameraFar.w, 1e-6), 0.0, 0.0, 1.0);
  return;
#endif
  vec4 base = vec4(1.0);
#if TEXTURE
  base = texture(DecaleMap, uv);
#endif
  vec3 c = base.rgb * tint.rgb;
  float a = base.a * tint.a;
#if ALPHA_TEST
  if (a <= Extra.w) discard;
#endif
#if LIGHTING
  vec3 n = normalize(worldNormal);
  vec3 light = Ambient.rgb + Diffuse.rgb * max(dot(n, LightDirection.xyz), 0.0);
#if LIGHT_MAP
  light *= texture(LightMap, uv2).rgb;
#endif
#if SHADOW_MODE
  light = Ambient.rgb + (light - Ambient.rgb) * ShadowLight(shadowCoord);
#endif
  c *= light;
#if SPECULAR
  vec3 h = normalize(LightDirection.xyz + normalize(CameraFar.xyz - worldPosition));
  c += SpecularColor.rgb * texture(SpecularTable, vec2(max(dot(n, h), 0.0), SpecularColor.w)).r;
#endif
#endif
  c += addition.rgb;
  c = c * inScatter.a + inScatter.rgb;
#if GRAYSCALE
  c = vec3(dot(c, vec3(0.299, 0.587, 0.114)));
#endif
  color = vec4(c, a);
}
)";

// Shadow-map pass: depth and its square (for filtered lookups) into a two-channel target.
const char* const kShadowVertex = R"(
layout(std140) uniform VertexConstants {
  mat4 WorldViewProjection;
  vec4 Bones[256];
};
layout(location = 0) in vec3 position;
layout(location = 5) in vec2 texcoord0;
out vec2 uv;
out float depth;
#if VERTEX_OPERATION
SKINNING
#endif
void main()
{
  vec3 p = position;
#if VERTEX_OPERATION
  vec3 n = vec3(0.0);
  Skin(p, n);
#endif
  vec4 clip = vec4(p, 1.0) * WorldViewProjection;
  uv = texcoord0;
  depth = clip.z / clip.w;
  gl_Position = ToGlClip(clip);
}
)";

const char* const kShadowPixel = R"(
layout(std140) uniform PixelConstants { vec4 AlphaReference; };
uniform sampler2D DecaleMap;
in vec2 uv;
in float depth;
out vec4 color;
void main()
{
#if ALPHA_TEST
  if (texture(DecaleMap, uv).a <= AlphaReference.x) discard;
#endif
  color = vec4(depth, depth * depth, 0.0, 1.0);
}
)";

uint32_t Has(uint32_t key, uint32_t bit) { return (key & bit) ? 1u : 0u; }

std::string WithSkinning(const char* body)
{
  std::string s = body;
  const std::string marker = "SKINNING";
  if (auto at = s.find(marker); at != std::string::npos) s.replace(at, marker.size(), kSkinning);
  return s;
}

std::string WithShadowReceiver(const char* body)
{
  std::string s = body;
  const std::string marker = "SHADOW_RECEIVER";
  if (auto at = s.find(marker); at != std::string::npos) s.replace(at, marker.size(), kShadowReceiverGlsl);
  return s;
}

std::string Head() { return "#version 330 core\n"; }

}  // namespace

std::string GlslDefine(const char* name, uint32_t value)
{
  std::string line = "#define ";
  line += name;
  line += ' ';
  line += std::to_string(value);
  line += '\n';
  return line;
}

std::string VertexSource3D(uint32_t key)
{
  if (key & kPixelStage) return {};
  std::string s = Head();
  s += platform::gpu::kClipEpilogue;
  switch (key & 3) {
  case kFilterPass: return key == kFilterPass ? FilterVertexSource() : std::string();
  case kShadowPass:
    if ((key & ~kVertexOperation) != kShadowPass) return {};
    s += GlslDefine("VERTEX_OPERATION", Has(key, kVertexOperation));
    s += WithSkinning(kShadowVertex);
    return s;
  case kRendererPass:
    s += GlslDefine("VERTEX_OPERATION", Has(key, kVertexOperation));
    s += GlslDefine("FOG", Has(key, kFog));
    s += GlslDefine("SHADOW_MODE", Has(key, kShadowMode));
    s += GlslDefine("SKY_DOME", Has(key, kSkyDome));
    s += GlslDefine("Z_OFFSET", Has(key, kZOffset));
    s += GlslDefine("Z", Has(key, kZ));
    s += WithSkinning(kRendererVertex);
    return s;
  default: return {};
  }
}

std::string PixelSource3D(uint32_t key)
{
  if (!(key & kPixelStage)) return {};
  std::string s = Head();
  switch (key & 3) {
  case kFilterPass: {
    const uint32_t number = (key >> 4) & 15;
    return key == number * 16 + kFilterPass + kPixelStage ? FilterPixelSource(number) : std::string();
  }
  case kShadowPass:
    if ((key & ~kAlphaTest) != (kShadowPass | kPixelStage)) return {};
    s += GlslDefine("ALPHA_TEST", Has(key, kAlphaTest));
    s += kShadowPixel;
    return s;
  case kRendererPass:
    s += GlslDefine("TEXTURE", Has(key, kTexture));
    s += GlslDefine("LIGHTING", Has(key, kLighting));
    s += GlslDefine("LIGHT_MAP", Has(key, kLightMap));
    s += GlslDefine("SHADOW_MODE", Has(key, kShadowMode));
    s += GlslDefine("SPECULAR", Has(key, kSpecularMode));
    s += GlslDefine("GRAYSCALE", Has(key, kGrayscale));
    s += GlslDefine("ALPHA_TEST", Has(key, kAlphaTest));
    s += GlslDefine("Z_MAP", Has(key, kZ));
    s += WithShadowReceiver(kRendererPixel);
    return s;
  default: return {};
  }
}

uint32_t CreateProgram3D(uint32_t vertexKey, uint32_t pixelKey, std::string* log)
{
  const std::string vs = VertexSource3D(vertexKey);
  const std::string ps = PixelSource3D(pixelKey);
  if (vs.empty() || ps.empty()) {
    if (log) *log = "no shader for the key";
    return 0;
  }
  const uint32_t program = platform::gpu::CreateProgram(vs.c_str(), ps.c_str(), log);
  if (!program) return 0;
  struct Unit {
    const char* name;
    int unit;
  };
  static constexpr Unit kUnits[] = {
      {"DecaleMap", 0}, {"LightMap", 1}, {"NormalMap", 2}, {"ShadowMap", 5}, {"SpecularTable", 7}};
  for (const Unit& u : kUnits) platform::gpu::BindProgramSampler(program, u.name, u.unit);
  platform::gpu::BindProgramBlock(program, "VertexConstants", 0);
  platform::gpu::BindProgramBlock(program, "PixelConstants", 1);
  return program;
}

}  // namespace glrenderer
