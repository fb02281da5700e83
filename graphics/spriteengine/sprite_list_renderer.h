#pragma once
// Turns one list of sprites into one dynamic vertex buffer per build and draws it as runs
// of equal draw state, a run's quads taking their pictures from up to the engine's count of
// texture slots. Five buffers rotate, so a buffer is written again only four builds
// later; each grows to the need and never shrinks.
#include <vector>

#include "graphics/glrenderer/buffers.h"

namespace glrenderer {
class CGraphEngine;
}

namespace spriteengine {

class CSprite;
class CTextureSlots;

class CSpriteListRenderer {
public:
  static constexpr int kPoolSize = 5;

  CSpriteListRenderer() = default;
  virtual ~CSpriteListRenderer();
  CSpriteListRenderer(const CSpriteListRenderer&) = delete;
  CSpriteListRenderer& operator=(const CSpriteListRenderer&) = delete;

  void SetTarget(int x0, int y0, int c, int d);
  // NextVertexBuffer, Reserve and Fill; false at the first failure.
  bool Prepare(const std::vector<CSprite*>& list, glrenderer::CGraphEngine* g);
  bool DrawList(const std::vector<CSprite*>& list, glrenderer::CGraphEngine* g);
  // Releases every pooled buffer and forgets the current one.
  void ReleaseBuffers();

  bool NextVertexBuffer(glrenderer::CGraphEngine* g);
  bool Reserve(const std::vector<CSprite*>& list);
  bool Fill(const std::vector<CSprite*>& list, glrenderer::CGraphEngine* g);
  // `count` quads from `firstVertex` in the draw state of `first`, their pictures in `slots`.
  bool DrawRun(glrenderer::CGraphEngine* g, const CSprite& first, int firstVertex, int count,
               const CTextureSlots& slots);

  glrenderer::CVertexBuffer* GetCurrentBuffer() const { return m_current; }
  const std::vector<glrenderer::CVertexBuffer*>& GetPool() const { return m_pool; }
  int GetOffsetX() const { return m_x0; }
  int GetOffsetY() const { return m_y0; }
  int GetTargetWidth() const { return m_width; }
  int GetTargetHeight() const { return m_height; }

private:
  std::vector<glrenderer::CVertexBuffer*> m_pool;
  glrenderer::CVertexBuffer* m_current = nullptr;
  int m_x0 = 0;
  int m_y0 = 0;
  int m_width = 0;
  int m_height = 0;
};

}  // namespace spriteengine
