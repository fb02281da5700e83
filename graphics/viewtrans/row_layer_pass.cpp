#include "graphics/viewtrans/row_layer_pass.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/graphengined3d11/sprite_shader_keys.h"
#include "graphics/viewtrans/frame_plan.h"
#include "platform/gpu/gl_calls.h"
#include "platform/gpu/gl_draw.h"

namespace viewtrans {
namespace {

constexpr int kNoCull = 0;
constexpr int kOpaque = 0;
constexpr int kElements[] = {0, 4, 6};

// Rows one block holds. Each row has an ivec4 of its own: the shader then loads one word
// per pixel, where picking a row's word out of a shared ivec4 loads all four on a
// software rasterizer. Taller views draw in bands.
constexpr int kBandRows = 1020;

// std140: ivec4 and vec4 header, then one ivec4 per row (only x used).
struct RowConstants {
  int32_t frame[4];
  float alphas[4];
  int32_t offsets[kBandRows][4];
};
static_assert(sizeof(RowConstants) <= 16384, "the smallest uniform block GL guarantees");

const char* const kVertexBody = R"(
layout(std140) uniform VertexConstants { vec4 ToScreen; };
layout(location = 0) in vec4 position;
out vec2 pixel;
void main()
{
  pixel = position.xy;
  gl_Position = ToGlClip(vec4(position.xy * ToScreen.xy + ToScreen.zw, position.zw));
}
)";

// Blending in the shader keeps full precision between the layers, as the CPU drawing of
// the meshes does. A layer leaves its alpha, as the blended mesh draws do.
const char* const kPixelBody = R"(
layout(std140) uniform RowConstants {
  ivec4 Frame;  // width, height, shift, first row of the band
  vec4 Alphas;  // old, new
  ivec4 Offsets[1020];
};
uniform sampler2D OldMap;
uniform sampler2D NewMap;
in vec2 pixel;
out vec4 color;

// The picture column a row shifted by `offset` shows at x, or -1 outside its three copies.
// Compares instead of a remainder: integer division is slow on software rasterizers.
int Column(int x, int offset)
{
  int s = x - offset;
  if (s < -Frame.x || s >= 2 * Frame.x) return -1;
  return s < 0 ? s + Frame.x : s >= Frame.x ? s - Frame.x : s;
}

#if SHIFTED
// The pictures wrap (repeat sampling), so a shifted row needs no column or row arithmetic;
// normalized sampling is also cheaper than texel fetches on software rasterizers.
void main()
{
  ivec2 p = clamp(ivec2(pixel), ivec2(0, Frame.w), ivec2(Frame.x - 1, min(Frame.y, Frame.w + 1020) - 1));
  vec2 size = vec2(Frame.xy);
  float v = (float(p.y + Frame.z) + 0.5) / size.y;
  int both = Offsets[p.y - Frame.w].x;
  ivec2 s = p.x - ivec2((both << 16) >> 16, both >> 16);
  vec2 u = (vec2(s) + 0.5) / size.x;
  vec3 c = vec3(0.0);
  float a = 1.0;
  // Outside its three copies a row shows nothing.
  if (s.x >= -Frame.x && s.x < 2 * Frame.x) {
    c = mix(c, texture(OldMap, vec2(u.x, v)).rgb, Alphas.x);
    a = Alphas.x;
  }
  if (s.y >= -Frame.x && s.y < 2 * Frame.x) {
    c = mix(c, texture(NewMap, vec2(u.y, v)).rgb, Alphas.y);
    a = Alphas.y;
  }
  color = vec4(c, a);
}
#else
// Nothing shifted: both pictures cover every pixel, and the old one is drawn first.
void main()
{
  vec2 uv = pixel / vec2(Frame.xy);
  vec3 c = Alphas.x * texture(OldMap, uv).rgb;
  color = vec4(mix(c, texture(NewMap, uv).rgb, Alphas.y), Alphas.y);
}
#endif
)";

}  // namespace

CRowLayerPass::CRowLayerPass(graphengined3d11::CDirect3DDevice* device)
    : m_device(device), m_vertexConstants(device), m_rowConstants(device), m_quad(device)
{
}

CRowLayerPass::~CRowLayerPass()
{
  for (uint32_t program : m_programs) platform::gpu::DeleteProgram(program);
}

bool CRowLayerPass::Ready(bool shifted)
{
  uint32_t& program = m_programs[shifted];
  if (m_failed) return false;
  if (!program) {
    std::string vertex = "#version 330 core\n";
    vertex += platform::gpu::kClipEpilogue;
    vertex += kVertexBody;
    std::string pixel = "#version 330 core\n#define SHIFTED ";
    pixel += shifted ? "1\n" : "0\n";
    pixel += kPixelBody;
    std::string log;
    program = platform::gpu::CreateProgram(vertex.c_str(), pixel.c_str(), &log);
    if (!program) {
      m_failed = true;
      return false;
    }
    platform::gpu::BindProgramSampler(program, "OldMap", 0);
    platform::gpu::BindProgramSampler(program, "NewMap", 1);
    platform::gpu::BindProgramBlock(program, "VertexConstants", 0);
    platform::gpu::BindProgramBlock(program, "RowConstants", 1);
  }
  if (!m_vertexConstants.GetSize() && !m_vertexConstants.Create(16)) return false;
  if (!m_rowConstants.GetSize() && !m_rowConstants.Create(static_cast<int>(sizeof(RowConstants)))) return false;
  return m_quad.IsCreated() || m_quad.CreateDynamic(4, kElements, 3, 1);
}

bool CRowLayerPass::Draw(const TransitionRowLayers& layers, ITexture* oldPicture, ITexture* newPicture)
{
  if (!oldPicture || !newPicture || layers.width < 1 || layers.height < 1 || layers.height > kMaxRows ||
      layers.width > INT32_MAX / 3 || layers.shift < 0 || layers.shift >= layers.height)
    return false;
  const bool shifted = layers.offsets || layers.shift != 0;
  if (!Ready(shifted)) return false;

  const graphengined3d11::CViewportRect& view = m_device->GetViewport();
  const auto toScreen =
      graphengined3d11::TransformedToScreen(static_cast<int>(view.width), static_cast<int>(view.height));
  if (!m_vertexConstants.Update(toScreen.data()) || !m_vertexConstants.BindToVertexStage()) return false;
  // Point sampling; shifted rows wrap around the pictures.
  if (!oldPicture->Bind(0, 0, 0, !shifted) || !newPicture->Bind(1, 0, 0, !shifted)) return false;
  if (!m_device->SelectBlendState(kOpaque, true) || !m_device->SelectRasterizerState(kNoCull)) return false;
  platform::gpu::UseProgram(m_programs[shifted]);

  RowConstants constants{};
  constants.frame[0] = layers.width;
  constants.frame[1] = layers.height;
  constants.frame[2] = layers.shift;
  constants.alphas[0] = layers.alphas[0];
  constants.alphas[1] = layers.alphas[1];
  std::vector<TransitionVertex> quad;
  // Without offsets one band covers any height.
  const int bandRows = layers.offsets ? kBandRows : layers.height;
  for (int first = 0; first < layers.height; first += bandRows) {
    const int rows = std::min(bandRows, layers.height - first);
    constants.frame[3] = first;
    if (layers.offsets)
      for (int y = 0; y < rows; ++y) constants.offsets[y][0] = layers.offsets[first + y];
    quad.clear();
    StretchedQuad(0, static_cast<float>(first), static_cast<float>(layers.width), static_cast<float>(first + rows),
                  &quad);
    void* out = m_quad.Lock();
    if (!out) return false;
    std::memcpy(out, quad.data(), quad.size() * sizeof(TransitionVertex));
    if (!m_quad.Unlock()) return false;
    if (!m_rowConstants.Update(&constants) || !m_rowConstants.BindToPixelStage()) return false;
    if (!m_quad.Bind() || !m_quad.DrawTriangleStrip()) return false;
  }
  return true;
}

}  // namespace viewtrans
