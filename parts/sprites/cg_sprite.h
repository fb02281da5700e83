#pragma once
// Kind 15: one CG (or a rectangle of it), optionally mirrored. Also what the holder makes
// for any kind it has no sprite for, and what controls show their state pictures with.
// A name beginning with "<save>" is read from a file of the save folder.
#include "foundation/common/ref_forms.h"
#include "parts/sprites/dump_text.h"
#include "parts/sprites/sprite.h"
#include "parts/sprites/sprite_surface.h"

namespace parts::sprites {

inline constexpr int32_t kCGSpriteKind = 15;

// Line-aligned: what a still frame reads of it (the surface's drawable and kept state) then
// lies in one line.
class alignas(64) CCGSprite final : public common::CPlainRefCount<CSprite> {
public:
  explicit CCGSprite(const SSpriteServices& services) : m_surface(services) {}
  int32_t GetType() const override { return kCGSpriteKind; }
  bool IsUpdated() const override { return m_updated; }
  void ClearUpdated() override { m_updated = false; }
  void Draw() override { m_surface.Draw(); }
  // Every change of the area forgets the surface's drawn state.
  void SetDrawState(const core::SDrawState& state) override { m_surface.SetDrawStateOfSameArea(state, m_area); }
  void SetMipmap(bool on) override { m_surface.SetMipmap(on); }
  bool IsExist() const override { return m_surface.HasDrawable(); }
  bool HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest) override;
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  bool Save(fileimage::CFileImageMaker& out) const override;
  bool Load(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool Dump(const std::string& prefix, std::string& text) const override;
  bool LoadEX(int32_t version, IEXTreeReader* node) override;
  void GetSurfaces(std::vector<CSpriteSurface*>& list) override { list.push_back(&m_surface); }
  IInterface* GetDrawable() const override;

  // Reloads only for a new name or deform. A missing CG is reported ("ＣＧファイルが
  // 存在しませんでした。...") and answers false with the old name, deform and picture kept.
  bool SetCG(const std::string& name, int32_t deform);
  // Ignored when any value is negative; otherwise stored (and marked) even when unchanged.
  void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
  const std::string& GetCGName() const { return m_name; }
  int32_t GetDeform() const { return m_deform; }
  const SArea& GetSurfaceArea() const { return m_area; }
  CSpriteSurface& GetSurface() { return m_surface; }

private:
  void SetArea(const SArea& area)
  {
    m_area = area;
    m_surface.ForgetDrawState();
  }
  // The area inside the bound picture: (x', y', w', h').
  SArea EffectiveArea() const;

  // Read with the surface every frame: first, beside the object's header. Set through
  // SetArea alone.
  SArea m_area;
  bool m_updated = true;
  CSpriteSurface m_surface;
  std::string m_name;
  int32_t m_deform = 0;
};

// The CG's rectangle a sprite shows or tests: the whole W x H picture when `whole`, else
// the area clipped at the top-left by 0 and at the bottom-right by the picture.
SArea ClipSurfaceArea(const SArea& area, int32_t pictureWidth, int32_t pictureHeight, bool whole);

// Reports a CG that was not found (code page 932 name).
void ReportMissingCG(const SSpriteServices& services, const std::string& name);

}  // namespace parts::sprites
