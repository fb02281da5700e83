/*
 * Plays one timeline by turning its layers into graphic, script and sound views and driving them
 * frame by frame. A step picks the frame, runs the scripts, then the sounds, then the graphics;
 * scripts come first because they can redirect or halt the step through m_pendingJump and
 * m_halted. Bind has to come before stepping, which does nothing without a flat and a timeline.
 * The view lists hold raw pointers with one reference each, which Clear gives back.
 */
#include "parts/flat/flat_layer_view.h"

#include <algorithm>

#include "parts/flat/flat_format.h"
#include "parts/flat/flat_graphic_view.h"
#include "parts/flat/flat_proxy.h"
#include "parts/flat/flat_records.h"

namespace parts::flat {
namespace {

// Gives back the list's reference to each view and empties the list, so a second Clear finds
// nothing to release.
template <class View>
void ReleaseAll(std::vector<View*>& views)
{
  for (View* view : views) view->Release();
  views.clear();
}

// A new sound for the layer's item: the substitution (shared) or the flat's own bytes.
common::CRef<sprites::ISound> LayerSound(const SFlatContext& context, CFlatData& flat, const CFlatLayerData& layer)
{
  // The flat must hold data under the name even if a substitution exists; without it the layer has
  // no sound at all.
  IMemory* data = flat.GetSoundData(layer.GetItemName());
  if (!data) return {};
  if (context.proxy) {
    if (sprites::ISound* sound = context.proxy->FindSound(layer.GetItemName()))
      return common::CRef<sprites::ISound>::Share(sound);
  }
  return common::CRef<sprites::ISound>::Adopt(
      sprites::CreateFlatMemorySound(context.proxy ? context.proxy->GetServices() : sprites::NoSpriteServices(),
                                     data->GetData(), static_cast<int32_t>(data->GetSize())));
}

}  // namespace

void CFlatLayerScriptView::Bind(CFlatData* flat, CFlatLayerData* layer)
{
  m_flat = common::CRef<CFlatData>::Share(flat);
  m_layer = common::CRef<CFlatLayerData>::Share(layer);
  m_lastKey = nullptr;
}

void CFlatLayerScriptView::Step(int32_t frame, int32_t& jump, bool& stop)
{
  if (!m_flat || !m_layer || m_layer->GetType() != format::kLayerScript) return;
  const auto& keys = m_layer->GetScriptKeys();
  const auto it = keys.find(frame);
  if (it == keys.end()) {
    m_lastKey = nullptr;
    return;
  }
  // A key acts once per arrival. While the timeline rests on its frame the key is still the last
  // one met and does nothing; passing a frame without a key arms it again.
  if (&it->second == m_lastKey) return;
  m_lastKey = &it->second;
  // A jump wins over a stop in the same key; -1 means no jump.
  if (m_lastKey->jumpFrame != -1) {
    jump = m_lastKey->jumpFrame;
  } else if (m_lastKey->stop) {
    stop = true;
  }
}

void CFlatLayerSoundView::Bind(CFlatData* flat, CFlatLayerData* layer)
{
  m_sound.Reset();
  m_lastKey = nullptr;
  m_flat = common::CRef<CFlatData>::Share(flat);
  m_layer = common::CRef<CFlatLayerData>::Share(layer);
  if (m_flat && m_layer) m_sound = LayerSound(m_context, *m_flat.Get(), *m_layer.Get());
}

void CFlatLayerSoundView::Step(int32_t frame, bool shown)
{
  if (!m_flat || !m_layer || !m_context.sounds || m_layer->GetType() != format::kLayerSound) return;
  const auto& keys = m_layer->GetSoundKeys();
  const auto it = keys.find(frame);
  const SFlatSoundKey* key = it == keys.end() ? nullptr : &it->second;
  if (key == m_lastKey) return;
  // The key counts as met even while hidden, so showing the part later on the same frame does not
  // start the sound late.
  m_lastKey = key;
  if (key && m_sound && shown) m_context.sounds->Play(*m_sound.Get());
}

CFlatLayerView::~CFlatLayerView() { Clear(); }

void CFlatLayerView::Bind(CFlatData* flat, CFlatTimeLineData* timeline)
{
  // Checked before Clear, so a null argument leaves the present timeline bound.
  if (!flat || !timeline) return;
  Clear();
  m_flat = common::CRef<CFlatData>::Share(flat);
  m_timeline = common::CRef<CFlatTimeLineData>::Share(timeline);
  Build();
}

void CFlatLayerView::Clear()
{
  m_currentFrame = 0;
  m_firstStep = true;
  m_halted = false;
  m_pendingJump = -1;
  ReleaseAll(m_graphicViews);
  ReleaseAll(m_scriptViews);
  ReleaseAll(m_soundViews);
  m_timeline.Reset();
  m_flat.Reset();
}

void CFlatLayerView::Build()
{
  for (CFlatLayerData* layer : m_timeline->GetLayers()) {
    switch (layer->GetType()) {
    case format::kLayerGraphic:
      m_graphicViews.push_back(new CFlatLayerGraphicView(m_context));
      m_graphicViews.back()->Bind(m_flat.Get(), layer);
      break;
    case format::kLayerScript:
      m_scriptViews.push_back(new CFlatLayerScriptView);
      m_scriptViews.back()->Bind(m_flat.Get(), layer);
      break;
    case format::kLayerSound:
      m_soundViews.push_back(new CFlatLayerSoundView(m_context));
      m_soundViews.back()->Bind(m_flat.Get(), layer);
      break;
    default: break;
    }
  }
}

void CFlatLayerView::Step(bool playSounds, std::vector<int32_t>& visited, bool skipScripts,
                          const core::SDrawState& state, bool draw)
{
  while (m_flat && m_timeline) {
    // The first step after Bind or SetCurrentFrame shows the current frame itself: a fresh
    // timeline shows 0, 1, 2. A halted one repeats its frame.
    int32_t next = m_currentFrame + (m_halted || m_firstStep ? 0 : 1);
    if (m_pendingJump != -1) next = std::exchange(m_pendingJump, -1);
    // Ends circular jumps. If frame 5 jumps to 2 and 2 jumps back to 5, the third pass finds 5 in
    // the list and returns without sounds or graphics, leaving frame 2 current.
    if (std::find(visited.begin(), visited.end(), next) != visited.end()) return;
    visited.push_back(next);
    m_firstStep = false;
    // Past the end the last frame is held: with end frame 30, a next of 31 becomes 30.
    m_currentFrame = std::max(std::min(next, m_timeline->GetEndFrame()), 0);
    if (!skipScripts) RunScripts(m_currentFrame);
    // The jump is followed within the same step, so the frame it left gets neither sounds nor
    // graphics.
    if (m_pendingJump != -1) continue;
    if (playSounds && !skipScripts) PlaySounds(m_currentFrame, state.IsShown());
    UpdateGraphics(m_currentFrame, playSounds, true, state, draw);
    return;
  }
}

void CFlatLayerView::StepOnce(bool playSounds, const core::SDrawState& state, bool draw)
{
  std::vector<int32_t> visited;
  Step(playSounds, visited, false, state, draw);
}

void CFlatLayerView::Refresh(const core::SDrawState& state)
{
  if (!m_flat || !m_timeline) return;
  std::vector<int32_t> visited;
  int32_t next = m_currentFrame;
  for (;;) {
    if (m_pendingJump != -1) next = std::exchange(m_pendingJump, -1);
    if (std::find(visited.begin(), visited.end(), next) != visited.end()) break;
    visited.push_back(next);
    RunScripts(next);
    if (m_pendingJump == -1) break;
  }
  // A circle of jumps only ends the search here: unlike Step, the frame reached is still updated,
  // with advance false.
  PlaySounds(next, state.IsShown());
  UpdateGraphics(next, true, false, state, true);
}

void CFlatLayerView::SetCurrentFrame(int32_t frame)
{
  if (!m_flat) return;
  // Makes the next Step show this frame and not the one after it: set to 10, it shows 10.
  m_firstStep = true;
  m_halted = false;
  const int32_t end = m_flat->GetEndFrame();
  m_currentFrame = std::max(std::min(frame, end), 0);
}

void CFlatLayerView::RunScripts(int32_t frame)
{
  if (m_halted) return;
  for (CFlatLayerScriptView* view : m_scriptViews) {
    bool stop = false;
    // All script layers write the same m_pendingJump, so of two jumps on one frame the later
    // layer's wins. A stop in one layer does not keep the others from running.
    view->Step(frame, m_pendingJump, stop);
    if (stop) m_halted = true;
  }
}

void CFlatLayerView::PlaySounds(int32_t frame, bool shown)
{
  // Scripts run first, so a stop key also silences the sound keys on its own frame.
  if (m_halted) return;
  for (CFlatLayerSoundView* view : m_soundViews) view->Step(frame, shown);
}

void CFlatLayerView::UpdateGraphics(int32_t frame, bool playSounds, bool advance, const core::SDrawState& state,
                                    bool draw)
{
  // Last to first, as in Draw, so the first layer of the timeline is drawn last.
  for (auto it = m_graphicViews.rbegin(); it != m_graphicViews.rend(); ++it)
    (*it)->Update(frame, playSounds, advance, state, draw);
}

void CFlatLayerView::ApplyCGProxy(std::string_view key)
{
  for (CFlatLayerGraphicView* view : m_graphicViews) view->ApplyCGProxy(key);
}

void CFlatLayerView::ApplySoundProxy(std::string_view key)
{
  for (CFlatLayerGraphicView* view : m_graphicViews) view->ApplySoundProxy(key);
  for (CFlatLayerSoundView* view : m_soundViews) {
    CFlatLayerData* layer = view->GetLayer();
    // Binding again picks up the changed substitution and forgets the last key, so a sound key at
    // the current frame can play again.
    if (layer && layer->GetItemName() == key) view->Bind(m_flat.Get(), layer);
  }
}

bool CFlatLayerView::HitTest(int32_t x, int32_t y, bool pixelTest) const
{
  return std::any_of(m_graphicViews.begin(), m_graphicViews.end(),
                     [&](const CFlatLayerGraphicView* view) { return view->HitTest(x, y, pixelTest); });
}

void CFlatLayerView::GetSurfaces(std::vector<sprites::CSpriteSurface*>& list) const
{
  for (const CFlatLayerGraphicView* view : m_graphicViews) view->GetSurfaces(list);
}

bool CFlatLayerView::HasContent() const
{
  return std::any_of(m_graphicViews.begin(), m_graphicViews.end(),
                     [](const CFlatLayerGraphicView* view) { return view->HasContent(); });
}

void CFlatLayerView::Draw()
{
  for (auto it = m_graphicViews.rbegin(); it != m_graphicViews.rend(); ++it) (*it)->Draw();
}

}  // namespace parts::flat
