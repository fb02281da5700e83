#pragma once
// What the text-entry views share about their children and input: the key code of a key
// event, the composition window's face for a font type, a child's cleared construction
// picture and its text sprite (state 1), and whether a part belongs to the active
// controller.
#include <cstdint>

#include "parts/construction/construction_sprite.h"
#include "parts/core/part.h"
#include "parts/sprites/text_sprite.h"

namespace parts::controls {

// The first argument of a key event (0 without one).
int32_t EventKey(const core::IEventArgs& args);
const char* CompositionFaceName(int32_t fontType);
// The child made a plain part whose state 1 is an emptied construction picture.
construction::CConstructionSprite* ClearedConstructionSlot(core::CGUIComponent& child);
// The child made a plain part whose state 1 is a text sprite.
sprites::CTextSprite* TextSpriteSlot(core::CGUIComponent& child);
// True when the part's controller root is the active controller's (or there are no controllers).
bool IsInActiveController(core::CGUIComponent& part);

}  // namespace parts::controls
