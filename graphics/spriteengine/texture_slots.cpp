/*
 * Keeps a table of distinct textures by slot number: Place chooses a slot, Take claims a given
 * one, and Place claims its free slots through Take.
 */
#include "graphics/spriteengine/texture_slots.h"

#include <algorithm>

namespace spriteengine {

CTextureSlots::CTextureSlots(int capacity) : m_capacity(std::clamp(capacity, 1, glrenderer::kMaxSpriteTextureSlots)) {}

void CTextureSlots::Clear()
{
  m_slots.fill(nullptr);
  m_count = 0;
}

int CTextureSlots::Place(glrenderer::CTexture* texture)
{
  if (!texture) return -1;
  for (int slot = 0; slot < m_count; ++slot)
    if (m_slots[size_t(slot)] == texture) return slot;
  // Reached only when no slot holds the texture, so a gap left by Take cannot give it a second
  // slot.
  for (int slot = 0; slot < m_capacity; ++slot)
    if (Take(slot, texture)) return slot;
  return -1;
}

bool CTextureSlots::Take(int slot, glrenderer::CTexture* texture)
{
  if (!texture || slot < 0 || slot >= m_capacity) return false;
  glrenderer::CTexture*& held = m_slots[size_t(slot)];
  if (held) return held == texture;
  held = texture;
  // Taking slot 2 of an empty table makes the count 3, with slots 0 and 1 still null.
  m_count = std::max(m_count, slot + 1);
  return true;
}

glrenderer::CTexture* CTextureSlots::Get(int slot) const
{
  return slot >= 0 && slot < m_count ? m_slots[size_t(slot)] : nullptr;
}

}  // namespace spriteengine
