// Functions 658-662: a plain part's own sounds, the view's hit test, and scene B (made new,
// and a part's show flag and message-window text colour, for parts that exist there).
#include <algorithm>

#include "parts/library/library_bodies.h"
#include "parts/sprites/parts_view.h"

namespace parts::library {

namespace {

// Kind 2 plays the on-cursor sound, kind 3 the click sound, each only with a name.
void PlayPartsSound(CLibraryCall& c)
{
  auto* plain = dynamic_cast<sprites::CGUIPartsView*>(c.View());
  const int32_t kind = c.Int(1);
  if (!plain || (kind != 2 && kind != 3) || c.Model().GetSoundName(kind).empty()) return;
  if (kind == 2)
    plain->PlayOnCursorSound();
  else
    plain->PlayClickSound();
}

void HitTest(CLibraryCall& c) { c.ReturnBool(c.View() && c.View()->HitTest(c.Int(1), c.Int(2), c.State())); }
void RecreateSceneB(CLibraryCall& c) { c.Engine().MakeNewSceneB(); }

void SetSceneBMessageWindowFontColor(CLibraryCall& c)
{
  const auto channel = [&c](size_t i) { return std::clamp(c.Int(i), 0, 255); };
  c.Engine().SetSceneBMessageWindowTextColor(c.Int(0), channel(1), channel(2), channel(3));
}

void SetSceneBComponentShow(CLibraryCall& c) { c.Engine().SetSceneBPartShow(c.Int(0), c.Bool(1)); }

constexpr BodyRow kSoundSceneBodies[] = {
    {658, &PlayPartsSound},         {659, &HitTest}, {660, &RecreateSceneB}, {661, &SetSceneBMessageWindowFontColor},
    {662, &SetSceneBComponentShow},
};

}  // namespace

std::span<const BodyRow> SoundSceneBodies() { return kSoundSceneBodies; }

}  // namespace parts::library
