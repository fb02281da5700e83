#pragma once
// The player of one flat timeline: one view per layer (graphic, script, sound), stepped a
// frame at a time by the flat's root view or by the graphic layer that nests the timeline.
// A step moves the timeline by one frame (or to a jump target), runs its script keys,
// plays its sound keys and updates its graphic layers. Entry thread only.
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/common/interface.h"
#include "foundation/common/ref_forms.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/flat/flat_data.h"
#include "parts/sprites/parts_sound.h"
#include "parts/sprites/sprite_surface.h"

namespace parts::flat {

class CFlatProxyData;
class CFlatLayerGraphicView;

// What plays the sounds of a flat part (its owner's sound context). Without one a flat
// plays no sounds.
class IFlatSoundPlayer {
public:
  virtual ~IFlatSoundPlayer() = default;
  virtual void Play(sprites::ISound& sound) = 0;
};

// What the views of one flat share: the sound player and the part's substitutions.
struct SFlatContext {
  IFlatSoundPlayer* sounds = nullptr;  // not owned
  CFlatProxyData* proxy = nullptr;     // not owned
};

class CFlatLayerScriptView final : public common::CPlainRefCount<IInterface> {
public:
  void Bind(CFlatData* flat, CFlatLayerData* layer);
  // The key at exactly this frame, unless it is the key met last time: its jump (to
  // `jump`) or else its stop. No key at the frame forgets the last one.
  void Step(int32_t frame, int32_t& jump, bool& stop);

private:
  common::CRef<CFlatData> m_flat;
  common::CRef<CFlatLayerData> m_layer;
  const SFlatScriptKey* m_lastKey = nullptr;  // lives in the held layer
};

class CFlatLayerSoundView final : public common::CPlainRefCount<IInterface> {
public:
  explicit CFlatLayerSoundView(const SFlatContext& context) : m_context(context) {}
  // The sound: the substitution for the layer's item name, else the flat's own data of
  // that name; none when the flat has no such sound data.
  void Bind(CFlatData* flat, CFlatLayerData* layer);
  // Plays the sound when a new key is met at the frame while shown.
  void Step(int32_t frame, bool shown);
  CFlatLayerData* GetLayer() const { return m_layer.Get(); }
  sprites::ISound* GetSound() const { return m_sound.Get(); }

private:
  SFlatContext m_context;
  common::CRef<CFlatData> m_flat;
  common::CRef<CFlatLayerData> m_layer;
  common::CRef<sprites::ISound> m_sound;
  const SFlatSoundKey* m_lastKey = nullptr;  // lives in the held layer
};

class CFlatLayerView final : public common::CPlainRefCount<IInterface> {
public:
  explicit CFlatLayerView(const SFlatContext& context) : m_context(context) {}
  ~CFlatLayerView() override;

  // Nothing when either is null.
  void Bind(CFlatData* flat, CFlatTimeLineData* timeline);
  void Clear();

  // One step: the next frame (or the pending jump), scripts unless skipped (a frame met
  // twice in `visited` ends a loop of jumps), sounds, then the graphic layers last to first.
  void Step(bool playSounds, std::vector<int32_t>& visited, bool skipScripts, const core::SDrawState& state, bool draw);
  void StepOnce(bool playSounds, const core::SDrawState& state, bool draw);
  // The current frame again, without advancing.
  void Refresh(const core::SDrawState& state);
  // Limited to the main timeline's frames; clears the halt. Nothing without a flat.
  void SetCurrentFrame(int32_t frame);

  // Re-apply a changed substitution of the key to the views already bound.
  void ApplyCGProxy(std::string_view key);
  void ApplySoundProxy(std::string_view key);

  bool HitTest(int32_t x, int32_t y, bool pixelTest) const;
  void GetSurfaces(std::vector<sprites::CSpriteSurface*>& list) const;
  bool HasContent() const;
  void Draw();

  CFlatData* GetFlat() const { return m_flat.Get(); }
  CFlatTimeLineData* GetTimeLine() const { return m_timeline.Get(); }
  int32_t GetCurrentFrame() const { return m_currentFrame; }
  bool IsFirstStep() const { return m_firstStep; }
  bool IsHalted() const { return m_halted; }
  void ClearHalt() { m_halted = false; }
  const std::vector<CFlatLayerGraphicView*>& GetGraphicViews() const { return m_graphicViews; }

private:
  void Build();
  void RunScripts(int32_t frame);
  void PlaySounds(int32_t frame, bool shown);
  void UpdateGraphics(int32_t frame, bool playSounds, bool advance, const core::SDrawState& state, bool draw);

  SFlatContext m_context;
  common::CRef<CFlatData> m_flat;
  common::CRef<CFlatTimeLineData> m_timeline;
  std::vector<CFlatLayerGraphicView*> m_graphicViews;  // one reference each
  std::vector<CFlatLayerScriptView*> m_scriptViews;
  std::vector<CFlatLayerSoundView*> m_soundViews;
  bool m_firstStep = true;
  int32_t m_currentFrame = 0;
  bool m_halted = false;
  int32_t m_pendingJump = -1;
};

}  // namespace parts::flat
