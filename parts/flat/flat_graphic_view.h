#pragma once
// A graphic layer of a flat timeline: at each frame of its range it shows one library item
// placed by that frame's key: a picture (library image or atlas rectangle) or a stop
// motion through a sprite view, a nested timeline through a layer view of its own, or a
// particle emitter. Keys combine into the state the layer receives, so colours, alpha and
// transforms accumulate from the part down to every picture.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/common/rect.h"
#include "foundation/common/ref_forms.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/flat/flat_data.h"
#include "parts/flat/flat_layer_view.h"
#include "parts/sprites/sprite_surface.h"

namespace parts::flat {

class CFlatEmitterView;

// The pictures of one image or stop motion as sprite surfaces, one shown at a time.
class CFlatSpriteView final : public common::CPlainRefCount<IInterface> {
public:
  explicit CFlatSpriteView(CFlatProxyData* proxy) : m_proxy(proxy) {}

  // Mode 3 (single picture): the one picture of the name. Other modes with frames per
  // image of 1 or more: the stop motion's pictures. Sprites start hidden.
  void Bind(CFlatData* flat, const std::string& name, int32_t framesPerImage, int32_t mode);
  void Clear();
  // The sprite the frame shows (by the stop motion's mode); null without sprites.
  sprites::CSpriteSurface* GetSprite(int32_t frame) const;
  // Inline for the first picture (a particle's, mostly); the stop motion's cycles apart.
  int32_t GetSpriteIndex(int32_t frame) const
  {
    if (!m_flat || m_sprites.empty()) return -1;
    if (m_mode == CFlatStopMotionData::kFirstOnly || m_sprites.size() == 1) return 0;
    return CycledSpriteIndex(frame);
  }
  // Shows the frame's sprite with the state (an atlas rectangle cut into its area) and
  // hides the others.
  void SetFrame(int32_t frame, const core::SDrawState& state);
  // The same with the part's values applied to the state: the view's own last state takes
  // them, its transform reused rather than made anew. Inline: every particle takes it.
  void SetFrame(int32_t frame, const core::SDrawState& parent, const core::SPartValues& part)
  {
    const int32_t shown = GetSpriteIndex(frame);
    if (shown < 0) return;
    if (m_lastState) {
      m_lastState->InheritAndApplyAffine(parent, part);
    } else {
      m_lastState.emplace(parent);
      m_lastState->ApplyPart(part);
    }
    ShowFrame(frame, shown);
  }
  void SetVisible(bool visible);
  // Rebinds every sprite of that name to its substitution or back to the flat's picture.
  void ApplyCGProxy(std::string_view key);
  // The atlas rectangle of a name; false for a substituted picture (shown whole).
  bool FindRect(std::string_view name, common::CRect& out) const;
  void Draw();
  void GetSurfaces(std::vector<sprites::CSpriteSurface*>& list) const;

  size_t GetSpriteCount() const { return m_sprites.size(); }
  sprites::CSpriteSurface* GetSpriteAt(size_t i) const { return m_sprites[i].get(); }
  const std::string& GetName(size_t i) const { return m_names[i]; }
  int32_t GetLastFrame() const { return m_lastFrame; }
  // The state the shown sprite was last given (its atlas cut applied); none before.
  const std::optional<core::SDrawState>& GetLastState() const { return m_lastState; }

private:
  // GetSpriteIndex's index of two or more pictures past the first-only mode.
  int32_t CycledSpriteIndex(int32_t frame) const;
  void AddSprite(const std::string& name);
  void BindPicture(size_t index);
  // Shows the frame's sprite (`shown`, its index) with the last state, cut to its atlas
  // rectangle. Inline for a single picture without a cut (a particle's).
  void ShowFrame(int32_t frame, int32_t shown)
  {
    if (m_sprites.size() == 1 && m_rects.empty()) {
      Present(*m_sprites[0], shown == 0);
      m_lastFrame = frame;
      return;
    }
    ShowFrames(frame, shown);
  }
  // ShowFrame's work over every sprite.
  void ShowFrames(int32_t frame, int32_t shown);
  // Shows the sprite with the last state, or hides it. Set again, the visibility would make
  // the sprite set its drawable's colours and alpha anew even where the state brings the
  // ones it holds.
  void Present(sprites::CSpriteSurface& sprite, bool current)
  {
    if (sprite.IsVisible() != current) sprite.SetVisible(current);
    if (current) sprite.SetDrawState(*m_lastState);
  }

  CFlatProxyData* m_proxy;  // not held
  common::CRef<CFlatData> m_flat;
  std::vector<std::unique_ptr<sprites::CSpriteSurface>> m_sprites;
  std::vector<std::string> m_names;
  std::map<size_t, common::CRect> m_rects;  // by sprite index
  int32_t m_framesPerImage = 1;
  int32_t m_lastFrame = 0;
  int32_t m_mode = CFlatStopMotionData::kFirstOnly;
  std::optional<core::SDrawState> m_lastState;
};

class CFlatLayerGraphicView final : public common::CPlainRefCount<IInterface> {
public:
  enum class EShows { kNothing, kSprite, kTimeLine, kEmitter };

  explicit CFlatLayerGraphicView(const SFlatContext& context) : m_context(context) {}
  ~CFlatLayerGraphicView() override;

  void Bind(CFlatData* flat, CFlatLayerData* layer);
  void Clear();
  // The layer at the frame: its key combined into the parent's state; outside the range a
  // sprite is hidden and a nested timeline or emitter let go of (they start over).
  void Update(int32_t frame, bool playSounds, bool advance, const core::SDrawState& parent, bool draw);
  void ApplyCGProxy(std::string_view key);
  void ApplySoundProxy(std::string_view key);
  void Draw();
  void GetSurfaces(std::vector<sprites::CSpriteSurface*>& list) const;
  bool HitTest(int32_t x, int32_t y, bool pixelTest) const;
  bool HasContent() const;

  EShows GetShows() const { return m_shows; }
  CFlatLayerData* GetLayer() const { return m_layer.Get(); }
  CFlatSpriteView* GetSpriteView() const { return m_spriteView.Get(); }
  CFlatLayerView* GetNestedView() const { return m_nestedView.Get(); }
  CFlatEmitterView* GetEmitterView() const { return m_emitterView; }
  int32_t GetCurrentFrame() const { return m_currentFrame; }

private:
  void ReleaseEmitter();

  SFlatContext m_context;
  common::CRef<CFlatData> m_flat;
  common::CRef<CFlatLayerData> m_layer;
  common::CRef<CFlatSpriteView> m_spriteView;
  common::CRef<CFlatLayerView> m_nestedView;
  CFlatEmitterView* m_emitterView = nullptr;  // one reference
  EShows m_shows = EShows::kNothing;
  int32_t m_currentFrame = -1;
};

}  // namespace parts::flat
