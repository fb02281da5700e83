#pragma once
// The sprite a plain part holds in a state slot, as the class of the kind a sprite
// function works on. Null when the part's view is not the plain parts view or the slot
// holds another kind.
#include <cstdint>

#include "parts/library/library_call.h"
#include "parts/sprites/parts_view.h"

namespace parts::library {

template <class Sprite>
Sprite* SlotSprite(core::CGUIView* view, int32_t state)
{
  auto* plain = dynamic_cast<sprites::CGUIPartsView*>(view);
  return plain ? dynamic_cast<Sprite*>(plain->GetHolder().GetSprite(state)) : nullptr;
}

// The sprite of a sprite row's target, in the call's state slot.
template <class Sprite>
Sprite* SlotSprite(const CLibraryCall& c)
{
  return SlotSprite<Sprite>(c.View(), c.State());
}

}  // namespace parts::library
