// The transformed set: vertex key 32, pixel keys 0..31 (TEXTURE, VERTEX_COLOR,
// VERTEX_ALPHA, TEXTURE_ALPHA, MUL_COLOR). Its vertex shader is also the bicubic filter's.
#if VERTEX_STAGE
// Positions in target pixels; z and w pass on.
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
#endif

#if PIXEL_STAGE
// The multiply colour's alpha is not used.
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
#endif
