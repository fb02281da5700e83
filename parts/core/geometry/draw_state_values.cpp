/*
 * Passes a parent's state down, transform aside.
 */
#include "parts/core/geometry/draw_state.h"

namespace parts::core {

void SDrawState::InheritValuesFrom(const SDrawState& parent)
{
  if (this == &parent) return;
  CopyValues(parent);
  // Adds this state's own references, unless the pair is unchanged.
  SetClipper(parent.m_clipperPart, parent.m_clipperDrawable);
}

}  // namespace parts::core
