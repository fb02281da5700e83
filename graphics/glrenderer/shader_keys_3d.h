#pragma once
// Keys of the 3D, shadow-map and screen-filter shaders. Bits 0-1 are the pass (1 filter,
// 2 shadow map, 3 renderer), bit 2 the stage (set for pixel shaders); filter pixel keys
// carry the filter number in bits 4-7, renderer and shadow keys their settings in bits
// 4-24. Each key names exactly one GLSL shader of ours (shader_source_3d.h).
#include <cstdint>
#include <string>

#include "contracts/graphics/shader_param.h"

namespace glrenderer {

namespace shaderkey {
constexpr uint32_t kFilterPass = 1;
constexpr uint32_t kShadowPass = 2;
constexpr uint32_t kRendererPass = 3;
constexpr uint32_t kPixelStage = 4;

// Setting bits, by the record field that feeds them.
constexpr uint32_t kTexture = 1u << 4;
constexpr uint32_t kTextureLappingShift = 5;  // 2 bits
constexpr uint32_t kLighting = 1u << 7;
constexpr uint32_t kEnvMapping = 1u << 8;
constexpr uint32_t kZ = 1u << 9;
constexpr uint32_t kDebugShift = 10;  // 2 bits
constexpr uint32_t kLightMap = 1u << 12;
constexpr uint32_t kFog = 1u << 13;
constexpr uint32_t kVertexOperation = 1u << 14;
constexpr uint32_t kSkyDome = 1u << 15;
constexpr uint32_t kSoftFogEdge = 1u << 16;
constexpr uint32_t kBumpModeShift = 17;  // 2 bits
constexpr uint32_t kZOffset = 1u << 19;
constexpr uint32_t kShadowMode = 1u << 20;
constexpr uint32_t kGrayscale = 1u << 21;
constexpr uint32_t kSpecularMode = 1u << 22;
constexpr uint32_t kEdge = 1u << 23;
constexpr uint32_t kAlphaTest = 1u << 24;
}  // namespace shaderkey

// Filter numbers of the screen filters' pixel shaders.
enum class FilterShader : uint32_t {
  None = 0,
  Bicubic = 1,
  SSAO = 2,
  DepthOfField = 3,
  Blur3 = 4,
  Blur3Wide = 5,
  Blur5 = 6,
  Blur5Gauss = 7,
  Blur5Wide = 8,
  Blur7 = 9,
  Blur9 = 10,
  Blur11 = 11,
  Blur11Wide = 12,
  Blur15Wide = 13,
};

// The filter's key from its shader file name ("ps_shadeoff5g.fx"); 0 for unknown names.
uint32_t FilterKeyFromName(const std::string& name);
// Tap count and variant of a blur filter number; false for other numbers.
bool BlurShape(uint32_t filterNumber, int* taps, bool* gauss, bool* wide);

uint32_t MakeVertexShaderKey(const IShaderParam& param);
uint32_t MakePixelShaderKey(const IShaderParam& param, int alphaTestMode);

// True for the vertex keys of the filter pass (whose layout is position, colour, uv).
inline bool IsFilterKey(uint32_t key) { return (key & 3) == shaderkey::kFilterPass; }

}  // namespace glrenderer
