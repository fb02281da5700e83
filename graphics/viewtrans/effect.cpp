/*
 * Draws one transition frame from a plan that a derived effect builds on the CPU. Init makes two
 * vertex buffers of the sizes the effect declared; Draw then clears the plan, lets BuildFrame
 * refill it, copies the vertices into the buffers and runs the steps in order. A plan must hold
 * exactly as many vertices as its buffers, so an effect that shows less has to pad. DrawRowLayers
 * is a second path that uses neither buffer, and its false result tells the caller to draw the
 * meshes instead.
 */
#include "graphics/viewtrans/effect.h"

#include <cstring>

namespace viewtrans {
namespace {
constexpr int kElements[] = {0, 4, 6};
}

bool CVertexBuffer::Create(ITransitionDevice* device, int count)
{
  Release();
  IVertexBuffer* buffer = device->CreateVertexBuffer();
  if (!buffer) return false;
  if (!buffer->CreateDynamic(count, kElements, 3, 1)) {
    buffer->Release();
    return false;
  }
  // Stored only once CreateDynamic has succeeded, so a non-null m_buffer always has room for
  // m_count vertices.
  m_buffer = buffer;
  m_count = count;
  return true;
}

void CVertexBuffer::Release()
{
  if (m_buffer) m_buffer->Release();
  m_buffer = nullptr;
  m_count = 0;
}

bool CVertexBuffer::Fill(const std::vector<TransitionVertex>& vertices)
{
  if (!m_buffer || vertices.size() != static_cast<size_t>(m_count)) return false;
  void* out = m_buffer->Lock();
  if (!out) return false;
  std::memcpy(out, vertices.data(), vertices.size() * sizeof(TransitionVertex));
  return m_buffer->Unlock();
}

bool CTransitionType::Init(ITransitionDevice* device, int width, int height)
{
  m_width = width;
  m_height = height;
  for (int i = 0; i < 2; ++i) {
    if (!m_buffers[i].Create(device, m_sizes[i])) {
      // If the second buffer fails, the first one already exists and is given back here.
      Release();
      return false;
    }
  }
  return true;
}

bool CTransitionType::Release()
{
  for (CVertexBuffer& b : m_buffers) b.Release();
  return true;
}

bool CTransitionType::DrawRowLayers(ITransitionDevice* device, const TransitionRowLayers& layers, ITexture* source,
                                    ITexture* destination) const
{
  // The pass samples texel centres where the meshes would: not with half-pixel positions.
  if (!device || !source || !destination || device->UsesHalfPixelOffset()) return false;
  device->SetDepthEnable(false);
  device->SetDepthWrite(false);
  return device->DrawRowLayers(layers, destination, source);
}

bool CTransitionType::Draw(ITransitionDevice* device, ITexture* source, ITexture* destination, float progress)
{
  for (auto& b : m_plan.buffers) b.clear();
  m_plan.steps.clear();
  BuildFrame({m_width, m_height, progress}, &m_plan);
  const bool halfPixel = device->UsesHalfPixelOffset();
  for (int i = 0; i < 2; ++i) {
    if (halfPixel) ApplyHalfPixel(&m_plan.buffers[i]);
    if (!m_buffers[i].Fill(m_plan.buffers[i])) return false;
  }
  for (const DrawStep& step : m_plan.steps) {
    ITexture* texture = step.picture == Picture::Old ? destination : source;
    if (!texture || !texture->Bind(0, step.filter, 0, 1)) return false;
    device->SetDepthEnable(false);
    device->SetDepthWrite(false);
    if (!device->SetTransformedSpriteShader(true, false, step.blended, false, 0, 0xFFFFFFFF)) return false;
    const CVertexBuffer& buffer = m_buffers[step.buffer];
    if (!buffer.Get()->Bind()) return false;
    // A strip step draws the whole buffer; a list step passes a triangle count, so 96 vertices
    // become 32 triangles.
    const bool drawn = step.primitive == Primitive::Strip
                           ? buffer.Get()->DrawTriangleStrip()
                           : device->DrawTriangles(buffer.Get(), 0, buffer.GetCount() / 3);
    if (!drawn) return false;
  }
  return true;
}

}  // namespace viewtrans
