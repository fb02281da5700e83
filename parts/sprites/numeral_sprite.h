#pragma once
// Kind 20: an integer shown as a row of glyphs, one surface each, most significant first.
// Glyphs 0-9 are the digits, 10 the minus sign and 11 the comma. They come from one CG per
// glyph (display type 0: the name pattern with the glyph index, see number_pattern.h), from
// one CG strip cut by a width list (type 1), or from a font (type 2, half- or full-width
// texts). Commas group by thousands; a minimum digit count pads with zeros, which zero
// padding off hides without removing their width; the surface area clips the row.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/common/ref_forms.h"
#include "parts/sprites/char_property.h"
#include "parts/sprites/sprite.h"
#include "parts/sprites/sprite_surface.h"

namespace parts::sprites {

inline constexpr int32_t kNumeralSpriteKind = 20;
inline constexpr int32_t kNumeralGlyphCount = 12;
inline constexpr int32_t kMinusGlyph = 10;
inline constexpr int32_t kCommaGlyph = 11;
// Padding beyond this many digits is not made (a digit count from a program or save data
// could otherwise ask for billions of glyphs).
inline constexpr int32_t kMaxNumeralDigits = 256;

// The glyph indices of a number, most significant first: its digits (at least `digits`,
// padded with zeros up to kMaxNumeralDigits), commas before every third digit from the
// right when `comma`, and the minus sign first for a negative number.
std::vector<int32_t> BuildGlyphIndices(int32_t number, bool comma, int32_t digits);

class CNumeralSprite final : public common::CPlainRefCount<CSprite> {
public:
  explicit CNumeralSprite(const SSpriteServices& services) : m_services(&services) {}
  int32_t GetType() const override { return kNumeralSpriteKind; }
  bool IsUpdated() const override { return m_updated; }
  void ClearUpdated() override { m_updated = false; }
  void Draw() override;
  void SetDrawState(const core::SDrawState& state) override;
  void SetMipmap(bool on) override;
  bool IsExist() const override { return !m_glyphs.empty(); }
  // Any glyph inside the area hit (hidden padding zeros take their place in the row).
  bool HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest) override;
  int32_t GetWidth() const override { return EffectiveArea().width; }
  int32_t GetHeight() const override { return EffectiveArea().height; }
  bool Save(fileimage::CFileImageMaker& out) const override;
  // Fails on a short record or a display type other than 0, 1 and 2.
  bool Load(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool Dump(const std::string& prefix, std::string& text) const override;
  bool LoadEX(int32_t version, IEXTreeReader* node) override;
  void GetSurfaces(std::vector<CSpriteSurface*>& list) override;

  // Setters rebuild the glyphs when they change something and only then, unless said.
  // Type 0 with the name as glyph pattern.
  void SetCGName(const std::string& name);
  // Type 1 with the strip's name and the widths (resized to 12 entries, missing ones 0).
  void SetCG(const std::string& name, const std::vector<int32_t>& widths);
  // Type 2 with the font.
  void SetFont(const CCharSpriteProperty& font);
  // Another type than 0, 1 or 2 is ignored; name, widths and font are kept.
  void SetDisplayType(int32_t type);
  // Always rebuilds.
  void SetNumber(int32_t number);
  void SetFullWidth(bool on);
  void SetComma(bool on);
  void SetSpacing(int32_t spacing);
  // Values below 1 are stored as 0 (no minimum).
  void SetDigits(int32_t digits);
  void SetZeroPadding(bool on);
  // No rebuild; marked when it differs.
  void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
  void Rebuild();

  const std::string& GetCGName() const { return m_name; }
  int32_t GetDisplayType() const { return m_type; }
  const std::array<int32_t, kNumeralGlyphCount>& GetWidths() const { return m_widths; }
  const CCharSpriteProperty& GetFont() const { return m_font; }
  bool GetFullWidth() const { return m_fullWidth; }
  int32_t GetNumber() const { return m_number; }
  bool GetComma() const { return m_comma; }
  int32_t GetSpacing() const { return m_spacing; }
  int32_t GetDigits() const { return m_digits; }
  bool GetZeroPadding() const { return m_zeroPadding; }
  const SArea& GetSurfaceArea() const { return m_area; }
  // The glyphs made by the last rebuild, most significant first.
  int32_t GetGlyphCount() const { return static_cast<int32_t>(m_glyphs.size()); }
  int32_t GetGlyphIndex(int32_t i) const { return m_glyphs[static_cast<size_t>(i)].index; }
  bool IsGlyphShown(int32_t i) const { return m_glyphs[static_cast<size_t>(i)].shown; }
  CSpriteSurface& GetGlyphSurface(int32_t i) const { return *m_glyphs[static_cast<size_t>(i)].surface; }
  int32_t GetTotalWidth() const { return m_totalWidth; }
  int32_t GetMaxHeight() const { return m_maxHeight; }

private:
  struct Glyph {
    int32_t index = 0;
    std::unique_ptr<CSpriteSurface> surface;
    bool shown = true;
  };
  // Where one glyph is drawn for a draw state: its state (moved to its place in the row)
  // and picture rectangle; `inside` false when nothing of it lies in the area.
  struct Placement {
    core::SDrawState state;
    SArea area;
    bool inside = false;
  };

  // The row's rectangle shown: the whole row when the area's width and height are both 0
  // or less, else the area clipped to the row.
  SArea EffectiveArea() const;
  template <class Each>
  void Place(const core::SDrawState& state, Each each) const;
  void LoadGlyph(CSpriteSurface& surface, int32_t index) const;

  std::string m_name;
  int32_t m_type = 0;
  std::array<int32_t, kNumeralGlyphCount> m_widths{};
  CCharSpriteProperty m_font;
  bool m_fullWidth = false;
  int32_t m_number = 0;
  bool m_comma = false;
  int32_t m_spacing = 0;
  int32_t m_digits = 0;
  bool m_zeroPadding = true;
  std::vector<Glyph> m_glyphs;
  int32_t m_totalWidth = 0;
  int32_t m_maxHeight = 0;
  SArea m_area;
  bool m_updated = true;
  const SSpriteServices* m_services;  // borrowed
};

}  // namespace parts::sprites
