#pragma once
// What the text-entry views share about their children and input: the key code of a key
// event, the composition window's face for a font type, a child's cleared construction
// picture and its text sprite (state 1), the background and caret pictures, and whether a
// part belongs to the active controller.
#include <cstdint>

#include "parts/construction/construction_sprite.h"
#include "parts/controls/line_edit.h"
#include "parts/controls/text_entry_model.h"
#include "parts/core/tree/part.h"
#include "parts/sprites/text_sprite.h"

namespace parts::controls {

// The first argument of a key event (0 without one).
int32_t EventKey(const core::IEventArgs& args);
const char* CompositionFaceName(int32_t fontType);
// The child made a plain part whose state 1 is an emptied construction picture.
construction::CConstructionSprite* ClearedConstructionSlot(core::CGUIComponent& child);
// The child made a plain part whose state 1 is a text sprite.
sprites::CTextSprite* TextSpriteSlot(core::CGUIComponent& child);
// The box's background of w x h: without a CG name filled in the (read-only) background
// colour inside a double frame; with one, the CG copied onto a surface at least its size.
void BuildEntryBackground(core::CGUIComponent& background, const CTextEntryModel& model, const std::string& cgName,
                          int32_t w, int32_t h);
// The caret: one black pixel column `height` high.
void BuildEntryCaret(core::CGUIComponent& caret, int32_t height);
// The editor's selection highlighted in `color` (cleared without a selection or the focus),
// redone only when the caret moved since; line feeds, which the text sprite does not
// count, are left out of the highlighted indices.
void UpdateSelectionHighlight(sprites::CTextSprite& text, CLineEditor& editor, bool focused, const SColor3& color);
// True when the part's controller root is the active controller's (or there are no controllers).
bool IsInActiveController(core::CGUIComponent& part);

}  // namespace parts::controls
