/*
 * Shows the item of one graphic layer. CFlatLayerGraphicView decides in Bind what the item is;
 * each Update then applies the frame's key values to the parent's state and hands the result to a
 * sprite view, a nested timeline or an emitter. CFlatSpriteView keeps one sprite per picture and
 * picks the current one from the frame number. The state it last showed, already cut to the
 * picture's atlas rectangle, is kept and serves hit tests until the next frame. At most one of the
 * three child views exists at a time, so drawing and hit tests just pass on to the one that is
 * there.
 */
#include "parts/flat/flat_graphic_view.h"

#include <algorithm>

#include "graphics/spriteengine/sprite.h"
#include "parts/flat/flat_emitter_view.h"
#include "parts/flat/flat_format.h"
#include "parts/flat/flat_proxy.h"

namespace parts::flat {

void CFlatSpriteView::Bind(CFlatData* flat, const std::string& name, int32_t framesPerImage, int32_t mode)
{
  if (!flat) return;
  // Clearing comes before the check of framesPerImage, so a value below 1 leaves an empty view and
  // not the previous item.
  Clear();
  m_flat = common::CRef<CFlatData>::Share(flat);
  if (mode == CFlatStopMotionData::kFirstOnly) {
    AddSprite(name);
    return;
  }
  if (framesPerImage < 1) return;
  m_framesPerImage = framesPerImage;
  m_mode = mode;
  // A picture that only the proxy supplies counts as well, so substitutes can take part in a stop
  // motion whose own pictures the flat lacks.
  const auto hasPicture = [this](const std::string& picture) {
    return (m_proxy && m_proxy->FindCG(picture)) || m_flat->FindSurface(picture);
  };
  for (const std::string& picture : CFlatData::StopMotionImages(name, hasPicture)) AddSprite(picture);
}

void CFlatSpriteView::AddSprite(const std::string& name)
{
  m_sprites.push_back(
      std::make_unique<sprites::CSpriteSurface>(m_proxy ? m_proxy->GetServices() : sprites::NoSpriteServices()));
  // m_names runs parallel to m_sprites, and BindPicture reads the name by index, so it must be in
  // place before that call.
  m_names.push_back(name);
  BindPicture(m_sprites.size() - 1);
  m_sprites.back()->SetVisible(false);
}

// Also runs again when a proxy changes. The proxy's picture wins over the flat's own, and once the
// proxy has none the flat's picture comes back. Visibility is saved and restored, so a swap
// neither shows nor hides the sprite.
void CFlatSpriteView::BindPicture(size_t index)
{
  sprites::CSpriteSurface& sprite = *m_sprites[index];
  const bool visible = sprite.IsVisible();
  const std::string& name = m_names[index];
  ISurface* substitute = m_proxy ? m_proxy->FindCG(name) : nullptr;
  ISurface* picture = substitute ? substitute : m_flat->FindSurface(name);
  if (picture) {
    sprite.SetSurface(picture);
  } else {
    sprite.ReleaseDrawable();
  }
  sprite.SetVisible(visible);
  sprite.SetMipmap(!substitute && picture && m_flat->IsMipmapSurface(picture));
  common::CRect rect;
  if (FindRect(name, rect)) {
    m_rects[index] = rect;
  } else {
    // A rectangle left from an earlier binding would cut the new picture to an area meant for the
    // atlas.
    m_rects.erase(index);
  }
}

void CFlatSpriteView::Clear()
{
  m_mode = CFlatStopMotionData::kFirstOnly;
  // CycledSpriteIndex divides by this, so it must never be 0.
  m_framesPerImage = 1;
  m_lastFrame = 0;
  m_sprites.clear();
  m_names.clear();
  m_rects.clear();
  m_lastState.reset();
  m_flat.Reset();
}

// Needs at least one sprite, and at least two for ping-pong, whose period 2n - 2 would otherwise
// be 0. With 3 sprites at 2 frames each, frame 7 gives q = 3: playing once stays on sprite 2,
// looping is back at 0. Negative frames count as frame 0.
int32_t CFlatSpriteView::CycledSpriteIndex(int32_t frame) const
{
  const auto n = static_cast<int32_t>(m_sprites.size());
  const int32_t q = std::max(frame, 0) / m_framesPerImage;
  switch (m_mode) {
  case CFlatStopMotionData::kOnce: return std::min(q, n - 1);
  case CFlatStopMotionData::kPingPong: {
    if (n == 2) return q % n;
    // With 4 sprites the period is 6 and q = 0 to 5 shows 0, 1, 2, 3, 2, 1: the end pictures are
    // not shown twice in a row.
    const int32_t r = q % (2 * n - 2);
    return r < n ? r : 2 * n - 2 - r;
  }
  default:  // loop, and any mode no valid file has
    return q % n;
  }
}

sprites::CSpriteSurface* CFlatSpriteView::GetSprite(int32_t frame) const
{
  const int32_t index = GetSpriteIndex(frame);
  return index < 0 ? nullptr : m_sprites[static_cast<size_t>(index)].get();
}

void CFlatSpriteView::SetFrame(int32_t frame, const core::SDrawState& state)
{
  const int32_t shown = GetSpriteIndex(frame);
  if (shown < 0) return;
  m_lastState = state;
  ShowFrame(frame, shown);
}

// Cuts m_lastState in place, so it needs a fresh state each time: a second run on the same one
// would add the rectangle's offset again.
void CFlatSpriteView::ShowFrames(int32_t frame, int32_t shown)
{
  core::SDrawState& cut = *m_lastState;
  for (size_t i = 0; i < m_sprites.size(); ++i) {
    const bool current = static_cast<int32_t>(i) == shown;
    if (current) {
      if (const auto it = m_rects.find(i); it != m_rects.end()) {
        const common::CRect& r = it->second;
        // An area already set is relative to the picture and is moved into the atlas. For a
        // rectangle at (64, 32), an area at (4, 2) becomes (68, 34) and keeps its size; with no
        // area set, the whole rectangle is used.
        if (cut.GetAreaX() != 0 || cut.GetAreaY() != 0 || cut.GetAreaWidth() != 0 || cut.GetAreaHeight() != 0) {
          cut.SetAreaX(cut.GetAreaX() + r.x);
          cut.SetAreaY(cut.GetAreaY() + r.y);
        } else {
          cut.SetAreaX(r.x);
          cut.SetAreaY(r.y);
          cut.SetAreaWidth(r.width);
          cut.SetAreaHeight(r.height);
        }
      }
    }
    Present(*m_sprites[i], current);
  }
  m_lastFrame = frame;
}

void CFlatSpriteView::SetVisible(bool visible)
{
  for (auto& sprite : m_sprites) sprite->SetVisible(visible);
}

void CFlatSpriteView::ApplyCGProxy(std::string_view key)
{
  if (!m_flat) return;
  for (size_t i = 0; i < m_sprites.size(); ++i) {
    if (m_names[i] == key) BindPicture(i);
  }
}

bool CFlatSpriteView::FindRect(std::string_view name, common::CRect& out) const
{
  // The rectangle belongs to the flat's own atlas, so a name with a proxy pair gets none.
  if (m_proxy && m_proxy->HasCGPair(name)) return false;
  return m_flat && m_flat->GetAtlasRect(name, out);
}

void CFlatSpriteView::Draw()
{
  for (auto& sprite : m_sprites) sprite->Draw();
}

void CFlatSpriteView::GetSurfaces(std::vector<sprites::CSpriteSurface*>& list) const
{
  for (const auto& sprite : m_sprites) list.push_back(sprite.get());
}

CFlatLayerGraphicView::~CFlatLayerGraphicView() { Clear(); }

void CFlatLayerGraphicView::Bind(CFlatData* flat, CFlatLayerData* layer)
{
  if (!flat || !layer) return;
  Clear();
  m_flat = common::CRef<CFlatData>::Share(flat);
  m_layer = common::CRef<CFlatLayerData>::Share(layer);
  const std::string& item = layer->GetItemName();
  // The order matters when a name fits several kinds: picture, then stop motion, timeline,
  // emitter. Only sprite views are made here; the other two wait for their first key frame in
  // Update.
  if (flat->IsCG(item)) {
    m_spriteView = common::CRef<CFlatSpriteView>::Adopt(new CFlatSpriteView(m_context.proxy));
    m_spriteView->Bind(flat, item, 0, CFlatStopMotionData::kFirstOnly);
    m_shows = EShows::kSprite;
  } else if (CFlatStopMotionData* motion = flat->GetStopMotion(item)) {
    m_spriteView = common::CRef<CFlatSpriteView>::Adopt(new CFlatSpriteView(m_context.proxy));
    m_spriteView->Bind(flat, motion->GetBaseName(), motion->GetFramesPerImage(), motion->GetPlayback());
    m_shows = EShows::kSprite;
  } else if (flat->IsTimeLine(item)) {
    m_shows = EShows::kTimeLine;
  } else if (flat->IsEmitter(item)) {
    m_shows = EShows::kEmitter;
  }
}

void CFlatLayerGraphicView::Clear()
{
  m_currentFrame = -1;
  m_shows = EShows::kNothing;
  ReleaseEmitter();
  m_nestedView.Reset();
  m_spriteView.Reset();
  m_layer.Reset();
  m_flat.Reset();
}

void CFlatLayerGraphicView::ReleaseEmitter()
{
  // The member is a plain pointer that owns one reference.
  if (m_emitterView) std::exchange(m_emitterView, nullptr)->Release();
}

void CFlatLayerGraphicView::Update(int32_t frame, bool playSounds, bool advance, const core::SDrawState& parent,
                                   bool draw)
{
  if (!m_flat || !m_layer) return;
  m_currentFrame = frame;
  const SFlatGraphicKey* key = m_layer->GetType() == format::kLayerGraphic ? m_layer->GetKey(frame) : nullptr;
  // Off its keys, a sprite view is only hidden, but a nested timeline or emitter is dropped. The
  // next key frame makes a new one, which starts over without the old position or history.
  if (!key) {
    if (m_spriteView) m_spriteView->SetVisible(false);
    m_nestedView.Reset();
    ReleaseEmitter();
    return;
  }
  switch (m_shows) {
  case EShows::kSprite:
    if (draw) {
      core::SDrawState state = parent;
      state.ApplyPart(key->values);
      // The sprite view counts from the layer's start: in a layer starting at frame 10, frame 13
      // is its frame 3.
      m_spriteView->SetFrame(frame - m_layer->GetStartFrame(), state);
    }
    break;
  case EShows::kTimeLine: {
    core::SDrawState state = parent;
    state.ApplyPart(key->values);
    if (!m_nestedView) {
      m_nestedView = common::CRef<CFlatLayerView>::Adopt(new CFlatLayerView(m_context));
      m_nestedView->Bind(m_flat.Get(), m_flat->GetTimeLine(m_layer->GetItemName()));
    }
    // Only an advancing update steps the nested timeline; otherwise it just gets the new state,
    // and no sound flag is passed.
    if (advance) {
      m_nestedView->StepOnce(playSounds, state, draw);
    } else {
      m_nestedView->Refresh(state);
    }
    break;
  }
  case EShows::kEmitter: {
    core::SDrawState state = parent;
    state.ApplyPart(key->values);
    if (!m_emitterView) {
      m_emitterView = new CFlatEmitterView(m_context.proxy);
      m_emitterView->Bind(m_flat.Get(), m_flat->GetEmitter(m_layer->GetItemName()));
    }
    // Called even when nothing is drawn, because the emitter records the layer's state on the way.
    // Unlike a sprite, it gets the frame uncorrected, with the layer beside it.
    m_emitterView->Update(frame, advance, *m_layer.Get(), state, draw);
    break;
  }
  case EShows::kNothing: break;
  }
}

// Only views that exist need telling; one made later asks the proxy while it binds its pictures.
void CFlatLayerGraphicView::ApplyCGProxy(std::string_view key)
{
  if (m_spriteView) m_spriteView->ApplyCGProxy(key);
  if (m_nestedView) m_nestedView->ApplyCGProxy(key);
  if (m_emitterView) {
    for (CFlatSpriteView* view : m_emitterView->GetParticleViews()) view->ApplyCGProxy(key);
  }
}

void CFlatLayerGraphicView::ApplySoundProxy(std::string_view key)
{
  if (m_nestedView) m_nestedView->ApplySoundProxy(key);
}

void CFlatLayerGraphicView::Draw()
{
  if (m_spriteView) m_spriteView->Draw();
  if (m_nestedView) m_nestedView->Draw();
  if (m_emitterView) {
    for (CFlatSpriteView* view : m_emitterView->GetParticleViews()) view->Draw();
  }
}

void CFlatLayerGraphicView::GetSurfaces(std::vector<sprites::CSpriteSurface*>& list) const
{
  if (m_spriteView) m_spriteView->GetSurfaces(list);
  if (m_nestedView) m_nestedView->GetSurfaces(list);
  if (m_emitterView) {
    for (const CFlatSpriteView* view : m_emitterView->GetParticleViews()) view->GetSurfaces(list);
  }
}

bool CFlatLayerGraphicView::HitTest(int32_t x, int32_t y, bool pixelTest) const
{
  // Tests the sprite of the last frame shown against the state it was shown with. Hidden sprites
  // never hit, and neither does a view that has not shown a frame yet.
  const auto hits = [&](const CFlatSpriteView& view) {
    const sprites::CSpriteSurface* sprite = view.GetSprite(view.GetLastFrame());
    return sprite && sprite->IsShown() && view.GetLastState() && sprite->HitTest(x, y, *view.GetLastState(), pixelTest);
  };
  if (m_spriteView) return hits(*m_spriteView.Get());
  if (m_nestedView) return m_nestedView->HitTest(x, y, pixelTest);
  if (m_emitterView) {
    const auto& views = m_emitterView->GetParticleViews();
    return std::any_of(views.begin(), views.end(), [&](const CFlatSpriteView* view) { return hits(*view); });
  }
  return false;
}

// Asks whether there are pictures, not whether they are visible: a hidden sprite view still
// counts, while a timeline or emitter layer answers false as long as it is off its keys.
bool CFlatLayerGraphicView::HasContent() const
{
  if (m_spriteView) return m_spriteView->GetSpriteCount() > 0;
  if (m_nestedView) return m_nestedView->HasContent();
  if (m_emitterView) {
    const auto& views = m_emitterView->GetParticleViews();
    return std::any_of(views.begin(), views.end(),
                       [](const CFlatSpriteView* view) { return view->GetSpriteCount() > 0; });
  }
  return false;
}

}  // namespace parts::flat
