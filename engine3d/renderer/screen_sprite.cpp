/*
 * Keeps a four-corner quad in a dynamic vertex buffer together with the values it was last written
 * from. Create makes the buffer and fills it through Write, and Draw binds and draws it. Because
 * the values are kept, Refresh can fill the buffer again after its contents are lost.
 */
#include "engine3d/renderer/screen_sprite.h"

#include <cstring>

namespace engine3d::renderer {

namespace {
// Pre-transformed position, colour, first UV.
constexpr int kSpriteElements[] = {0, 4, 6};
}  // namespace

bool CSprite::Create(IGraphEngine& graph, float x, float y, float width, float height, uint8_t switchValue)
{
  Release();
  m_buffer = graph.CreateVertexBuffer();
  if (!m_buffer) return false;
  if (!m_buffer->CreateDynamic(4, kSpriteElements, 3, 0) ||
      !Write(x, y, width, height, 0xFFFFFFFFu, 1.0f, 1.0f, graph)) {
    Release();
    return false;
  }
  m_switch = switchValue;
  m_created = true;
  return true;
}

void CSprite::Release()
{
  if (m_buffer) m_buffer->Release();
  m_buffer = nullptr;
  m_created = false;
}

bool CSprite::Write(float x, float y, float width, float height, uint32_t colour, float uExtent, float vExtent,
                    IGraphEngine& graph)
{
  if (!m_buffer) return false;
  void* target = m_buffer->Lock();
  if (!target) return false;
  const float shift = graph.UsesHalfPixelOffset() ? 0.5f : 0.0f;
  // With the offset, x 10 and width 100 give corners at 9.5 and 109.5, so the size is unchanged.
  const float left = x - shift, top = y - shift;
  const float right = x + width - shift, bottom = y + height - shift;
  const SSpriteVertex quad[4] = {{left, top, 0.5f, 1.0f, colour, 0.0f, 0.0f},
                                 {right, top, 0.5f, 1.0f, colour, uExtent, 0.0f},
                                 {left, bottom, 0.5f, 1.0f, colour, 0.0f, vExtent},
                                 {right, bottom, 0.5f, 1.0f, colour, uExtent, vExtent}};
  std::memcpy(target, quad, sizeof quad);
  if (!m_buffer->Unlock()) return false;
  // Stored only after a successful unlock and without the shift; Refresh passes them through Write
  // again, which would otherwise shift the quad twice.
  m_x = x;
  m_y = y;
  m_width = width;
  m_height = height;
  m_colour = colour;
  m_uExtent = uExtent;
  m_vExtent = vExtent;
  return true;
}

bool CSprite::Refresh(IGraphEngine& graph, IPostDevice& device)
{
  // Having no buffer counts as success here, while Draw fails without one.
  if (!m_buffer || device.HasContents(*m_buffer)) return true;
  return Write(m_x, m_y, m_width, m_height, m_colour, m_uExtent, m_vExtent, graph);
}

bool CSprite::Draw() { return m_buffer && m_buffer->Bind() && m_buffer->DrawTriangleStrip(); }

}  // namespace engine3d::renderer
