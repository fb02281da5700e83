// The bicubic output filter's pixel shader; its vertex shader is the transformed set's.
// Sixteen taps at texel offsets -1..2 around the sample point, weighted by the Catmull-Rom
// cubic (a = -0.5), which passes through the texel values: a 1:1 draw copies the picture
// and the weights sum to 1 at every fraction. Taps are fetched by texel and clamped to
// the source rectangle, so the unused part of a power-of-two texture never bleeds in.
// Weights mirror CatmullRomWeights; texel (0, 0) is the first memory row, as everywhere.
#if PIXEL_STAGE
layout(std140) uniform PixelConstants { vec4 Sizes; };
uniform sampler2D DecaleMap;
in vec2 uv;
in vec4 tint;
out vec4 color;
vec4 Weights(float f)
{
  return vec4(((-0.5 * f + 1.0) * f - 0.5) * f, (1.5 * f - 2.5) * f * f + 1.0,
              ((-1.5 * f + 2.0) * f + 0.5) * f, (0.5 * f - 0.5) * f * f);
}
void main()
{
  vec2 p = uv * Sizes.xy - 0.5;
  vec2 base = floor(p);
  vec2 f = p - base;
  vec4 wx = Weights(f.x);
  vec4 wy = Weights(f.y);
  ivec2 last = ivec2(Sizes.zw) - 1;
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 4; ++i) {
    vec4 row = vec4(0.0);
    for (int j = 0; j < 4; ++j) {
      ivec2 at = clamp(ivec2(base) + ivec2(j - 1, i - 1), ivec2(0), last);
      row += wx[j] * texelFetch(DecaleMap, at, 0);
    }
    sum += wy[i] * row;
  }
  color = clamp(sum, 0.0, 1.0);
}
#endif
