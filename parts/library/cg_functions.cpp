// Functions 520-531 and 608-611: the sprites of a plain part that show CGs in a state: the
// CG sprite (kind 15), the loop CG sprite (kind 16) and the CG hit area (kind 23). The
// executor has made the slot hold the function's kind.
#include "parts/library/library_bodies.h"
#include "parts/library/sprite_arguments.h"
#include "parts/library/sprite_slot.h"
#include "parts/sprites/loop_cg_sprite.h"

namespace parts::library {

namespace {

using sprites::CCGDetectionSprite;
using sprites::CCGSprite;
using sprites::CGUIPartsView;
using sprites::CLoopCGSprite;

// Null without a view or when the view is of another class. The bodies below then return without
// setting an answer.
CGUIPartsView* PlainView(const CLibraryCall& c) { return dynamic_cast<CGUIPartsView*>(c.View()); }

// Runs `work` on the slot's sprite of the kind when there is one.
template <class Kind, class Work>
void OnKind(CLibraryCall& c, Work work)
{
  // A slot without a sprite of this class skips the work, so the body gives no answer.
  if (Kind* s = SlotSprite<Kind>(c)) work(*s);
}

void SetPartsCG(CLibraryCall& c)
{
  // The view is told which state to change and makes the change itself, while the loop CG bodies
  // below work on the sprite in the slot directly.
  if (CGUIPartsView* view = PlainView(c)) c.ReturnBool(view->SetCG(c.Text(1), c.Int(2), c.State()));
}
void GetPartsCGName(CLibraryCall& c)
{
  if (CGUIPartsView* view = PlainView(c)) c.ReturnText(view->GetCGName(c.State()));
}
void GetPartsCGDeform(CLibraryCall& c)
{
  OnKind<CCGSprite>(c, [&](CCGSprite& s) { c.ReturnInt(s.GetDeform()); });
}
void SetPartsCGSurfaceArea(CLibraryCall& c)
{
  // Set through the view, but read back by 524 from the slot's CCGSprite.
  if (CGUIPartsView* view = PlainView(c))
    c.ReturnBool(view->SetCGSurfaceArea(c.Int(1), c.Int(2), c.Int(3), c.Int(4), c.State()));
}
void GetPartsCGSurfaceArea(CLibraryCall& c)
{
  OnKind<CCGSprite>(c, [&](CCGSprite& s) { PutArea(c, s.GetSurfaceArea()); });
}

void SetLoopCG(CLibraryCall& c)
{
  OnKind<CLoopCGSprite>(c,
                        [&](CLoopCGSprite& s) { c.ReturnBool(s.SetLoopCG(c.Text(1), c.Int(2), c.Int(3), c.Int(4))); });
}
void SetLoopCGSurfaceArea(CLibraryCall& c)
{
  OnKind<CLoopCGSprite>(c, [&](CLoopCGSprite& s) {
    // True tells that the slot held a loop CG sprite. It does not report whether the area was
    // taken over.
    s.SetSurfaceArea(c.Int(1), c.Int(2), c.Int(3), c.Int(4));
    c.ReturnBool(true);
  });
}
void GetLoopCGSurfaceArea(CLibraryCall& c)
{
  OnKind<CLoopCGSprite>(c, [&](CLoopCGSprite& s) { PutArea(c, s.GetSurfaceArea()); });
}
void GetLoopCGName(CLibraryCall& c)
{
  OnKind<CLoopCGSprite>(c, [&](CLoopCGSprite& s) { c.ReturnText(s.GetCGName()); });
}
void GetLoopCGStartNo(CLibraryCall& c)
{
  OnKind<CLoopCGSprite>(c, [&](CLoopCGSprite& s) { c.ReturnInt(s.GetStartNumber()); });
}
void GetLoopCGNumof(CLibraryCall& c)
{
  OnKind<CLoopCGSprite>(c, [&](CLoopCGSprite& s) { c.ReturnInt(s.GetCount()); });
}
void GetLoopCGTimeParCG(CLibraryCall& c)
{
  OnKind<CLoopCGSprite>(c, [&](CLoopCGSprite& s) { c.ReturnInt(s.GetMsPerFrame()); });
}

void SetPartsCGDetection(CLibraryCall& c)
{
  // The same split as for the CG: both name functions and the area setter go through the view with
  // the state, and only the area getter looks at the sprite.
  if (CGUIPartsView* view = PlainView(c)) c.ReturnBool(view->SetCGDetectionCG(c.Text(1), c.State()));
}
void GetPartsCGDetectionCGName(CLibraryCall& c)
{
  if (CGUIPartsView* view = PlainView(c)) c.ReturnText(view->GetCGDetectionCGName(c.State()));
}
void SetPartsCGDetectionSurfaceArea(CLibraryCall& c)
{
  if (CGUIPartsView* view = PlainView(c))
    c.ReturnBool(view->SetCGDetectionSurfaceArea(c.Int(1), c.Int(2), c.Int(3), c.Int(4), c.State()));
}
void GetPartsCGDetectionSurfaceArea(CLibraryCall& c)
{
  OnKind<CCGDetectionSprite>(c, [&](CCGDetectionSprite& s) { PutArea(c, s.GetSurfaceArea()); });
}

// The debug queries run 521, 522, 531 and 609 by these numbers, with part and state as their two
// ints, so a changed number or argument order here has to be followed there.
constexpr BodyRow kCGBodies[] = {
    {520, &SetPartsCG},
    {521, &GetPartsCGName},
    {522, &GetPartsCGDeform},
    {523, &SetPartsCGSurfaceArea},
    {524, &GetPartsCGSurfaceArea},
    {525, &SetLoopCG},
    {526, &SetLoopCGSurfaceArea},
    {527, &GetLoopCGSurfaceArea},
    {528, &GetLoopCGName},
    {529, &GetLoopCGStartNo},
    {530, &GetLoopCGNumof},
    {531, &GetLoopCGTimeParCG},
    {608, &SetPartsCGDetection},
    {609, &GetPartsCGDetectionCGName},
    {610, &SetPartsCGDetectionSurfaceArea},
    {611, &GetPartsCGDetectionSurfaceArea},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const BodyRow> CGBodies() { return kCGBodies; }

}  // namespace parts::library
