#pragma once
// The picture of one state of a button-like control's child: a flat when one of the flat
// name exists, else a face on the CG of the CG name, else a default face of the given size
// from a default-picture provider; CG and default faces carry the control's text.
#include <cstdint>
#include <string>

#include "parts/controls/plain_cg.h"
#include "parts/core/tree/part.h"
#include "parts/sprites/char_property.h"
#include "parts/sprites/parts_view.h"

namespace parts::controls {

struct SFaceText {
  std::string text;
  sprites::CCharSpriteProperty font;
  int32_t position = 5;
  int32_t charSpacing = 0;
  int32_t lineSpacing = 0;
};

struct SStatePicture {
  int32_t state = 1;  // the slot, 1..3
  const std::string* flatName = nullptr;
  const std::string* cgName = nullptr;
  IAddConstructionPartsProcess* provider = nullptr;  // the default face
  int32_t width = 0;                                 // of the default face
  int32_t height = 0;
  bool pressOffset = false;  // the text moves 1 pixel right and down on a default face
  bool cgSprite = false;     // a found CG is shown as a CG sprite, without text
};

// Which picture a state got.
enum class EPictureChoice { kFlat, kCG, kDefault };

// The slot's construction sprite (the slot made to hold one); null outside the slots.
construction::CConstructionSprite* ConstructionSlot(sprites::CGUIPartsView& view, int32_t state);
// The child's plain view, made when the child has another view.
sprites::CGUIPartsView* MakePlainChild(core::CGUIComponent& child);
// Fills the slot; a default face whose width or height is not above 0 leaves the slot as
// it was.
EPictureChoice BuildStatePicture(sprites::CGUIPartsView& view, const SStatePicture& picture, const SFaceText& text);
// The child's click-report flag cleared (its holder marked changed when it was set): a
// control's child never reports itself as the part clicked.
void ClearClickReport(sprites::CGUIPartsView& view);
// The size of a CG from the services' CG manager; false when it cannot be found.
bool GetCGSize(const sprites::SSpriteServices* services, const std::string& name, int32_t& width, int32_t& height);

}  // namespace parts::controls
