#pragma once
// A screen-space textured quad in pixels (the post passes' and the shadow maps' sprite):
// four 28-byte vertices (x, y, z 0.5, w 1; ARGB colour; u, v) in a dynamic buffer, drawn
// as a triangle strip. On an engine with the half-pixel offset every corner moves by
// (-0.5, -0.5).
#include <cstdint>

#include "contracts/graphics/graph_engine.h"
#include "engine3d/renderer/post_device.h"

namespace engine3d::renderer {

// One corner of the quad as it lies in the buffer.
struct SSpriteVertex {
  float x, y, z, w;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(SSpriteVertex) == 28);

class CSprite {
public:
  CSprite() = default;
  ~CSprite() { Release(); }
  CSprite(const CSprite&) = delete;
  CSprite& operator=(const CSprite&) = delete;

  // A new buffer with the quad written in white with extents 1; false when a step fails.
  bool Create(IGraphEngine& graph, float x, float y, float width, float height, uint8_t switchValue);
  void Release();
  // Rewrites the four corners in strip order; false when locking or unlocking fails.
  bool Write(float x, float y, float width, float height, uint32_t colour, float uExtent, float vExtent,
             IGraphEngine& graph);
  // Writes the stored quad again when the device lost the buffer's contents.
  bool Refresh(IGraphEngine& graph, IPostDevice& device);
  // False without a buffer.
  bool Draw();

  bool IsCreated() const { return m_created; }
  float GetWidth() const { return m_width; }
  float GetHeight() const { return m_height; }
  IVertexBuffer* GetBuffer() const { return m_buffer; }

private:
  IVertexBuffer* m_buffer = nullptr;  // one reference
  float m_x = 0.0f;
  float m_y = 0.0f;
  float m_width = 0.0f;
  float m_height = 0.0f;
  uint8_t m_switch = 0;
  uint32_t m_colour = 0xFFFFFFFFu;
  float m_uExtent = 1.0f;
  float m_vExtent = 1.0f;
  bool m_created = false;
};

}  // namespace engine3d::renderer
