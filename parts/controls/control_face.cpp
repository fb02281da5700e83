/*
 * Builds the picture a control's child shows in one state. BuildStatePicture tries a flat, then a
 * CG, then a default face, and its result tells the caller which was chosen. CG and default faces
 * are made as a list of construction steps in the state's slot: clear, create the surface, add
 * decoration and text, then build. The other functions prepare the child and its slot for this.
 */
#include "parts/controls/control_face.h"

#include "graphics/cgmanager/cg_manager.h"
#include "parts/construction/construction_sprite.h"
#include "parts/controls/control_services.h"
#include "parts/controls/control_text.h"
#include "parts/sprites/sprite_services.h"

namespace parts::controls {
namespace {

constexpr int32_t kFlatSpriteKind = 24;

construction::SStepFont ToStepFont(const sprites::CCharSpriteProperty& p)
{
  construction::SStepFont f;
  f.type = p.fontType;
  f.size = p.fontSize;
  for (int i = 0; i < 4; ++i) {
    f.color[i] = p.color[i];
    f.edgeColor[i] = p.edgeColor[i];
  }
  f.weight = p.weight;
  f.edgeWeight = p.edge;
  return f;
}

// The text is measured first, since its place depends on its size. The shift is added to both
// coordinates: a text 40 wide on a face 100 wide at position 5 starts at x 30, or at 31 with a
// shift of 1.
void AddText(const sprites::SSpriteServices* services, construction::CConstructionSprite& sprite, int32_t w, int32_t h,
             const SFaceText& text, int32_t shift)
{
  if (text.text.empty()) return;
  int32_t tw = 0, th = 0;
  MeasureControlText(services, text.font, text.text, tw, th, text.charSpacing, text.lineSpacing);
  const STextPos at = GetTextPos(w, h, tw, th, text.position);
  construction::CConstructionProcess step;
  step.SetText(at.x + shift, at.y + shift, text.text, ToStepFont(text.font), text.charSpacing, text.lineSpacing);
  sprite.AddProcess(step);
}

}  // namespace

construction::CConstructionSprite* ConstructionSlot(sprites::CGUIPartsView& view, int32_t state)
{
  // The slot's type is set before the sprite is fetched, so the cast meets a construction sprite;
  // a refused state gives null.
  sprites::CLLParts& holder = view.GetHolder();
  if (!holder.SetSpriteType(construction::kConstructionSpriteKind, state)) return nullptr;
  return dynamic_cast<construction::CConstructionSprite*>(holder.GetSprite(state));
}

sprites::CGUIPartsView* MakePlainChild(core::CGUIComponent& child)
{
  auto* view = dynamic_cast<sprites::CGUIPartsView*>(child.GetView());
  if (view) return view;
  // Reached only when the child has no view or one of another class. The view is fetched again
  // afterwards because SetType is what provides it, and the result can still be null.
  child.SetType(core::kPlainViewType, 1);
  return dynamic_cast<sprites::CGUIPartsView*>(child.GetView());
}

void ClearClickReport(sprites::CGUIPartsView& view)
{
  // Leaving early keeps an unchanged holder from being marked as updated.
  if (!view.IsClickReport()) return;
  view.SetClickReport(false);
  view.GetHolder().SetUpdated(true);
}

bool GetCGSize(const sprites::SSpriteServices* services, const std::string& name, int32_t& width, int32_t& height)
{
  cgmanager::CCGManager* manager = services ? services->cgManager : nullptr;
  cgmanager::CGInfo info;
  // Width and height are written only after a successful lookup, so on false the caller's values
  // stand.
  if (name.empty() || !manager || !manager->GetCGInfo(name, info)) return false;
  width = info.width;
  height = info.height;
  return true;
}

EPictureChoice BuildStatePicture(sprites::CGUIPartsView& view, const SStatePicture& picture, const SFaceText& text)
{
  int32_t w = 0, h = 0;
  // Only the slot's kind is set for a flat; its name is not given to the sprite here, and no text
  // is added.
  if (picture.flatName && FindFlat(view.GetHolder().GetServices(), *picture.flatName, w, h)) {
    view.GetHolder().SetSpriteType(kFlatSpriteKind, picture.state);
    return EPictureChoice::kFlat;
  }
  if (picture.cgName && GetCGSize(view.GetHolder().GetServices(), *picture.cgName, w, h)) {
    if (picture.cgSprite) {
      view.SetCG(*picture.cgName, 0, picture.state);
      return EPictureChoice::kCG;
    }
    construction::CConstructionSprite* sprite = ConstructionSlot(view, picture.state);
    // A CG that was found settles the choice even when no face can be built from it; the default
    // face is not tried.
    if (!sprite || w <= 0 || h <= 0) return EPictureChoice::kCG;
    // Steps from an earlier build are dropped, otherwise each rebuild would add to them.
    sprite->ClearProcess();
    sprite->AddCreateCGSurface(*picture.cgName);
    AddText(view.GetHolder().GetServices(), *sprite, w, h, text, 0);
    sprite->Build();
    return EPictureChoice::kCG;
  }
  w = picture.width;
  h = picture.height;
  // Checked before the slot is touched, so an empty size leaves the earlier picture in place.
  if (w <= 0 || h <= 0) return EPictureChoice::kDefault;
  construction::CConstructionSprite* sprite = ConstructionSlot(view, picture.state);
  if (!sprite) return EPictureChoice::kDefault;
  sprite->ClearProcess();
  sprite->AddCreateSurface(w, h);
  // The provider gets the holder and the state rather than the sprite, so the slot must already
  // hold the construction sprite. Its steps come after the surface and before the text, which
  // keeps the text on top.
  if (picture.provider) picture.provider->AddSteps(view.GetHolder(), w, h, picture.state);
  AddText(view.GetHolder().GetServices(), *sprite, w, h, text, picture.pressOffset ? 1 : 0);
  sprite->Build();
  return EPictureChoice::kDefault;
}

}  // namespace parts::controls
