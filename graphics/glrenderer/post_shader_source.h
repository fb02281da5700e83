#pragma once
// GLSL of the shadow-map receiver and of the depth-of-field and ambient-occlusion
// filters. The Z map they read holds view depth / far in red and 1 in alpha where
// something was drawn (it is cleared to 0). Shadow maps hold the moments (depth, depth^2)
// of the light-space depth, blurred; a receiver is lit by the Chebyshev bound of those
// moments.
namespace glrenderer {

// `float ShadowLight(vec4 coord)`: 1 lit to 0 shadowed, for shadow coordinates already in
// texture space (x, y) with the light depth in z (all before the divide by w); points
// outside the map are lit. Reads the sampler ShadowMap.
extern const char* const kShadowReceiverGlsl;

// Filter pixel bodies (after the filter head of filter_shader_source.cpp).
// Depth of field: unit 0 the sharp picture, 1 the blurred one, 2 the Z map; registers
// (far, focus distance, circle scale): circle of confusion = scale * |z - focus| / z
// pixels, the blurred picture fully from one pixel on. Nothing drawn counts as far.
extern const char* const kDepthOfFieldPixelGlsl;
// Ambient occlusion: unit 0 the Z map; registers (bias, 1 / (far - near), far),
// (range, strength), the projection terms, then 24 kernel offsets in pixels. A tap
// occludes when it lies nearer than the centre by more than the bias and less than the
// range (in depth-range units); the output is (1, 1, 1, strength x occluders / 24), so
// that alpha blending lays the tint over occluded pixels. Nothing drawn occludes nothing.
extern const char* const kOcclusionPixelGlsl;

}  // namespace glrenderer
