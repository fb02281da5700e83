#pragma once
// Kind 24: the picture of a part state that plays a flat animation. It names the flat,
// keeps the part's substitutions and play rate and drives the flat's player: the holder
// adds the part's time (AddTime) and calls ClearUpdated once a frame, which advances it.
#include <cstdint>
#include <string>

#include "foundation/common/ref_forms.h"
#include "parts/flat/flat_engine.h"
#include "parts/flat/flat_proxy.h"
#include "parts/flat/flat_view.h"
#include "parts/sprites/sprite.h"
#include "parts/sprites/surface_area.h"

namespace parts::flat {

inline constexpr int32_t kFlatSpriteKind = 24;

class CFlatSprite final : public common::CPlainRefCount<sprites::CSprite> {
public:
  // Both may be null: without an engine no flat can be set, without a player no sound plays.
  CFlatSprite(const sprites::SSpriteServices& services, IFlatEngine* engine, IFlatSoundPlayer* sounds);
  ~CFlatSprite() override;

  int32_t GetType() const override { return kFlatSpriteKind; }
  bool IsUpdated() const override { return m_changed; }
  void ClearUpdated() override;
  void Draw() override;
  void SetDrawState(const core::SDrawState& state) override;
  void SetMipmap(bool) override {}
  bool IsExist() const override;
  bool HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest) override;
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  void AddTime(int32_t elapsedMs) override { m_view->AddTime(elapsedMs); }
  void ResetTime() override { m_view->Restart(); }
  bool Save(fileimage::CFileImageMaker& out) const override;
  bool Load(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool Dump(const std::string& prefix, std::string& text) const override;
  bool LoadEX(int32_t version, IEXTreeReader* node) override;
  void GetSurfaces(std::vector<sprites::CSpriteSurface*>& list) override { m_view->GetSurfaces(list); }

  // The same name changes nothing; an empty one unbinds; false (the old flat kept) when
  // the flat cannot be had.
  bool SetFlat(const std::string& name);
  const std::string& GetFlatName() const { return m_name; }
  bool SetCurrentFrame(int32_t frame) { return m_view->SetFrame(frame); }
  // Stored (and marked) only when all four are 0 or above.
  void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
  const sprites::SArea& GetSurfaceArea() const { return m_area; }
  // Every substitution removed and every picture (sound) given back the flat's own.
  void ClearCGProxy();
  void ClearSoundProxy();
  // Pair changes reach the views already bound.
  void ApplyCGProxy(const std::string& key);
  void ApplySoundProxy(const std::string& key);

  CFlatProxyData& GetProxy() { return m_proxy; }
  CFlatView& GetView() { return *m_view.Get(); }
  const CFlatView& GetView() const { return *m_view.Get(); }

private:
  std::string m_name;
  bool m_changed = true;
  sprites::SArea m_area;
  CFlatProxyData m_proxy;
  IFlatEngine* m_engine;  // not held
  common::CRef<CFlatView> m_view;
};

// The player of the flat sprites of kind 24: each sound plays in the sound engine's flat set.
IFlatSoundPlayer& EngineSoundPlayer();

// Makes kind 24 a flat sprite of the flat engine of the services it is made with, playing
// its sounds through the sound engine.
void InstallFlatSprites();

}  // namespace parts::flat
