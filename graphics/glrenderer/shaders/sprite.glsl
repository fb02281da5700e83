// The sprite set: vertex keys 256..263 (W_FLAG, CLIPPER, SLOTS), pixel keys 0..255 and
// 512..767 (BLEND_TYPE, MUL_ALPHA, TEX_ALPHA, ADD_RGB, MUL_RGB, CLIPPER, YUV, SLOTS). The
// packer puts the version line, the stage and the key's defines in front of this text.
// Constants are std140 blocks at the constant buffers' binding points; DecaleMap is
// texture unit 0, AlphaClipperMap 1. With SLOTS each quad samples DecaleMaps[slot], the
// slot carried in TEXCOORD1.y (DecaleMaps[0] is unit 0, DecaleMaps[k] unit 7 + k).
#if VERTEX_STAGE
layout(std140) uniform VertexConstants { vec4 ToScreen; };
layout(location = 0) in vec3 position;
layout(location = 5) in vec2 texcoord0;
layout(location = 6) in vec2 texcoord1;
out vec2 uv;
out vec2 screenPos;
flat out int slot;
void main()
{
  float w = W_FLAG != 0 ? texcoord1.x : 1.0;
  vec4 p = vec4(position, w);
  uv = texcoord0;
  slot = SLOTS != 0 ? int(texcoord1.y) : 0;
  screenPos = vec2(0.0);
#if CLIPPER
  screenPos = (p.xy / w) * ToScreen.xy + ToScreen.zw;
#endif
  gl_Position = ToGlClip(p);
}
#endif

#if PIXEL_STAGE
// The multiply and screen outputs need an alpha source; without one the colour passes.
layout(std140) uniform PixelConstants {
  vec4 MulColor;
  vec4 AddColor;
  vec4 AlphaClipperRect;
  vec4 AlphaClipperTextureSize;
};
uniform sampler2D AlphaClipperMap;
in vec2 uv;
in vec2 screenPos;
out vec4 color;
#if SLOTS
uniform sampler2D DecaleMaps[8];
flat in int slot;
// The slot is one value per quad, so every fragment of a quad takes the same branch.
vec4 Decale(vec2 at)
{
  switch (slot) {
  case 0: return texture(DecaleMaps[0], at);
  case 1: return texture(DecaleMaps[1], at);
  case 2: return texture(DecaleMaps[2], at);
  case 3: return texture(DecaleMaps[3], at);
  case 4: return texture(DecaleMaps[4], at);
  case 5: return texture(DecaleMaps[5], at);
  case 6: return texture(DecaleMaps[6], at);
  default: return texture(DecaleMaps[7], at);
  }
}
#else
uniform sampler2D DecaleMap;
vec4 Decale(vec2 at) { return texture(DecaleMap, at); }
#endif
void main()
{
  float m = 1.0;
#if CLIPPER
  if (screenPos.x < AlphaClipperRect.x || screenPos.y < AlphaClipperRect.y || screenPos.x >= AlphaClipperRect.z ||
      screenPos.y >= AlphaClipperRect.w)
    discard;
  m = texture(AlphaClipperMap, (screenPos - AlphaClipperRect.xy) * AlphaClipperTextureSize.xy).a;
#endif
  vec4 t = Decale(uv);
  vec3 c = t.rgb;
#if YUV
  float Y = t.r;
  vec2 chroma = Decale(uv * 0.5).gb;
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
#endif
