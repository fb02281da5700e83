// Functions 567-602: the horizontal and vertical gauges (kinds 18 and 19) and the numeral
// (kind 20) of a plain part's state. The executor has made the slot hold the function's
// kind; setters that confirm answer true whenever the part is there.
#include <vector>

#include "parts/library/font_block.h"
#include "parts/library/library_bodies.h"
#include "parts/library/sprite_arguments.h"
#include "parts/library/sprite_slot.h"
#include "parts/sprites/gauge_sprite.h"
#include "parts/sprites/numeral_sprite.h"

namespace parts::library {

namespace {

using sprites::CGaugeSprite;
using sprites::CNumeralSprite;

// Runs the work only if the slot yields a gauge; otherwise no answer is set and no reference is
// written. The work finishes before this returns, so the lambdas may capture the call by
// reference.
template <class Work>
void OnGauge(CLibraryCall& c, Work work)
{
  if (CGaugeSprite* s = SlotSprite<CGaugeSprite>(c)) work(*s);
}
// The numeral's counterpart of OnGauge, with the same silence when there is no sprite.
template <class Work>
void OnNumeral(CLibraryCall& c, Work work)
{
  if (CNumeralSprite* s = SlotSprite<CNumeralSprite>(c)) work(*s);
}
// For setters that confirm: true is answered after the work has run and says only that the numeral
// was there. Nothing the work returns reaches the caller.
template <class Work>
void ConfirmNumeral(CLibraryCall& c, Work work)
{
  OnNumeral(c, [&](CNumeralSprite& s) {
    work(s);
    c.ReturnBool(true);
  });
}

// Both gauges share their bodies; the row's kind decides which one the slot holds.
void SetGaugeCG(CLibraryCall& c)
{
  // The answer is SetCG's own result, so false is possible even with the gauge present, unlike in
  // SetGaugeRate.
  OnGauge(c, [&](CGaugeSprite& s) { c.ReturnBool(s.SetCG(c.Text(1))); });
}
void GetGaugeCG(CLibraryCall& c)
{
  OnGauge(c, [&](CGaugeSprite& s) { c.ReturnText(s.GetCG()); });
}
// Argument 1 is the numerator and argument 2 the denominator; both are handed over unchecked, a
// zero denominator included. The two getters below read them back separately.
void SetGaugeRate(CLibraryCall& c)
{
  OnGauge(c, [&](CGaugeSprite& s) {
    s.SetRate(c.Float(1), c.Float(2));
    c.ReturnBool(true);
  });
}
void GetGaugeNumerator(CLibraryCall& c)
{
  OnGauge(c, [&](CGaugeSprite& s) { c.ReturnFloat(s.GetNumerator()); });
}
void GetGaugeDenominator(CLibraryCall& c)
{
  OnGauge(c, [&](CGaugeSprite& s) { c.ReturnFloat(s.GetDenominator()); });
}
void SetGaugeSurfaceArea(CLibraryCall& c)
{
  OnGauge(c, [&](CGaugeSprite& s) {
    s.SetSurfaceArea(c.Int(1), c.Int(2), c.Int(3), c.Int(4));
    c.ReturnBool(true);
  });
}
void GetGaugeSurfaceArea(CLibraryCall& c)
{
  OnGauge(c, [&](CGaugeSprite& s) { PutArea(c, s.GetSurfaceArea()); });
}

// Takes a single name, while SetNumeralCG takes a name together with a width for each glyph.
void SetNumeralCGName(CLibraryCall& c)
{
  ConfirmNumeral(c, [&](CNumeralSprite& s) { s.SetCGName(c.Text(1)); });
}
void GetNumeralCGName(CLibraryCall& c)
{
  OnNumeral(c, [&](CNumeralSprite& s) { c.ReturnText(s.GetCGName()); });
}
void SetNumeralCG(CLibraryCall& c)
{
  ConfirmNumeral(c, [&](CNumeralSprite& s) {
    std::vector<int32_t> widths;
    // The widths follow the name, so glyph 0 is read from argument 2, glyph 1 from argument 3, and
    // so on up to the glyph count.
    for (size_t i = 0; i < size_t{sprites::kNumeralGlyphCount}; ++i) widths.push_back(c.Int(2 + i));
    s.SetCG(c.Text(1), widths);
  });
}
void GetNumeralCGWidth(CLibraryCall& c)
{
  OnNumeral(c, [&](CNumeralSprite& s) {
    // No name precedes the widths here, so glyph 0 goes to reference 1, one position earlier than
    // in SetNumeralCG.
    for (size_t i = 0; i < size_t{sprites::kNumeralGlyphCount}; ++i) c.PutInt(1 + i, s.GetWidths()[i]);
  });
}
// Uses OnNumeral rather than ConfirmNumeral, so the caller gets no confirmation. The font comes
// from arguments 1 to 10.
void SetNumeralFont(CLibraryCall& c)
{
  OnNumeral(c, [&](CNumeralSprite& s) { s.SetFont(FontArguments(c)); });
}
void GetNumeralFont(CLibraryCall& c)
{
  // With false, a reference that designates no variable is skipped and the others are still
  // filled.
  OnNumeral(c, [&](CNumeralSprite& s) { PutFont(c, s.GetFont(), false); });
}
void SetNumeralFullWidth(CLibraryCall& c)
{
  OnNumeral(c, [&](CNumeralSprite& s) { s.SetFullWidth(c.Bool(1)); });
}
void IsNumeralFullWidth(CLibraryCall& c)
{
  OnNumeral(c, [&](CNumeralSprite& s) { c.ReturnBool(s.GetFullWidth()); });
}
// The number is only handed to the sprite. Comma, spacing, length and zero padding are set by
// their own functions and are not touched here.
void SetNumeralNumber(CLibraryCall& c)
{
  ConfirmNumeral(c, [&](CNumeralSprite& s) { s.SetNumber(c.Int(1)); });
}
void GetNumeralNumber(CLibraryCall& c)
{
  OnNumeral(c, [&](CNumeralSprite& s) { c.ReturnInt(s.GetNumber()); });
}
void SetNumeralShowComma(CLibraryCall& c)
{
  ConfirmNumeral(c, [&](CNumeralSprite& s) { s.SetComma(c.Bool(1)); });
}
void IsNumeralShowComma(CLibraryCall& c)
{
  OnNumeral(c, [&](CNumeralSprite& s) { c.ReturnBool(s.GetComma()); });
}
void SetNumeralSpace(CLibraryCall& c)
{
  ConfirmNumeral(c, [&](CNumeralSprite& s) { s.SetSpacing(c.Int(1)); });
}
void GetNumeralSpace(CLibraryCall& c)
{
  OnNumeral(c, [&](CNumeralSprite& s) { c.ReturnInt(s.GetSpacing()); });
}
// The length is stored as the sprite's digit setting; no range is checked at this level, so zero
// and negative values reach the sprite as given.
void SetNumeralLength(CLibraryCall& c)
{
  ConfirmNumeral(c, [&](CNumeralSprite& s) { s.SetDigits(c.Int(1)); });
}
void GetNumeralLength(CLibraryCall& c)
{
  OnNumeral(c, [&](CNumeralSprite& s) { c.ReturnInt(s.GetDigits()); });
}
// Arguments 1 to 4 are handed over in the same order as for SetGaugeSurfaceArea, but the answer
// comes from ConfirmNumeral.
void SetNumeralSurfaceArea(CLibraryCall& c)
{
  ConfirmNumeral(c, [&](CNumeralSprite& s) { s.SetSurfaceArea(c.Int(1), c.Int(2), c.Int(3), c.Int(4)); });
}
void GetNumeralSurfaceArea(CLibraryCall& c)
{
  OnNumeral(c, [&](CNumeralSprite& s) { PutArea(c, s.GetSurfaceArea()); });
}
// Sets no answer, like the font, full-width and zero-padding setters. The type is passed on
// without a range check.
void SetNumeralCGType(CLibraryCall& c)
{
  OnNumeral(c, [&](CNumeralSprite& s) { s.SetDisplayType(c.Int(1)); });
}
void GetNumeralCGType(CLibraryCall& c)
{
  OnNumeral(c, [&](CNumeralSprite& s) { c.ReturnInt(s.GetDisplayType()); });
}
void SetNumeralZeroPadding(CLibraryCall& c)
{
  OnNumeral(c, [&](CNumeralSprite& s) { s.SetZeroPadding(c.Bool(1)); });
}
void IsNumeralZeroPadding(CLibraryCall& c)
{
  OnNumeral(c, [&](CNumeralSprite& s) { c.ReturnBool(s.GetZeroPadding()); });
}

// The seven gauge bodies appear twice, once for each gauge kind: 567 and 574 both run SetGaugeCG,
// 573 and 580 both run GetGaugeSurfaceArea. A change to one of these bodies therefore affects both
// gauges. The numeral's rows start at 581.
constexpr BodyRow kGaugeNumeralBodies[] = {
    {567, &SetGaugeCG},
    {568, &GetGaugeCG},
    {569, &SetGaugeRate},
    {570, &GetGaugeNumerator},
    {571, &GetGaugeDenominator},
    {572, &SetGaugeSurfaceArea},
    {573, &GetGaugeSurfaceArea},
    {574, &SetGaugeCG},
    {575, &GetGaugeCG},
    {576, &SetGaugeRate},
    {577, &GetGaugeNumerator},
    {578, &GetGaugeDenominator},
    {579, &SetGaugeSurfaceArea},
    {580, &GetGaugeSurfaceArea},
    {581, &SetNumeralCGName},
    {582, &GetNumeralCGName},
    {583, &SetNumeralCG},
    {584, &GetNumeralCGWidth},
    {585, &SetNumeralFont},
    {586, &GetNumeralFont},
    {587, &SetNumeralFullWidth},
    {588, &IsNumeralFullWidth},
    {589, &SetNumeralNumber},
    {590, &GetNumeralNumber},
    {591, &SetNumeralShowComma},
    {592, &IsNumeralShowComma},
    {593, &SetNumeralSpace},
    {594, &GetNumeralSpace},
    {595, &SetNumeralLength},
    {596, &GetNumeralLength},
    {597, &SetNumeralSurfaceArea},
    {598, &GetNumeralSurfaceArea},
    {599, &SetNumeralCGType},
    {600, &GetNumeralCGType},
    {601, &SetNumeralZeroPadding},
    {602, &IsNumeralZeroPadding},
};

}  // namespace

// Exposes the table as a view of static data; nothing is copied.
std::span<const BodyRow> GaugeNumeralBodies() { return kGaugeNumeralBodies; }

}  // namespace parts::library
