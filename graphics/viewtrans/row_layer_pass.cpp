#include "graphics/viewtrans/row_layer_pass.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/glrenderer/sprite_shader_keys.h"
#include "graphics/viewtrans/frame_plan.h"
#include "platform/gpu/gl_calls.h"
#include "platform/gpu/gl_draw.h"

namespace viewtrans {
namespace {

constexpr int kRowNoCull = 0;
constexpr int kRowOpaque = 0;
constexpr int kRowElements[] = {0, 4, 6};

// std140. The vertex stage takes the frame's figures and hands them on as flat inputs:
// a software rasterizer loads a uniform for every pixel, an input once per triangle.
struct VertexConstants {
  float toScreen[4];
  float frame[4];   // width, height, shift, first row of the band
  float alphas[4];  // old, new
};

// Rows one block holds. Each row has an ivec4 of its own: the shader then loads one word
// per pixel, where picking a row's word out of a shared ivec4 loads all four on a
// software rasterizer. Taller views draw in bands.
constexpr int kBandRows = 1024;
struct RowConstants {
  int32_t offsets[kBandRows][4];  // only x used
};
static_assert(sizeof(RowConstants) <= 16384, "the smallest uniform block GL guarantees");

const char* const kVertexBody = R"(
layout(std140) uniform VertexConstants {
  vec4 ToScreen;
  vec4 Frame;   // width, height, shift, first row of the band
  vec4 Alphas;  // old, new
};
layout(location = 0) in vec4 position;
// The row within the band, the picture's u before any shift, the picture's v (past 1 for
// rows the shift wraps).
noperspective out vec3 place;
flat out vec3 weights;  // old alpha, new alpha, 1 / width
void main()
{
  place = vec3(position.y - Frame.w, position.x / Frame.x, (position.y + Frame.z) / Frame.y);
  weights = vec3(Alphas.xy, 1.0 / Frame.x);
  gl_Position = ToGlClip(vec4(position.xy * ToScreen.xy + ToScreen.zw, position.zw));
}
)";

// Blending in the shader keeps full precision between the layers, as the CPU drawing of
// the meshes does. A layer leaves its alpha, as the blended mesh draws do.
const char* const kPixelBody = R"(
layout(std140) uniform RowConstants { ivec4 Offsets[1024]; };
uniform sampler2D OldMap;
uniform sampler2D NewMap;
noperspective in vec3 place;
flat in vec3 weights;
out vec4 color;

#if SHIFTED
// The pictures wrap (repeat sampling), so a shifted row needs no column or row arithmetic.
// Texel centres lie half a texel from any edge, far beyond rounding.
void main()
{
  int both = Offsets[clamp(int(place.x), 0, 1023)].x;
  vec2 u = place.y - vec2((both << 16) >> 16, both >> 16) * weights.z;
#if WITHIN
  // No row moves a whole width, so every pixel lies on some copy of both rows.
  vec3 c = texture(OldMap, vec2(u.x, place.z)).rgb * weights.x;
  color = vec4(mix(c, texture(NewMap, vec2(u.y, place.z)).rgb, weights.y), weights.y);
#else
  // Outside its three copies (-1 < u < 2) a row shows nothing.
  bvec2 low = greaterThan(u, vec2(-1.0));
  bvec2 high = lessThan(u, vec2(2.0));
  vec3 c = vec3(0.0);
  float a = 1.0;
  if (low.x && high.x) {
    c = texture(OldMap, vec2(u.x, place.z)).rgb * weights.x;
    a = weights.x;
  }
  if (low.y && high.y) {
    c = mix(c, texture(NewMap, vec2(u.y, place.z)).rgb, weights.y);
    a = weights.y;
  }
  color = vec4(c, a);
#endif
}
#else
// Nothing shifted: both pictures cover every pixel, and the old one is drawn first.
void main()
{
  vec3 c = weights.x * texture(OldMap, place.yz).rgb;
  color = vec4(mix(c, texture(NewMap, place.yz).rgb, weights.y), weights.y);
}
#endif
)";

// No row of either layer moves by a whole width or more.
bool WithinAWidth(const TransitionRowLayers& layers)
{
  if (!layers.offsets) return true;
  const int limit = layers.width - 1;
  for (int y = 0; y < layers.height; ++y) {
    const int32_t both = layers.offsets[y];
    const int old = static_cast<int16_t>(both & 0xFFFF), fresh = both >> 16;
    if (old < -limit || old > limit || fresh < -limit || fresh > limit) return false;
  }
  return true;
}

}  // namespace

CRowLayerPass::CRowLayerPass(glrenderer::CRenderDevice* device)
    : m_device(device), m_vertexConstants(device), m_rowConstants(device), m_quad(device)
{
}

CRowLayerPass::~CRowLayerPass()
{
  for (uint32_t program : m_programs) platform::gpu::DeleteProgram(program);
}

bool CRowLayerPass::Ready(Kind kind)
{
  uint32_t& program = m_programs[kind];
  if (m_failed) return false;
  if (!program) {
    std::string vertex = "#version 330 core\n";
    vertex += platform::gpu::kClipEpilogue;
    vertex += kVertexBody;
    std::string pixel = "#version 330 core\n#define SHIFTED ";
    pixel += kind != kWhole ? "1\n" : "0\n";
    pixel += "#define WITHIN ";
    pixel += kind == kShiftedWithin ? "1\n" : "0\n";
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
  if (!m_vertexConstants.GetSize() && !m_vertexConstants.Create(static_cast<int>(sizeof(VertexConstants))))
    return false;
  if (!m_rowConstants.GetSize() && !m_rowConstants.Create(static_cast<int>(sizeof(RowConstants)))) return false;
  return m_quad.IsCreated() || m_quad.CreateDynamic(4, kRowElements, 3, 1);
}

bool CRowLayerPass::Draw(const TransitionRowLayers& layers, ITexture* oldPicture, ITexture* newPicture)
{
  if (!oldPicture || !newPicture || layers.width < 1 || layers.height < 1 || layers.height > kMaxRows ||
      layers.width > INT32_MAX / 3 || layers.shift < 0 || layers.shift >= layers.height)
    return false;
  const bool shifted = layers.offsets || layers.shift != 0;
  const Kind kind = !shifted ? kWhole : WithinAWidth(layers) ? kShiftedWithin : kShifted;
  if (!Ready(kind)) return false;

  const glrenderer::CViewportRect& view = m_device->GetViewport();
  const auto toScreen = glrenderer::TransformedToScreen(static_cast<int>(view.width), static_cast<int>(view.height));
  // Point sampling; shifted rows wrap around the pictures.
  if (!oldPicture->Bind(0, 0, 0, !shifted) || !newPicture->Bind(1, 0, 0, !shifted)) return false;
  if (!m_device->SelectBlendState(kRowOpaque, true) || !m_device->SelectRasterizerState(kRowNoCull)) return false;
  platform::gpu::UseProgram(m_programs[kind]);

  VertexConstants frame{};
  std::copy(toScreen.begin(), toScreen.end(), frame.toScreen);
  frame.frame[0] = static_cast<float>(layers.width);
  frame.frame[1] = static_cast<float>(layers.height);
  frame.frame[2] = static_cast<float>(layers.shift);
  frame.alphas[0] = layers.alphas[0];
  frame.alphas[1] = layers.alphas[1];
  RowConstants rows{};
  std::vector<TransitionVertex> quad;
  // Without offsets one band covers any height.
  const int bandRows = layers.offsets ? kBandRows : layers.height;
  for (int first = 0; first < layers.height; first += bandRows) {
    const int count = std::min(bandRows, layers.height - first);
    frame.frame[3] = static_cast<float>(first);
    if (!m_vertexConstants.Update(&frame) || !m_vertexConstants.BindToVertexStage()) return false;
    // A shift alone reads zero offsets, never those another frame left bound.
    if (shifted) {
      if (layers.offsets)
        for (int y = 0; y < count; ++y) rows.offsets[y][0] = layers.offsets[first + y];
      if (!m_rowConstants.Update(&rows) || !m_rowConstants.BindToPixelStage()) return false;
    }
    quad.clear();
    StretchedQuad(0, static_cast<float>(first), static_cast<float>(layers.width), static_cast<float>(first + count),
                  &quad);
    void* out = m_quad.Lock();
    if (!out) return false;
    std::memcpy(out, quad.data(), quad.size() * sizeof(TransitionVertex));
    if (!m_quad.Unlock()) return false;
    if (!m_quad.Bind() || !m_quad.DrawTriangleStrip()) return false;
  }
  return true;
}

}  // namespace viewtrans
