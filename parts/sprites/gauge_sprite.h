#pragma once
// Kinds 18 and 19: a bar that shows its CG in proportion to numerator / denominator. The
// horizontal gauge keeps the bar's left part, the vertical one its bottom part (drawn where
// the bottom of the full bar is). The fraction is applied only while drawing; the bound
// picture always holds the whole bar.
#include <string>

#include "foundation/common/ref_forms.h"
#include "parts/sprites/sprite.h"
#include "parts/sprites/sprite_surface.h"

namespace parts::sprites {

inline constexpr int32_t kHGaugeSpriteKind = 18;
inline constexpr int32_t kVGaugeSpriteKind = 19;

// What both gauges share; the kind decides the direction.
class CGaugeSprite : public common::CPlainRefCount<CSprite> {
public:
  int32_t GetType() const override { return m_vertical ? kVGaugeSpriteKind : kHGaugeSpriteKind; }
  bool IsUpdated() const override { return m_updated; }
  void ClearUpdated() override { m_updated = false; }
  void Draw() override { m_surface.Draw(); }
  void SetDrawState(const core::SDrawState& state) override;
  void SetMipmap(bool on) override { m_surface.SetMipmap(on); }
  bool IsExist() const override { return m_surface.HasDrawable(); }
  // Only the visible part of the bar is hit; an empty bar never.
  bool HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest) override;
  // The full bar, whatever the fraction.
  int32_t GetWidth() const override { return FullArea().width; }
  int32_t GetHeight() const override { return FullArea().height; }
  bool Save(fileimage::CFileImageMaker& out) const override;
  bool Load(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool Dump(const std::string& prefix, std::string& text) const override;
  bool LoadEX(int32_t version, IEXTreeReader* node) override;
  void GetSurfaces(std::vector<CSpriteSurface*>& list) override { list.push_back(&m_surface); }

  // The same name: true and nothing else. A CG that cannot be loaded: false with the old
  // name and picture kept (no report).
  bool SetCG(const std::string& name);
  const std::string& GetCG() const { return m_name; }
  // Both stored (and marked) when either differs.
  void SetRate(float numerator, float denominator);
  float GetNumerator() const { return m_numerator; }
  float GetDenominator() const { return m_denominator; }
  // No range check; marked only when a value differs.
  void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
  const SArea& GetSurfaceArea() const { return m_area; }
  CSpriteSurface& GetSurface() { return m_surface; }

protected:
  CGaugeSprite(const SSpriteServices& services, bool vertical) : m_vertical(vertical), m_surface(services) {}

private:
  // The bar's rectangle of the picture (whole only when width and height are both 0 or less).
  SArea FullArea() const;
  // The drawn part of the bar for a frame: its picture rectangle, with the vertical
  // gauge's move down pushed onto `state`; false when nothing is drawn.
  bool PlaceBar(core::SDrawState& state, SArea& area) const;

  bool m_vertical;
  std::string m_name;
  float m_numerator = 100.0f;
  float m_denominator = 100.0f;
  CSpriteSurface m_surface;
  SArea m_area;
  bool m_updated = true;
};

class CHGaugeSprite final : public CGaugeSprite {
public:
  explicit CHGaugeSprite(const SSpriteServices& services) : CGaugeSprite(services, false) {}
};

class CVGaugeSprite final : public CGaugeSprite {
public:
  explicit CVGaugeSprite(const SSpriteServices& services) : CGaugeSprite(services, true) {}
};

}  // namespace parts::sprites
