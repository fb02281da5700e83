/*
 * Turns a list of element codes into the attributes of one interleaved vertex. Each code indexes a
 * constant table, and a running sum of stride bytes gives both the attribute offsets and the
 * vertex size. BuildInputLayout has VertexStride check the whole list first, which is why its own
 * loop can index the table without a range test.
 */
#include "graphics/glrenderer/input_layout.h"

namespace glrenderer {
namespace {

using platform::gpu::AttributeType;

struct Element {
  const char* semantic;  // with its index, for the shader writer's reference
  int location;
  int components;
  AttributeType type;
  int strideBytes;
};

// COLOR stays R8G8B8A8_UNORM in memory order; BLENDINDICES1 is one int counted as 16 bytes.
constexpr Element kElements[kElementCodes] = {
    {"POSITION0", 0, 4, AttributeType::Float, 16},
    {"POSITION0", 0, 3, AttributeType::Float, 12},
    {"NORMAL0", 1, 3, AttributeType::Float, 12},
    {"TANGENT0", 2, 3, AttributeType::Float, 12},
    {"COLOR0", 3, 4, AttributeType::UnsignedByteNormalized, 4},
    {"COLOR1", 4, 4, AttributeType::UnsignedByteNormalized, 4},
    {"TEXCOORD0", 5, 2, AttributeType::Float, 8},
    {"TEXCOORD1", 6, 2, AttributeType::Float, 8},
    {"TEXCOORD2", 7, 2, AttributeType::Float, 8},
    {"BLENDINDICES0", 8, 4, AttributeType::UnsignedByteInteger, 4},
    {"BLENDWEIGHT0", 9, 4, AttributeType::Float, 16},
    {"BLENDINDICES1", 10, 1, AttributeType::Int, 16},
};

bool Known(int code) { return code >= 0 && code < kElementCodes; }

}  // namespace

int VertexStride(const int* codes, int count)
{
  if (!codes || count < 1) return 0;
  int stride = 0;
  for (int i = 0; i < count; ++i) {
    if (!Known(codes[i])) return 0;
    stride += kElements[codes[i]].strideBytes;
  }
  return stride;
}

bool BuildInputLayout(const int* codes, int count, std::vector<platform::gpu::VertexAttribute>* out)
{
  // Emptied before the check, so a rejected list leaves no attributes of an earlier layout behind.
  out->clear();
  if (VertexStride(codes, count) == 0) return false;
  int offset = 0;
  for (int i = 0; i < count; ++i) {
    const Element& e = kElements[codes[i]];
    // Codes 1, 2 and 6 land at offsets 0, 12 and 24 of a 32-byte vertex.
    out->push_back({e.location, e.components, e.type, offset});
    offset += e.strideBytes;
  }
  return true;
}

}  // namespace glrenderer
