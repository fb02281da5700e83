#pragma once
// The twelve vertex element codes: each appends one element to a vertex in slot 0.
// Attribute locations are fixed per semantic, so shaders name them with layout().
#include <vector>

#include "platform/gpu/gl_draw.h"

namespace glrenderer {

constexpr int kElementCodes = 12;

// The sum of the codes' stride bytes; 0 when a code is unknown or the list is empty.
int VertexStride(const int* codes, int count);
// The attributes at their offsets; false for an unknown code or an empty list.
bool BuildInputLayout(const int* codes, int count, std::vector<platform::gpu::VertexAttribute>* out);

}  // namespace glrenderer
