#include "graphics/spriteengine/sprite_list_renderer.h"

#include <climits>

#include "graphics/glrenderer/graph_engine.h"
#include "graphics/spriteengine/sprite.h"
#include "graphics/spriteengine/texture_slots.h"

namespace spriteengine {
namespace {
// POSITION (3 floats), TEXCOORD0, TEXCOORD1.
constexpr int kVertexCodes[] = {1, 6, 7};
}  // namespace

CSpriteListRenderer::~CSpriteListRenderer() { ReleaseBuffers(); }

void CSpriteListRenderer::SetTarget(int x0, int y0, int c, int d)
{
  m_x0 = x0;
  m_y0 = y0;
  m_width = c;
  m_height = d;
}

void CSpriteListRenderer::ReleaseBuffers()
{
  for (glrenderer::CVertexBuffer* buffer : m_pool) buffer->Release();
  m_pool.clear();
  m_current = nullptr;
}

bool CSpriteListRenderer::NextVertexBuffer(glrenderer::CGraphEngine* g)
{
  if (m_pool.empty()) {
    for (int i = 0; i < kPoolSize; ++i) {
      IVertexBuffer* buffer = g->CreateVertexBuffer();
      if (!buffer) return false;
      m_pool.push_back(static_cast<glrenderer::CVertexBuffer*>(buffer));
    }
  }
  // Round robin: the buffer just used goes to the back, so the GPU has four builds to finish with it.
  m_current = m_pool.front();
  m_pool.erase(m_pool.begin());
  m_pool.push_back(m_current);
  return true;
}

bool CSpriteListRenderer::Reserve(const std::vector<CSprite*>& list)
{
  if (list.empty()) return true;
  if (!m_current || list.size() > static_cast<size_t>(INT_MAX / kBytesPerSprite)) return false;
  const int need = kVerticesPerSprite * static_cast<int>(list.size());
  if (m_current->GetVertexCount() >= need) return true;
  return m_current->CreateDynamic(need, kVertexCodes, 3, 1);
}

bool CSpriteListRenderer::Fill(const std::vector<CSprite*>& list, glrenderer::CGraphEngine* g)
{
  if (list.empty()) return true;
  if (!m_current) return false;
  auto* write = static_cast<uint8_t*>(m_current->Lock());
  if (!write) return false;
  // Consecutive quads of one draw state share a draw while their pictures fit the slots;
  // each quad carries the slot of its picture.
  CTextureSlots slots(g->GetSpriteTextureSlots());
  const CSprite* batchFirst = nullptr;
  int counter = 0;
  for (CSprite* sprite : list) {
    if (!sprite) continue;
    int slot = 0;
    if (sprite->Get3DLayerPlugin() || !sprite->GetTexture()) {
      batchFirst = nullptr;
    } else {
      slot = batchFirst && sprite->CanShareDraw(*batchFirst) ? slots.Place(sprite->GetTexture()) : -1;
      if (slot < 0) {
        slots.Clear();
        batchFirst = sprite;
        slot = slots.Place(sprite->GetTexture());
      }
    }
    write = sprite->WriteQuad(write, &counter, m_x0, m_y0, m_width, m_height, g, slot);
  }
  return m_current->Unlock();
}

bool CSpriteListRenderer::Prepare(const std::vector<CSprite*>& list, glrenderer::CGraphEngine* g)
{
  return NextVertexBuffer(g) && Reserve(list) && Fill(list, g);
}

bool CSpriteListRenderer::DrawRun(glrenderer::CGraphEngine* g, const CSprite& first, int firstVertex, int count,
                                  const CTextureSlots& slots)
{
  if (!first.SetupShader(g, m_x0, m_y0, m_width, m_height, slots)) return false;
  if (static_cast<int64_t>(m_current->GetVertexCount()) < int64_t{firstVertex} + int64_t{kVerticesPerSprite} * count)
    return false;
  return m_current->DrawTriangles(firstVertex, 2 * count);
}

bool CSpriteListRenderer::DrawList(const std::vector<CSprite*>& list, glrenderer::CGraphEngine* g)
{
  if (!m_current || !m_current->IsFilled()) return true;
  if (!m_current->Bind()) return false;
  // A run is drawn at once: quads of one draw state, one after another in the buffer, whose
  // slots (written with the vertices, never past the device's) still hold their own
  // pictures.
  CTextureSlots slots(glrenderer::kMaxSpriteTextureSlots);
  const CSprite* runFirst = nullptr;
  int runVertex = 0;
  int runCount = 0;
  auto drawOpenRun = [&] {
    // A run that cannot be drawn is reported by its shader set-up; the rest of the list goes on.
    if (runFirst) DrawRun(g, *runFirst, runVertex, runCount, slots);
    runFirst = nullptr;
  };
  auto joinsRun = [&](const CSprite& sprite) {
    return runFirst && sprite.CanShareDraw(*runFirst) &&
           sprite.GetFirstVertex() == runVertex + kVerticesPerSprite * runCount &&
           slots.Take(sprite.GetTextureSlot(), sprite.GetTexture());
  };
  for (CSprite* sprite : list) {
    if (!sprite) continue;
    if (IDrawD3DPlugin* plugin = sprite->Get3DLayerPlugin()) {
      drawOpenRun();
      if (!plugin->Draw()) return false;
      // The plug-in may have bound buffers of its own behind the engine's cache.
      g->Device().m_boundVertexBuffer = 0;
      if (!m_current->Bind()) return false;
    } else if (joinsRun(*sprite)) {
      ++runCount;
    } else {
      drawOpenRun();
      slots.Clear();
      // A sprite without a texture, or whose slot is past this draw's, draws nothing.
      if (slots.Take(sprite->GetTextureSlot(), sprite->GetTexture())) runFirst = sprite;
      runVertex = sprite->GetFirstVertex();
      runCount = 1;
    }
  }
  drawOpenRun();
  g->ResetRenderState();
  return true;
}

}  // namespace spriteengine
