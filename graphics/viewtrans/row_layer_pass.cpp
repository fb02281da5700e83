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
// Position, then the band's old offsets (4) and new offsets (2 + 2), as floats: exact for
// any 16-bit offset.
constexpr int kBandElements[] = {0, 10, 6, 7};
struct BandVertex {
  float x = 0, y = 0, z = 0.5f, w = 1.0f;
  float oldRows[4] = {};
  float newRows[4] = {};
};
static_assert(sizeof(BandVertex) == 48);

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
#if BANDS
layout(location = 9) in vec4 oldRows;
layout(location = 5) in vec2 newRows01;
layout(location = 6) in vec2 newRows23;
flat out vec4 oldOffsets;
flat out vec4 newOffsets;
#endif
// The row within the band (bands of four: counted from a band start), the picture's u
// before any shift, the picture's v (past 1 for rows the shift wraps).
noperspective out vec3 place;
flat out vec3 weights;  // old alpha, new alpha, 1 / width
void main()
{
  place = vec3(position.y - Frame.w, position.x / Frame.x, (position.y + Frame.z) / Frame.y);
  weights = vec3(Alphas.xy, 1.0 / Frame.x);
#if BANDS
  oldOffsets = oldRows;
  newOffsets = vec4(newRows01, newRows23);
#endif
  gl_Position = ToGlClip(vec4(position.xy * ToScreen.xy + ToScreen.zw, position.zw));
}
)";

// Blending in the shader keeps full precision between the layers, as the CPU drawing of
// the meshes does. A layer leaves its alpha, as the blended mesh draws do.
const char* const kPixelBody = R"(
uniform sampler2D OldMap;
uniform sampler2D NewMap;
noperspective in vec3 place;
flat in vec3 weights;
out vec4 color;

#if BANDS
// The band's four rows in target order; place.x counts from a band start.
flat in vec4 oldOffsets;
flat in vec4 newOffsets;
vec2 RowOffsets()
{
  int i = int(place.x) & 3;
  vec2 low = i == 0 ? vec2(oldOffsets.x, newOffsets.x) : vec2(oldOffsets.y, newOffsets.y);
  vec2 high = i == 2 ? vec2(oldOffsets.z, newOffsets.z) : vec2(oldOffsets.w, newOffsets.w);
  return i < 2 ? low : high;
}
#else
layout(std140) uniform RowConstants { ivec4 Offsets[1024]; };
vec2 RowOffsets()
{
  int both = Offsets[clamp(int(place.x), 0, 1023)].x;
  return vec2((both << 16) >> 16, both >> 16);
}
#endif

#if SHIFTED
// The pictures wrap (repeat sampling), so a shifted row needs no column or row arithmetic.
// Texel centres lie half a texel from any edge, far beyond rounding.
void main()
{
  vec2 u = place.y - RowOffsets() * weights.z;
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

// The width of the view the layers cover.
int CoveredWidth(const TransitionRowLayers& layers, const graphengined3d11::CViewportRect& view)
{
  return std::min(layers.width, static_cast<int>(view.width));
}

// Puts the view back however the band drawing ends.
class CViewRestore {
public:
  CViewRestore(graphengined3d11::CDirect3DDevice* device, const graphengined3d11::CViewportRect& view)
      : m_device(device), m_view(view)
  {
  }
  ~CViewRestore()
  {
    platform::gpu::SetScissor(false, 0, 0, 0, 0);
    m_device->SetViewport(m_view);
  }
  CViewRestore(const CViewRestore&) = delete;
  CViewRestore& operator=(const CViewRestore&) = delete;

private:
  graphengined3d11::CDirect3DDevice* m_device;
  graphengined3d11::CViewportRect m_view;
};

}  // namespace

// std140. The vertex stage takes the frame's figures and hands them on as flat inputs:
// a software rasterizer loads a uniform for every pixel, an input once per triangle.
struct CRowLayerPass::VertexConstants {
  float toScreen[4];
  float frame[4];   // width, height, shift, first row of the band (bands: minus the phase)
  float alphas[4];  // old, new
};

CRowLayerPass::CRowLayerPass(graphengined3d11::CDirect3DDevice* device)
    : m_device(device), m_vertexConstants(device), m_rowConstants(device), m_quad(device), m_bands(device)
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
    const bool bands = kind == kBandsShifted || kind == kBandsShiftedWithin;
    std::string vertex = "#version 330 core\n#define BANDS ";
    vertex += bands ? "1\n" : "0\n";
    vertex += platform::gpu::kClipEpilogue;
    vertex += kVertexBody;
    std::string pixel = "#version 330 core\n#define SHIFTED ";
    pixel += kind != kWhole ? "1\n" : "0\n";
    pixel += "#define WITHIN ";
    pixel += kind == kShiftedWithin || kind == kBandsShiftedWithin ? "1\n" : "0\n";
    pixel += "#define BANDS ";
    pixel += bands ? "1\n" : "0\n";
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
  return m_quad.IsCreated() || m_quad.CreateDynamic(4, kElements, 3, 1);
}

bool CRowLayerPass::DrawBands(const TransitionRowLayers& layers, const graphengined3d11::CViewportRect& view,
                              VertexConstants* frame)
{
  // Bands start on target rows that are multiples of four, as the rasterizer's blocks do.
  const int top = static_cast<int>(view.y);
  const int phase = top & 3;
  const int bandCount = (phase + layers.height + 3) / 4;
  const int needed = 3 * bandCount;
  if (m_bands.GetVertexCount() < needed) {
    m_bands.Destroy();
    if (!m_bands.CreateDynamic(needed, kBandElements, 4, 1)) return false;
  }
  // The viewport reaches far right so that no triangle is clipped; the scissor keeps the
  // drawing inside the view.
  const int wide = m_maxViewportWidth;
  const float far = static_cast<float>(wide - 1);
  const auto toScreen = graphengined3d11::TransformedToScreen(wide, static_cast<int>(view.height));
  std::copy(toScreen.begin(), toScreen.end(), frame->toScreen);
  frame->frame[3] = static_cast<float>(-phase);
  if (!m_vertexConstants.Update(frame) || !m_vertexConstants.BindToVertexStage()) return false;

  auto* out = static_cast<BandVertex*>(m_bands.Lock());
  if (!out) return false;
  for (int first = 0; first < layers.height;) {
    const int start = first - ((first + phase) & 3);
    const int end = std::min(layers.height, start + 4);
    BandVertex band;
    for (int k = 0; k < 4; ++k) {
      const int row = start + k;
      const int32_t both = layers.offsets && row >= first && row < end ? layers.offsets[row] : 0;
      band.oldRows[k] = static_cast<float>(static_cast<int16_t>(both & 0xFFFF));
      band.newRows[k] = static_cast<float>(both >> 16);
    }
    // The long edge meets the band's last row at far / (2 * rows) >= far / 8, past the view.
    const float corners[3][2] = {{0, static_cast<float>(first)}, {far, static_cast<float>(first)},
                                 {0, static_cast<float>(end)}};
    for (const auto& corner : corners) {
      band.x = corner[0];
      band.y = corner[1];
      *out++ = band;
    }
    first = end;
  }
  if (!m_bands.Unlock()) return false;

  CViewRestore restore(m_device, view);
  m_device->SetViewport({view.x, view.y, static_cast<float>(wide), view.height, view.minDepth, view.maxDepth});
  platform::gpu::SetScissor(true, static_cast<int>(view.x), top, CoveredWidth(layers, view),
                            static_cast<int>(view.height));
  return m_bands.Bind() && m_bands.DrawTriangles(0, bandCount);
}

bool CRowLayerPass::Draw(const TransitionRowLayers& layers, ITexture* oldPicture, ITexture* newPicture)
{
  if (!oldPicture || !newPicture || layers.width < 1 || layers.height < 1 || layers.height > kMaxRows ||
      layers.width > INT32_MAX / 3 || layers.shift < 0 || layers.shift >= layers.height)
    return false;
  const bool shifted = layers.offsets || layers.shift != 0;
  Kind kind = !shifted ? kWhole : WithinAWidth(layers) ? kShiftedWithin : kShifted;
  const graphengined3d11::CViewportRect view = m_device->GetViewport();
  if (shifted) {
    if (m_maxViewportWidth < 0) m_maxViewportWidth = platform::gpu::MaxViewportWidth();
    // The long edges must pass right of the view even through a band's fourth row.
    if (8 * (int64_t{CoveredWidth(layers, view)} + 1) <= m_maxViewportWidth - 1)
      kind = kind == kShiftedWithin ? kBandsShiftedWithin : kBandsShifted;
  }
  if (!Ready(kind)) return false;

  const auto toScreen =
      graphengined3d11::TransformedToScreen(static_cast<int>(view.width), static_cast<int>(view.height));
  // Point sampling; shifted rows wrap around the pictures.
  if (!oldPicture->Bind(0, 0, 0, !shifted) || !newPicture->Bind(1, 0, 0, !shifted)) return false;
  if (!m_device->SelectBlendState(kOpaque, true) || !m_device->SelectRasterizerState(kNoCull)) return false;
  platform::gpu::UseProgram(m_programs[kind]);

  VertexConstants frame{};
  std::copy(toScreen.begin(), toScreen.end(), frame.toScreen);
  frame.frame[0] = static_cast<float>(layers.width);
  frame.frame[1] = static_cast<float>(layers.height);
  frame.frame[2] = static_cast<float>(layers.shift);
  frame.alphas[0] = layers.alphas[0];
  frame.alphas[1] = layers.alphas[1];
  if (kind == kBandsShifted || kind == kBandsShiftedWithin) return DrawBands(layers, view, &frame);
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
