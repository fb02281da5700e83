#pragma once
// The GLSL of the sprite and transformed-sprite shader sets: per set one vertex and one
// pixel template, each key bit a define, so every key compiles only what it needs. Constants are std140 blocks at the
// vertex and pixel binding points of the constant buffers; DecaleMap is texture unit 0
// and AlphaClipperMap unit 1.
#include <cstdint>
#include <string>

namespace graphengined3d11 {

// Vertex keys 256..259 (2 x clipper + w flag), pixel keys 0..255; empty for other keys.
std::string SpriteVertexSource(uint32_t key);
std::string SpritePixelSource(uint32_t key);

// A linked program of the two with its samplers and blocks tied to their slots, or 0
// with the compiler's words in `log`.
uint32_t CreateSpriteProgram(uint32_t vertexKey, uint32_t pixelKey, std::string* log);

// The transformed set: vertex key 32, pixel keys 0..31 (16 texture, 8 vertex colour, 4
// vertex alpha, 2 texture alpha, 1 multiply colour).
std::string TransformedVertexSource(uint32_t key);
std::string TransformedPixelSource(uint32_t key);
uint32_t CreateTransformedProgram(uint32_t vertexKey, uint32_t pixelKey, std::string* log);

}  // namespace graphengined3d11
