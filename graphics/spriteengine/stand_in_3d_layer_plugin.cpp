/*
 * Draws a flat rectangle from a four-vertex strip that is built on the first Draw to need it and
 * then kept until destruction. Build makes no graphics objects: it counts the call and returns the
 * flag that Draw also checks.
 */
#include "graphics/spriteengine/stand_in_3d_layer_plugin.h"

#include <cstring>

#include "graphics/glrenderer/graph_engine.h"

namespace spriteengine {
namespace {

// Pre-transformed position (x, y, z, rhw) and colour bytes R, G, B, A.
struct ColorVertex {
  float x, y, z, rhw;
  uint8_t color[4];
};
constexpr int kColorCodes[] = {0, 4};

}  // namespace

CStandIn3DLayerPlugin::CStandIn3DLayerPlugin(glrenderer::CGraphEngine* engine, int left, int top, int right, int bottom,
                                             uint32_t argb)
    : m_engine(engine), m_left(left), m_top(top), m_right(right), m_bottom(bottom), m_argb(argb)
{
}

CStandIn3DLayerPlugin::~CStandIn3DLayerPlugin()
{
  if (m_quad) m_quad->Release();
}

bool CStandIn3DLayerPlugin::Build()
{
  ++m_builds;
  return m_buildOk;
}

bool CStandIn3DLayerPlugin::Draw()
{
  // Counted before the checks, so a draw that fails is counted too.
  ++m_draws;
  if (!m_buildOk || !m_engine) return false;
  if (!m_quad) {
    const float l = static_cast<float>(m_left), t = static_cast<float>(m_top);
    const float r = static_cast<float>(m_right), b = static_cast<float>(m_bottom);
    // Reorders the packed colour into R, G, B, A bytes: 0x80FF4020 becomes FF, 40, 20, 80.
    const uint8_t rgba[4] = {uint8_t(m_argb >> 16), uint8_t(m_argb >> 8), uint8_t(m_argb), uint8_t(m_argb >> 24)};
    // The corners go top left, top right, bottom left, bottom right, so the strip's two triangles
    // share one diagonal and fill the rectangle.
    ColorVertex strip[4] = {{l, t, 0.5f, 1, {}}, {r, t, 0.5f, 1, {}}, {l, b, 0.5f, 1, {}}, {r, b, 0.5f, 1, {}}};
    for (ColorVertex& v : strip) std::memcpy(v.color, rgba, sizeof rgba);
    m_quad = static_cast<glrenderer::CVertexBuffer*>(m_engine->CreateVertexBuffer());
    if (!m_quad || !m_quad->CreateStatic(4, kColorCodes, 2, strip)) return false;
  }
  // The corners are in target pixels, so the viewport's size is read afresh for each draw rather
  // than kept with the quad.
  const glrenderer::CViewportRect& view = m_engine->Device().GetViewport();
  glrenderer::TransformedShaderRequest request;
  request.vertexColor = true;
  if (!m_engine->SetTransformedSpriteShader(request, static_cast<int>(view.width), static_cast<int>(view.height)))
    return false;
  return m_quad->Bind() && m_quad->DrawTriangleStrip();
}

}  // namespace spriteengine
