#pragma once
// Where the 2D shaders come from: the program's own resources, packed at build time from
// the GLSL templates in shaders/ (one define per key bit). The sprite set is container 131
// (vertex keys 256..263, pixel keys 0..255 and 512..767), the transformed set container 132 (vertex
// key 32, pixel keys 0..31: 16 texture, 8 vertex colour, 4 vertex alpha, 2 texture alpha,
// 1 multiply colour); the bicubic filter's vertex and pixel sources are the raw resources
// 120 "VSO" and 111 "PSO". Constants are std140 blocks at the vertex and pixel binding
// points of the constant buffers; DecaleMap is texture unit 0 and AlphaClipperMap unit 1,
// DecaleMaps[k] (kMaxSpriteTextureSlots of them) unit SpriteSlotUnit(k).
#include <cstdint>
#include <string>

#include "graphics/shaderarchive/shader_archive.h"

namespace glrenderer {

constexpr int32_t kSpriteShaderResource = 131;
constexpr int32_t kTransformedShaderResource = 132;
constexpr int32_t kBicubicVertexResource = 120;
constexpr int32_t kBicubicPixelResource = 111;

// The set's container over its "SLK" resource; false when the resource is absent or empty
// or its bytes are no container.
bool OpenShaderResource(int32_t resourceId, shaderarchive::CShaderArchive& archive);

// The text of a raw shader resource; empty when there is none.
std::string ShaderResourceText(int32_t resourceId, const char* type);

// A linked program of the two sources with its samplers and blocks tied to their slots,
// or 0 with the compiler's words in `log`.
uint32_t LinkShaderProgram(const std::string& vertexSource, const std::string& pixelSource, std::string* log);

// The program of the two keys' entries of an open container; 0 with the reason in `log`
// when a key has no entry or the pair does not build.
uint32_t CreateProgramFromArchive(shaderarchive::CShaderArchive& archive, uint32_t vertexKey, uint32_t pixelKey,
                                  std::string* log);

// The same from the set's resource, opened for the call.
uint32_t CreateSpriteProgram(uint32_t vertexKey, uint32_t pixelKey, std::string* log);
uint32_t CreateTransformedProgram(uint32_t vertexKey, uint32_t pixelKey, std::string* log);

}  // namespace glrenderer
