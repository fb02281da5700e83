#include "graphics/glrenderer/filter_shader_source.h"

#include "graphics/glrenderer/post_shader_source.h"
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
    body = kDepthOfFieldPixelGlsl;
  } else if (number == uint32_t(FilterShader::SSAO)) {
    body = kOcclusionPixelGlsl;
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
