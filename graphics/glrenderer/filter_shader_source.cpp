#include "graphics/glrenderer/filter_shader_source.h"

#include "graphics/glrenderer/shader_keys_3d.h"
#include "graphics/glrenderer/shader_source_3d.h"
#include "platform/gpu/gl_draw.h"

namespace glrenderer {
namespace {

// Filters draw quads in target pixels.
const char* const kFilterVertex = R"(
layout(std140) uniform VertexConstants { vec4 ToClip; };
layout(location = 0) in vec4 position;
layout(location = 3) in vec4 vertexColor;
layout(location = 5) in vec2 texcoord0;
out vec2 uv;
out vec4 tint;
void main()
{
  uv = texcoord0;
  tint = vertexColor;
  gl_Position = ToGlClip(vec4(position.xy * ToClip.xy + ToClip.zw, position.zw));
}
)";

const char* const kFilterPixelHead = R"(
layout(std140) uniform PixelConstants { vec4 Registers[32]; };
uniform sampler2D DecaleMap;
uniform sampler2D LightMap;
uniform sampler2D NormalMap;
in vec2 uv;
in vec4 tint;
out vec4 color;
)";

// Blur along one axis over the taps of the registers, normalised by the weight sum. The
// wide variants sample between texel pairs with linear filtering and use the registers'
// weights (2 per pair, 1 at the centre): a box over 2n - 1 texels. The Gauss variant
// weights tap i by exp(-d^2 / (2 sigma^2)), d its distance in taps from the centre and
// sigma = n / 4; the others weigh every tap alike.
const char* const kBlurPixel = R"(
void main()
{
  vec4 sum = vec4(0.0);
  float total = 0.0;
  for (int i = 0; i < TAPS; ++i) {
#if WIDE
    float w = Registers[i].z;
#elif GAUSS
    float d = float(i - TAPS / 2);
    float sigma = float(TAPS) / 4.0;
    float w = exp(-d * d / (2.0 * sigma * sigma));
#else
    float w = 1.0;
#endif
    sum += w * texture(DecaleMap, uv + Registers[i].xy);
    total += w;
  }
  color = sum / total;
}
)";

// Depth of field: the sharp picture (unit 0) turns into the blurred one (unit 1) with
// the circle of confusion of the depth (unit 2, red) around the focus distance: coc =
// |d - focus| / d * scale pixels, fully blurred from one pixel on.
const char* const kDepthOfFieldPixel = R"(
void main()
{
  float d = texture(NormalMap, uv).r;
  float coc = abs(d - Registers[0].x) / max(d, 1e-6) * Registers[0].z;
  color = mix(texture(DecaleMap, uv), texture(LightMap, uv), clamp(coc, 0.0, 1.0));
}
)";

// Ambient occlusion from the depth picture (unit 0, red, view depth): each of the 24
// kernel taps (whole pixels, edges clamped) occludes when it lies nearer than the centre
// by more than the bias and, scaled to the depth range, by less than the range; the
// result darkens by strength * occluders / 24.
const char* const kSSAOPixel = R"(
void main()
{
  ivec2 size = textureSize(DecaleMap, 0);
  ivec2 at = ivec2(floor(uv * vec2(size)));
  float centre = texelFetch(DecaleMap, clamp(at, ivec2(0), size - 1), 0).r;
  float occluders = 0.0;
  for (int i = 0; i < 24; ++i) {
    ivec2 q = clamp(at + ivec2(floor(Registers[3 + i].xy + 0.5)), ivec2(0), size - 1);
    float delta = (centre - texelFetch(DecaleMap, q, 0).r) * Registers[0].y;
    if (delta > Registers[0].x && delta < Registers[1].x) occluders += 1.0;
  }
  float ao = clamp(1.0 - Registers[1].y * occluders / 24.0, 0.0, 1.0);
  color = vec4(ao, ao, ao, 1.0);
}
)";

// Bicubic scaling with the registers' 16 tap offsets around the texel below the sample,
// weighted by the Catmull-Rom cubic (a = -0.5); the sampler's clamp keeps taps inside.
const char* const kBicubicPixel = R"(
vec4 Weights(float f)
{
  return vec4(((-0.5 * f + 1.0) * f - 0.5) * f, (1.5 * f - 2.5) * f * f + 1.0,
              ((-1.5 * f + 2.0) * f + 0.5) * f, (0.5 * f - 0.5) * f * f);
}
void main()
{
  vec2 size = Registers[0].xy;
  vec2 p = uv * size - 0.5;
  vec2 base = (floor(p) + 0.5) / size;
  vec4 wx = Weights(fract(p).x);
  vec4 wy = Weights(fract(p).y);
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) sum += wy[i] * wx[j] * texture(DecaleMap, base + Registers[2 + i * 4 + j].xy);
  color = clamp(sum, 0.0, 1.0);
}
)";

}  // namespace

std::string FilterVertexSource()
{
  std::string s = "#version 330 core\n";
  s += platform::gpu::kClipEpilogue;
  s += kFilterVertex;
  return s;
}

std::string FilterPixelSource(uint32_t number)
{
  std::string s = "#version 330 core\n";
  int taps = 0;
  bool gauss = false, wide = false;
  const char* body = nullptr;
  if (BlurShape(number, &taps, &gauss, &wide)) {
    s += GlslDefine("TAPS", uint32_t(taps));
    s += GlslDefine("GAUSS", gauss);
    s += GlslDefine("WIDE", wide);
    body = kBlurPixel;
  } else if (number == uint32_t(FilterShader::DepthOfField)) {
    body = kDepthOfFieldPixel;
  } else if (number == uint32_t(FilterShader::SSAO)) {
    body = kSSAOPixel;
  } else if (number == uint32_t(FilterShader::Bicubic)) {
    body = kBicubicPixel;
  } else {
    return {};
  }
  s += kFilterPixelHead;
  s += body;
  return s;
}

}  // namespace glrenderer
