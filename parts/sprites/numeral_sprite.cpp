/*
 * Turns an integer into a row of glyph surfaces, then draws, clips and hit-tests that row. Setters
 * other than the surface area's store their value and call Rebuild, which builds the glyph
 * indices, loads one surface for each and measures the row. Place works out for a draw state where
 * each glyph sits and which part of its picture lies in the window; SetDrawState and HitTest both
 * go through it, so drawing and hit testing share one layout. Rebuild replaces the surfaces, so
 * SetDrawState has to run again before Draw shows the new ones in place.
 */
#include "parts/sprites/numeral_sprite.h"

#include <algorithm>

#include "foundation/common/saturate.h"
#include "foundation/common/sjis.h"
#include "parts/core/geometry/part_geometry.h"
#include "parts/core/geometry/transform_stack.h"
#include "parts/sprites/glyph_source.h"
#include "parts/sprites/number_pattern.h"
#include "parts/sprites/sprite_services.h"

namespace parts::sprites {

namespace {

// The font's glyph texts, half and full width (code page 932), by glyph index.
constexpr const char* kGlyphTexts[kNumeralGlyphCount] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "-", ","};
// Entry order must match the half-width table, minus at 10 and comma at 11, because LoadGlyph uses
// one index for both.
constexpr const char* kFullWidthGlyphTexts[kNumeralGlyphCount] = {"\x82\x4F", "\x82\x50", "\x82\x51", "\x82\x52",
                                                                  "\x82\x53", "\x82\x54", "\x82\x55", "\x82\x56",
                                                                  "\x82\x57", "\x82\x58", "\x81\x7C", "\x81\x43"};

// A strip is cut to its full height by asking for this many rows.
constexpr int32_t kStripHeight = 0xFFFF;

}  // namespace

std::vector<int32_t> BuildGlyphIndices(int32_t number, bool comma, int32_t digits)
{
  // Negated as unsigned because the magnitude of -2147483648 does not fit int32_t.
  uint32_t magnitude = number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
  std::vector<int32_t> values;
  // The body runs at least once, so 0 still yields one digit.
  do {
    values.push_back(static_cast<int32_t>(magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  const size_t wanted = static_cast<size_t>(std::clamp(digits, 0, kMaxNumeralDigits));
  while (values.size() < wanted) values.push_back(0);
  std::vector<int32_t> glyphs;
  glyphs.reserve(values.size() * 4 / 3 + 2);
  for (size_t i = 0; i < values.size(); ++i) {
    // Digits are held least significant first, so groups of three count from the right, padding
    // zeros included. For -1234 the list grows as 4, 3, 2, comma, 1, minus and is reversed to
    // -1,234; 5 with four digits gives 0,005.
    if (comma && i != 0 && i % 3 == 0) glyphs.push_back(kCommaGlyph);
    glyphs.push_back(values[i]);
  }
  if (number < 0) glyphs.push_back(kMinusGlyph);
  std::reverse(glyphs.begin(), glyphs.end());
  return glyphs;
}

void CNumeralSprite::LoadGlyph(CSpriteSurface& surface, int32_t index) const
{
  const size_t g = static_cast<size_t>(index);
  switch (m_type) {
  // A name that is not a number pattern comes back unchanged, so each glyph then loads the same
  // CG.
  case 0: surface.LoadCG(FormatNumberPattern(m_name, index)); break;
  case 1: {
    int64_t x = 0;
    // A glyph's left edge is the sum of the widths before it: with widths 10, 12 and 8, glyph 2 is
    // cut at x 22, 8 wide. The 64-bit sum cannot overflow over 12 entries.
    for (size_t i = 0; i < g; ++i) x += m_widths[i];
    surface.LoadCGRect(m_name, common::SaturateToInt32(x), 0, m_widths[g], kStripHeight);
    break;
  }
  case 2: {
    const char* text = m_fullWidth ? kFullWidthGlyphTexts[g] : kGlyphTexts[g];
    auto picture = common::CRef<ISurface>::Adopt(m_services->Glyphs().GetGlyph(m_font, text));
    // Without a picture the surface stays as constructed, but the glyph keeps its entry in the
    // row.
    if (picture) surface.SetSurface(picture.Get());
    break;
  }
  default: break;
  }
}

void CNumeralSprite::Rebuild()
{
  m_glyphs.clear();
  int64_t total = 0;
  m_maxHeight = 0;
  for (int32_t index : BuildGlyphIndices(m_number, m_comma, m_digits)) {
    Glyph glyph;
    // The index goes on to subscript the width and text tables, so it has to stay within 0 to 11.
    glyph.index = index >= 0 && index < kNumeralGlyphCount ? index : 0;
    glyph.surface = std::make_unique<CSpriteSurface>(*m_services);
    LoadGlyph(*glyph.surface, glyph.index);
    total += glyph.surface->GetWidth();
    m_maxHeight = std::max(m_maxHeight, glyph.surface->GetHeight());
    m_glyphs.push_back(std::move(glyph));
  }
  // Spacing lies only between glyphs: three glyphs 10 wide with spacing 2 make 34. Hidden zeros
  // count too, so the row's width does not depend on zero padding.
  if (!m_glyphs.empty()) total += static_cast<int64_t>(m_glyphs.size() - 1) * m_spacing;
  m_totalWidth = common::SaturateToInt32(total);
  // Leading zeros (and the commas among them) show only with zero padding; the last glyph
  // always shows, so that 0 never disappears.
  for (size_t i = 0; i < m_glyphs.size() && (m_glyphs[i].index == 0 || m_glyphs[i].index == kCommaGlyph); ++i)
    m_glyphs[i].shown = m_zeroPadding;
  if (!m_glyphs.empty()) m_glyphs.back().shown = true;
  m_updated = true;
}

SArea CNumeralSprite::EffectiveArea() const
{
  // Only when both sizes are 0 or less is the whole row meant; with just one of them so, the
  // window is empty.
  if (m_area.width <= 0 && m_area.height <= 0) return {0, 0, m_totalWidth, m_maxHeight};
  SArea r;
  r.x = std::max(m_area.x, 0);
  r.y = std::max(m_area.y, 0);
  // Cut to the row; an area starting beyond it shows nothing.
  r.width = common::SaturateToInt32(std::max<int64_t>(std::min<int64_t>(m_area.width, int64_t{m_totalWidth} - r.x), 0));
  // With y 4, height 30 and a tallest glyph of 20, 16 rows are left.
  r.height =
      common::SaturateToInt32(std::max<int64_t>(std::min<int64_t>(m_area.height, int64_t{m_maxHeight} - r.y), 0));
  return r;
}

// The area is a window on the row: [x, x + width) of the row and [y, y + height) of the
// glyphs, drawn from the part's origin. Glyphs keep their places in the row (hidden
// padding zeros included), so only those reaching into the window show.
template <class Each>
void CNumeralSprite::Place(const core::SDrawState& state, Each each) const
{
  const SArea r = EffectiveArea();
  // The origin offset comes from the window's size, so the row is anchored as one picture rather
  // than glyph by glyph.
  const core::SOriginOffset o = core::GetOriginOffset(state.GetOriginMode(), r.width, r.height);
  int64_t pos = 0;
  for (const Glyph& glyph : m_glyphs) {
    const int64_t width = glyph.surface->GetWidth(), height = glyph.surface->GetHeight();
    // The edges are in row coordinates. With two glyphs 10 wide, no spacing and a window at x 5 of
    // width 10, the first shows its columns 5 to 9 at shift 0 and the second its columns 0 to 4 at
    // shift 5.
    const int64_t left = std::max<int64_t>(pos, r.x);
    const int64_t right = std::min<int64_t>(pos + width, int64_t{r.x} + r.width);
    // Glyphs are aligned at the top; one shorter than the window ends at its own height.
    const int64_t bottom = std::min<int64_t>(height, int64_t{r.y} + r.height);
    Placement p{state,
                {common::SaturateToInt32(left - pos), r.y, common::SaturateToInt32(right - left),
                 common::SaturateToInt32(bottom - r.y)},
                false};
    // A glyph wholly outside the window gets a zero or negative size here; it is still handed on,
    // so that its surface is told it is hidden.
    p.inside = p.area.width > 0 && p.area.height > 0;
    p.state.MakeTransformUnique().PushTranslate(static_cast<float>(left - r.x + o.x), static_cast<float>(o.y));
    // The row's offset is already in the translation, so the caller's origin mode is not passed on
    // to the glyphs.
    p.state.SetOriginMode(1);
    p.state.SetShown(state.IsShown() && p.inside && glyph.shown);
    each(glyph, p);
    // The position advances past hidden and clipped glyphs as well, which keeps the others in
    // place.
    pos += width + m_spacing;
  }
}

void CNumeralSprite::SetDrawState(const core::SDrawState& state)
{
  Place(state, [](const Glyph& glyph, const Placement& p) { glyph.surface->SetDrawState(p.state, p.area); });
}

bool CNumeralSprite::HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest)
{
  bool hit = false;
  Place(state, [&](const Glyph& glyph, const Placement& p) {
    // After the first hit the remaining surfaces are no longer asked. The placement comes from the
    // state passed in, not from the last SetDrawState.
    hit = hit || (p.inside && glyph.surface->HitTest(x, y, p.state, p.area, pixelTest));
  });
  return hit;
}

void CNumeralSprite::Draw()
{
  for (Glyph& glyph : m_glyphs) glyph.surface->Draw();
}

void CNumeralSprite::SetMipmap(bool on)
{
  // Reaches only the surfaces that exist now; Rebuild does not carry the setting over to the ones
  // it makes.
  for (Glyph& glyph : m_glyphs) glyph.surface->SetMipmap(on);
}

void CNumeralSprite::GetSurfaces(std::vector<CSpriteSurface*>& list)
{
  // The pointers are borrowed and dangle after the next Rebuild, which destroys the surfaces.
  for (Glyph& glyph : m_glyphs) list.push_back(glyph.surface.get());
}

void CNumeralSprite::SetCGName(const std::string& name)
{
  // The type is compared too, since the same name may be stored while a strip or font is
  // displayed.
  if (name == m_name && m_type == 0) return;
  m_name = name;
  m_type = 0;
  Rebuild();
}

void CNumeralSprite::SetCG(const std::string& name, const std::vector<int32_t>& widths)
{
  std::array<int32_t, kNumeralGlyphCount> list{};
  // The list is brought to 12 entries before the comparison, so lists that differ only past the
  // twelfth count as equal.
  std::copy_n(widths.begin(), std::min(widths.size(), list.size()), list.begin());
  if (name == m_name && m_type == 1 && list == m_widths) return;
  m_name = name;
  m_widths = list;
  m_type = 1;
  Rebuild();
}

void CNumeralSprite::SetFont(const CCharSpriteProperty& font)
{
  if (font.Equals(m_font) && m_type == 2) return;
  m_font = font;
  m_type = 2;
  Rebuild();
}

void CNumeralSprite::SetDisplayType(int32_t type)
{
  // Keeps m_type within the cases LoadGlyph handles.
  if (type == m_type || type < 0 || type > 2) return;
  m_type = type;
  Rebuild();
}

void CNumeralSprite::SetNumber(int32_t number)
{
  m_number = number;
  Rebuild();
}

void CNumeralSprite::SetFullWidth(bool on)
{
  if (on == m_fullWidth) return;
  m_fullWidth = on;
  Rebuild();
}

void CNumeralSprite::SetComma(bool on)
{
  if (on == m_comma) return;
  m_comma = on;
  Rebuild();
}

void CNumeralSprite::SetSpacing(int32_t spacing)
{
  if (spacing == m_spacing) return;
  m_spacing = spacing;
  Rebuild();
}

void CNumeralSprite::SetDigits(int32_t digits)
{
  // Compared as given: -3 over a stored 0 still rebuilds.
  if (digits == m_digits) return;
  // The upper limit is applied in BuildGlyphIndices, not here: 1000 is stored and saved as 1000
  // but pads to 256.
  m_digits = std::max(digits, 0);
  Rebuild();
}

void CNumeralSprite::SetZeroPadding(bool on)
{
  if (on == m_zeroPadding) return;
  m_zeroPadding = on;
  Rebuild();
}

void CNumeralSprite::SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height)
{
  const SArea area{x, y, width, height};
  if (area == m_area) return;
  m_area = area;
  // The window is read afresh by each Place call, so the glyphs stay valid; they take the new
  // window at the next SetDrawState.
  m_updated = true;
}

}  // namespace parts::sprites
