// What the development tools read of scene A while the game runs: the whole state in the
// save-data stream, the pictures of one part's sprites, and the list of part numbers their
// queries walk.
#include "parts/core/scene/save_data.h"
#include "parts/core/scene/save_streams.h"
#include "parts/engine/parts_engine.h"
#include "parts/sprites/parts_view.h"
#include "parts/sprites/sprite_surface.h"

namespace parts::engine {

namespace {

// The surface holders of the sprites of a plain part's state slot.
void CollectSlot(const sprites::CGUIPartsView& view, int32_t state, std::vector<sprites::CSpriteSurface*>& list)
{
  if (sprites::CSprite* sprite = view.GetHolder().GetSprite(state)) sprite->GetSurfaces(list);
}

// Flag byte 1, width, height and the rows top first, width x 4 bytes each. A picture that
// is not 4 bytes a pixel (none the parts make) is written as an empty entry rather than
// read past its rows.
void WritePicture(fileimage::CFileImageMaker& out, const sprites::CSpriteSurface* holder)
{
  ISurface* surface = holder ? holder->PeekSurface() : nullptr;
  const int width = surface ? surface->GetWidth() : 0;
  const int height = surface ? surface->GetHeight() : 0;
  if (!surface || surface->GetBitsPerPixel() != 32 || width < 0 || height < 0 ||
      (height > 0 && surface->GetPitch() < width * 4)) {
    out.WriteByte(0);
    return;
  }
  out.WriteByte(1);
  out.WriteInt(width);
  out.WriteInt(height);
  for (int y = 0; y < height && width > 0; ++y) out.WriteBytes(surface->GetPixelAddress(0, y), width * 4);
}

}  // namespace

// A plain part hands over the sprites of the state; a control those of states 1 to 3 of
// every part it made, whatever the state.
void CollectDebugSurfaces(core::CGUIView& view, int32_t state, std::vector<sprites::CSpriteSurface*>& list)
{
  if (const auto* plain = dynamic_cast<const sprites::CGUIPartsView*>(&view)) {
    CollectSlot(*plain, state, list);
    return;
  }
  std::vector<core::CPartsController*> controllers;
  view.GetControllers(controllers);
  for (core::CPartsController* controller : controllers) {
    const auto* child = dynamic_cast<const sprites::CGUIPartsView*>(&controller->GetView());
    for (int32_t s = 1; child && s <= 3; ++s) CollectSlot(*child, s, list);
  }
}

bool CGUIEngine::DumpPartsState(fileimage::CFileImageMaker& out) const
{
  return core::WriteSceneStream(m_sceneA, nullptr, out);
}

bool CGUIEngine::DumpPartsSprites(int32_t number, fileimage::CFileImageMaker& out) const
{
  out.WriteInt(core::kSaveDataVersion);
  core::CGUIComponent* part = m_sceneA.FindComponent(number);
  if (!part) return false;
  core::CGUIView* view = part->GetView();
  const bool plain = view && view->GetType(1) > 13;
  for (int32_t state = 1; state <= 3; ++state) {
    std::vector<sprites::CSpriteSurface*> surfaces;
    if (view && (plain || state == 1)) CollectDebugSurfaces(*view, state, surfaces);
    out.WriteInt(static_cast<int32_t>(surfaces.size()));
    for (const sprites::CSpriteSurface* surface : surfaces) WritePicture(out, surface);
  }
  return true;
}

void CGUIEngine::UpdatePartsNumberSnapshot()
{
  m_sceneA.GetTable().ForEachComponent(
      [this](core::CGUIComponent& part) { m_numberSnapshot.push_back(part.GetNumber()); });
}

}  // namespace parts::engine
