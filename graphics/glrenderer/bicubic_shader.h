#pragma once
// The bicubic output filter: the scaled presentation draws its view-sized render texture
// onto the back buffer through it. Sixteen taps at texel offsets -1..2 in each direction
// around the sample point, weighted by the Catmull-Rom cubic (a = -0.5): it passes
// through the texel values, so a 1:1 draw copies the picture exactly, and its weights sum
// to 1 at every fraction. Taps are fetched by texel, clamped to the source rectangle, so
// the unused part of a power-of-two texture never bleeds in. The pixel shader is
// shaders/bicubic.glsl; the weights here mirror it.
#include <array>
#include <cstdint>
#include <string>

namespace glrenderer {

// Weights of the taps at -1, 0, 1 and 2 for a sample `f` (0..1) past texel 0.
std::array<float, 4> CatmullRomWeights(float f);

// The pixel stage's 16 bytes: texture width and height, source width and height.
std::array<float, 4> BicubicConstants(int sourceWidth, int sourceHeight, int textureWidth, int textureHeight);

// The program of the bicubic pair from the resources (the transformed set's vertex
// shader and the filter's pixel shader, shaders/bicubic.glsl), its blocks and sampler tied
// to the sets' slots; 0 with the compiler's words in `log`.
uint32_t CreateBicubicProgram(std::string* log);

}  // namespace glrenderer
