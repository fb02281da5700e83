/*
 * Shader text for three effects: a function giving the light that reaches a point, and two main
 * bodies, one mixing in a blurred picture, one counting occluders. The strings declare none of the
 * samplers, registers, uv or color they use, so the text placed before them has to.
 */
#include "graphics/glrenderer/post_shader_source.h"

namespace glrenderer {

// The minimum variance keeps half-float rounding of the moments from darkening lit
// surfaces; the bound below 0.2 is cut away against light bleeding between casters.
const char* const kShadowReceiverGlsl = R"(
float ShadowLight(vec4 coord)
{
  if (coord.w <= 0.0) return 1.0;
  vec3 p = coord.xyz / coord.w;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) return 1.0;
  vec2 moments = texture(ShadowMap, p.xy).rg;
  if (p.z <= moments.x) return 1.0;
  float variance = max(moments.y - moments.x * moments.x, 0.0001);
  float d = p.z - moments.x;
  float bound = variance / (variance + d * d);
  return clamp((bound - 0.2) / 0.8, 0.0, 1.0);
}
)";

// With far 1000, focus 10 and scale 2, a stored depth of 0.02 gives z = 20 and a circle of 10 / 20
// * 2 = 1: fully blurred.
const char* const kDepthOfFieldPixelGlsl = R"(
void main()
{
  float d = texture(NormalMap, uv).r;
  float z = (d > 0.0 ? d : 1.0) * Registers[0].x;
  float coc = abs(z - Registers[0].y) / max(z, 1e-6) * Registers[0].z;
  color = mix(texture(DecaleMap, uv), texture(LightMap, uv), clamp(coc, 0.0, 1.0));
}
)";

// Texels are fetched unfiltered, so depths of neighbouring surfaces never blend. With strength 2,
// 6 occluding taps of 24 give alpha 0.5.
const char* const kOcclusionPixelGlsl = R"(
void main()
{
  ivec2 size = textureSize(DecaleMap, 0);
  ivec2 at = clamp(ivec2(floor(uv * vec2(size))), ivec2(0), size - 1);
  vec4 c = texelFetch(DecaleMap, at, 0);
  float occlusion = 0.0;
  if (c.a > 0.0) {
    float occluders = 0.0;
    for (int i = 0; i < 24; ++i) {
      ivec2 q = clamp(at + ivec2(floor(Registers[3 + i].xy + 0.5)), ivec2(0), size - 1);
      vec4 s = texelFetch(DecaleMap, q, 0);
      float delta = (c.r - s.r) * Registers[0].z * Registers[0].y;
      if (s.a > 0.0 && delta > Registers[0].x && delta < Registers[1].x) occluders += 1.0;
    }
    occlusion = clamp(Registers[1].y * occluders / 24.0, 0.0, 1.0);
  }
  color = vec4(1.0, 1.0, 1.0, occlusion);
}
)";

}  // namespace glrenderer
