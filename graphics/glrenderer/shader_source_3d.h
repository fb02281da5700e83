#pragma once
// GLSL of the 3D renderer, the shadow-map pass and the screen filters. Each pass has one
// template per stage; a key's setting bits become defines, so a key compiles exactly the
// features it asks for. What the features compute is ours (documented beside each
// template); the constant blocks follow the registers of shader_constants_3d.h.
//
// Texture units: 0 DecaleMap (the draw's texture, or the filter's source), 1 LightMap
// (filters: the blurred picture), 2 NormalMap (filters: the depth picture), 5 ShadowMap,
// 7 SpecularTable. Constant blocks: VertexConstants at point 0, PixelConstants at 1.
#include <cstdint>
#include <string>

namespace glrenderer {

// Empty for a key no template covers (a wrong stage or pass, an unknown filter number).
std::string VertexSource3D(uint32_t key);
std::string PixelSource3D(uint32_t key);

// The linked program of the two keys with its samplers and blocks tied to their units
// and points, or 0 with the compiler's words in `log`.
uint32_t CreateProgram3D(uint32_t vertexKey, uint32_t pixelKey, std::string* log);

// "#define NAME value" and a new line, for the templates' key bits.
std::string GlslDefine(const char* name, uint32_t value);

}  // namespace glrenderer
