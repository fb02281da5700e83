#pragma once
// The pictures of one batched sprite draw: up to a capacity of textures, each in its own
// slot (the slot a quad's vertices carry). The list renderer places each quad's texture
// when it writes the vertices and takes the slots again when it draws, so that a draw
// only joins quads whose slots still name their own textures.
#include <array>

#include "graphics/glrenderer/sprite_shader_keys.h"

namespace glrenderer {
class CTexture;
}

namespace spriteengine {

class CTextureSlots {
public:
  // `capacity` is clamped to 1..kMaxSpriteTextureSlots.
  explicit CTextureSlots(int capacity);

  void Clear();
  // The slot that holds `texture`, the next free one when none does yet; -1 for a null
  // texture and when every slot holds another.
  int Place(glrenderer::CTexture* texture);
  // Puts `texture` in `slot`: true when the slot was free or holds it already, false for
  // a null texture, a slot outside the capacity and a slot holding another.
  bool Take(int slot, glrenderer::CTexture* texture);
  // One past the highest slot in use; 0 when empty.
  int GetCount() const { return m_count; }
  glrenderer::CTexture* Get(int slot) const;

private:
  std::array<glrenderer::CTexture*, glrenderer::kMaxSpriteTextureSlots> m_slots{};
  int m_capacity;
  int m_count = 0;
};

}  // namespace spriteengine
