// Functions 532-566: the text sprite of a state slot: its text, surface area, highlights,
// layout settings, reveal, and the fonts of the text and of its ruby. The executor has made
// the slot hold a text sprite; each body calls it directly.
#include "parts/library/font_block.h"
#include "parts/library/library_bodies.h"
#include "parts/library/sprite_arguments.h"
#include "parts/sprites/parts_view.h"

namespace parts::library {

namespace {

using sprites::CCharSpriteProperty;
using sprites::CGUIPartsView;
using sprites::CTextSprite;

// Null when the part has no view or its view is of another class, so callers must test the result.
CGUIPartsView* PartsView(const CLibraryCall& c) { return dynamic_cast<CGUIPartsView*>(c.View()); }

// Finds the target in two steps, first the plain parts view and then the text sprite in the call's
// state slot. Either may be missing, and both cases come back as null.
CTextSprite* Sprite(const CLibraryCall& c)
{
  CGUIPartsView* view = PartsView(c);
  return view ? view->GetTextSprite(c.State()) : nullptr;
}

// Runs `work` on the slot's text sprite when there is one.
template <class Work>
void WithSprite(CLibraryCall& c, Work work)
{
  // Without a sprite the work is skipped and nothing is answered, so a getter leaves the call's
  // answer as it was.
  if (CTextSprite* s = Sprite(c)) work(*s);
}

// Setters that answer true whenever the part (and so its text sprite) is there.
template <class Work>
void Confirm(CLibraryCall& c, Work work)
{
  // The true answer means only that a sprite was there. It is given after the work whatever the
  // setter made of its arguments, so it does not confirm that a value was accepted.
  if (CTextSprite* s = Sprite(c)) {
    work(*s);
    c.ReturnBool(true);
  }
}

void SetText(CLibraryCall& c)
{
  Confirm(c, [&](CTextSprite& s) { s.SetText(c.Text(1)); });
}
void GetText(CLibraryCall& c)
{
  WithSprite(c, [&](CTextSprite& s) { c.ReturnText(s.GetText()); });
}
// Passes just the new piece of text; joining it to what the sprite already holds is left to
// BuildText.
void AddText(CLibraryCall& c)
{
  Confirm(c, [&](CTextSprite& s) { s.BuildText(c.Text(1)); });
}
// Answers true even when there was no line to remove, because the outcome of the removal is not
// looked at.
void DeleteFirstLine(CLibraryCall& c)
{
  Confirm(c, [](CTextSprite& s) { s.RemoveFirstLine(); });
}
void SetSurfaceArea(CLibraryCall& c)
{
  Confirm(c, [&](CTextSprite& s) { s.SetSurfaceArea(c.Int(1), c.Int(2), c.Int(3), c.Int(4)); });
}
// The area goes out through int references 1 to 4, not through the return value. Without a sprite
// those references are not written.
void GetSurfaceArea(CLibraryCall& c)
{
  WithSprite(c, [&](CTextSprite& s) { PutArea(c, s.GetSurfaceArea()); });
}
// Replaces the highlights, where AddHighlight with the same five arguments keeps the earlier ones.
void SetHighlight(CLibraryCall& c)
{
  WithSprite(c, [&](CTextSprite& s) {
    // Clearing must come first; the other way round, the new highlight would be wiped too.
    s.ClearHighlight();
    s.AddHighlight(c.Int(1), c.Int(2), c.Int(3), c.Int(4), c.Int(5));
  });
}
void AddHighlight(CLibraryCall& c)
{
  WithSprite(c, [&](CTextSprite& s) { s.AddHighlight(c.Int(1), c.Int(2), c.Int(3), c.Int(4), c.Int(5)); });
}
void ClearHighlight(CLibraryCall& c)
{
  WithSprite(c, [](CTextSprite& s) { s.ClearHighlight(); });
}
void SetShowLineBreak(CLibraryCall& c)
{
  WithSprite(c, [&](CTextSprite& s) { s.SetShowLineBreaks(c.Bool(1)); });
}
void IsShowLineBreak(CLibraryCall& c)
{
  WithSprite(c, [&](CTextSprite& s) { c.ReturnBool(s.GetShowLineBreaks()); });
}
void SetCharDisplayTime(CLibraryCall& c)
{
  WithSprite(c, [&](CTextSprite& s) { s.SetMsPerChar(c.Int(1)); });
}
void GetCharDisplayTime(CLibraryCall& c)
{
  WithSprite(c, [&](CTextSprite& s) { c.ReturnInt(s.GetMsPerChar()); });
}
void SetPosition(CLibraryCall& c)
{
  WithSprite(c, [&](CTextSprite& s) { s.SetTextPosition(c.Int(1)); });
}
void GetPosition(CLibraryCall& c)
{
  WithSprite(c, [&](CTextSprite& s) { c.ReturnInt(s.GetTextPosition()); });
}
void SetTagProcess(CLibraryCall& c)
{
  WithSprite(c, [&](CTextSprite& s) { s.SetTagProcessing(c.Bool(1)); });
}
void IsTagProcess(CLibraryCall& c)
{
  WithSprite(c, [&](CTextSprite& s) { c.ReturnBool(s.GetTagProcessing()); });
}
// Works through the view, which is given the state slot, so this skips the sprite lookup that the
// other setters make. It sets no answer.
void SetDisplayComplete(CLibraryCall& c)
{
  if (CGUIPartsView* view = PartsView(c)) view->CompleteTextDisplay(c.State());
}
// Asks the view like SetDisplayComplete. With no plain parts view, no answer is set, which is not
// the same as answering false here.
void IsDisplayComplete(CLibraryCall& c)
{
  if (CGUIPartsView* view = PartsView(c)) c.ReturnBool(view->IsTextDisplayComplete(c.State()));
}
// Sets the whole font block in one call, where functions 553 to 558 each change one property. Like
// them it answers true when the sprite is there.
void SetFont(CLibraryCall& c)
{
  Confirm(c, [&](CTextSprite& s) { s.SetCharProperty(FontArguments(c)); });
}
// Passes false to PutFont, while the ruby getter passes true; keep the two apart when sharing
// code.
void GetFont(CLibraryCall& c)
{
  WithSprite(c, [&](CTextSprite& s) { PutFont(c, s.GetCharProperty(), false); });
}
void SetFontType(CLibraryCall& c)
{
  Confirm(c, [&](CTextSprite& s) { s.SetFontType(c.Int(1)); });
}
void SetFontSize(CLibraryCall& c)
{
  Confirm(c, [&](CTextSprite& s) { s.SetFontSize(c.Int(1)); });
}
// The three channels are handed on as given, without the clamp to 0..255 that function 661 applies
// to its colour.
void SetFontColor(CLibraryCall& c)
{
  Confirm(c, [&](CTextSprite& s) { s.SetFontColor(c.Int(1), c.Int(2), c.Int(3)); });
}
void SetFontWeight(CLibraryCall& c)
{
  Confirm(c, [&](CTextSprite& s) { s.SetFontWeight(c.Float(1)); });
}
void SetFontEdgeColor(CLibraryCall& c)
{
  Confirm(c, [&](CTextSprite& s) { s.SetFontEdgeColor(c.Int(1), c.Int(2), c.Int(3)); });
}
void SetFontEdge(CLibraryCall& c)
{
  Confirm(c, [&](CTextSprite& s) { s.SetFontEdge(c.Float(1)); });
}
void SetCharSpace(CLibraryCall& c)
{
  Confirm(c, [&](CTextSprite& s) { s.SetCharSpacing(c.Int(1)); });
}
void SetLineSpace(CLibraryCall& c)
{
  Confirm(c, [&](CTextSprite& s) { s.SetLineSpacing(c.Int(1)); });
}
// Character and line spacing are read from the sprite's decoration, not from the character
// property that GetFont returns.
void GetCharSpace(CLibraryCall& c)
{
  WithSprite(c, [&](CTextSprite& s) { c.ReturnInt(s.GetDecoration().charSpacing); });
}
void GetLineSpace(CLibraryCall& c)
{
  WithSprite(c, [&](CTextSprite& s) { c.ReturnInt(s.GetDecoration().lineSpacing); });
}
// Runs through WithSprite, so unlike SetFont it gives no true answer. The same holds for
// SetRubyCharSpace.
void SetRubyFont(CLibraryCall& c)
{
  WithSprite(c, [&](CTextSprite& s) { s.SetRubyCharProperty(FontArguments(c)); });
}
void GetRubyFont(CLibraryCall& c)
{
  WithSprite(c, [&](CTextSprite& s) { PutFont(c, s.GetRubyCharProperty(), true); });
}
void SetRubyCharSpace(CLibraryCall& c)
{
  WithSprite(c, [&](CTextSprite& s) { s.SetRubyCharSpacing(c.Int(1)); });
}
// Reads the ruby's own decoration; function 561 reads the one of the main text.
void GetRubyCharSpace(CLibraryCall& c)
{
  WithSprite(c, [&](CTextSprite& s) { c.ReturnInt(s.GetRubyDecoration().charSpacing); });
}

// Functions 532, 534 to 536, 551 and 553 to 560 run through Confirm and answer true when the
// sprite is there; the other setters answer nothing. Changing which helper a body uses therefore
// changes what scripts get back.
constexpr BodyRow kTextBodies[] = {
    {532, &SetText},
    {533, &GetText},
    {534, &AddText},
    {535, &DeleteFirstLine},
    {536, &SetSurfaceArea},
    {537, &GetSurfaceArea},
    {538, &SetHighlight},
    {539, &AddHighlight},
    {540, &ClearHighlight},
    {541, &SetShowLineBreak},
    {542, &IsShowLineBreak},
    {543, &SetCharDisplayTime},
    {544, &GetCharDisplayTime},
    {545, &SetPosition},
    {546, &GetPosition},
    {547, &SetTagProcess},
    {548, &IsTagProcess},
    {549, &SetDisplayComplete},
    {550, &IsDisplayComplete},
    {551, &SetFont},
    {552, &GetFont},
    {553, &SetFontType},
    {554, &SetFontSize},
    {555, &SetFontColor},
    {556, &SetFontWeight},
    {557, &SetFontEdgeColor},
    {558, &SetFontEdge},
    {559, &SetCharSpace},
    {560, &SetLineSpace},
    {561, &GetCharSpace},
    {562, &GetLineSpace},
    {563, &SetRubyFont},
    {564, &GetRubyFont},
    {565, &SetRubyCharSpace},
    {566, &GetRubyCharSpace},
};

}  // namespace

// The table is constant data, so the dispatcher can copy its rows during start-up without waiting
// for this source file to be initialised.
std::span<const BodyRow> TextBodies() { return kTextBodies; }

}  // namespace parts::library
