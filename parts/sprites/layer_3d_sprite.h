#pragma once
// Kind 25: a 3D layer. Its picture is drawn by a plug-in of the 3D engine's plug-in
// library: Create makes a plug-in and binds it to the owner part; the library then hands
// the plug-in's drawing side to the drawing plug-in manager, which attaches it to this
// sprite's drawable (a 1 x 1 surface, so that it is drawn at all). No size, no hit area,
// no clock, no definition-text keys. The save record holds the plug-in's 3D state.
#include <cstdint>

#include "contracts/engine3d/plugin_library.h"
#include "foundation/common/ref_forms.h"
#include "parts/sprites/sprite.h"
#include "parts/sprites/sprite_surface.h"

namespace parts::sprites {

inline constexpr int32_t k3DLayerSpriteKind = 25;

// The 3D engine's plug-in library the layers use (borrowed; null: none, every Create
// fails).
void Set3DPluginLibrary(I3DPluginLibrary* library);
I3DPluginLibrary* Get3DPluginLibrary();

class C3DLayerSprite final : public common::CPlainRefCount<CSprite> {
public:
  C3DLayerSprite(const SSpriteServices& services, int32_t ownerNumber) : m_owner(ownerNumber), m_surface(services) {}
  // Destroys the plug-in.
  ~C3DLayerSprite() override;
  C3DLayerSprite(const C3DLayerSprite&) = delete;
  C3DLayerSprite& operator=(const C3DLayerSprite&) = delete;

  int32_t GetType() const override { return k3DLayerSpriteKind; }
  bool IsUpdated() const override { return m_updated; }
  void ClearUpdated() override { m_updated = false; }
  // When the drawable is queued, first builds the shown plug-in's view for the frame (the
  // plug-in draws in the drawable's place). A failed build is reported by the drawable.
  void Draw() override;
  void SetDrawState(const core::SDrawState& state) override { m_surface.SetDrawState(state); }
  void SetMipmap(bool on) override { m_surface.SetMipmap(on); }
  bool IsExist() const override { return m_surface.HasDrawable(); }
  bool HitTest(int32_t, int32_t, const core::SDrawState&, bool) override { return false; }
  int32_t GetWidth() const override { return 0; }
  int32_t GetHeight() const override { return 0; }
  // A byte 1 and the plug-in's 3D state, or the byte 0 without a plug-in. False when the
  // index names no live plug-in.
  bool Save(fileimage::CFileImageMaker& out) const override;
  bool Load(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool Dump(const std::string&, std::string&) const override { return true; }
  bool LoadEX(int32_t, IEXTreeReader*) override { return true; }
  void GetSurfaces(std::vector<CSpriteSurface*>& list) override { list.push_back(&m_surface); }

  // Destroys what the sprite holds, makes the 1 x 1 drawable, creates a plug-in and binds
  // it to the owner part. A plug-in whose bind fails is destroyed again. Each failure is
  // reported and answers false.
  bool Create();
  // Destroys the plug-in (false, reported, with the index kept when the library refuses)
  // and releases the drawable.
  bool Destroy();
  // -1 without a plug-in.
  int32_t GetPluginIndex() const { return m_index; }

  // The drawing plug-in manager's side: the drawable shows the plug-in (holding one
  // reference) or shows none; false without a drawable. ReleasePlugin lets go of the
  // plug-in when the drawable shows exactly that one, and is true only then, so that a
  // walk over the layers goes on until the one that shows it.
  bool AttachPlugin(IDrawD3DPlugin* plugin);
  bool DetachPlugin();
  bool ReleasePlugin(IDrawD3DPlugin* plugin);
  // The plug-in the drawable shows; null without one.
  IDrawD3DPlugin* GetShownPlugin() const;

private:
  // Code page 932 of the text through the services' report.
  void Report(const char* utf8) const;

  int32_t m_owner;
  CSpriteSurface m_surface;
  bool m_updated = true;
  int32_t m_index = -1;
};

}  // namespace parts::sprites
