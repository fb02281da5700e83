// Functions 71-108: the properties that place a part and select what it shows: focus, the
// save flag, its type, position, Z, where it was drawn on the screen, its state, origin mode,
// size, show, the message-window links and alpha. Screen positions come from the draw state
// of the last update.
#include "parts/core/geometry/screen_projection.h"
#include "parts/core/tree/component_types.h"
#include "parts/library/library_bodies.h"

namespace parts::library {

namespace {

using core::SModelData;
using core::SPoint2;

// Writes through the model's Set rather than into the data directly. T is deduced from both the
// field and the value, so their types must match exactly or the call does not compile.
template <class T>
void SetField(CLibraryCall& c, T SModelData::*field, const T& value)
{
  c.Model().Set(field, value);
}

// Moves the focus to this part within its controller. A part whose root has no controller is left
// alone, and so is the current focus.
void SetFocus(CLibraryCall& c)
{
  core::CGUIComponent* root = c.Part().GetControllerRoot();
  core::CGUIController* controller = root ? root->GetController() : nullptr;
  if (!controller) return;
  // Both trees, the root's and the input part's, are cleared before the new focus is set; clearing
  // afterwards would wipe it out again. A part without a view still causes the clearing, so then
  // nothing in those trees keeps the focus.
  root->ClearFocusTree();
  controller->GetInputPart().ClearFocusTree();
  if (core::CGUIView* view = c.View()) view->SetFocus(true);
}

void IsFocus(CLibraryCall& c) { c.ReturnBool(c.View() && c.View()->HasFocus()); }
void SetSaveFlag(CLibraryCall& c) { c.Model().SetSaveFlag(c.Bool(1)); }
void GetSaveFlag(CLibraryCall& c) { c.ReturnBool(c.Model().Data().saveFlag); }

// A negative type would leave the part without a view: the part stays as it is.
void SetType(CLibraryCall& c)
{
  // Argument 1 is the new type, and the state it applies to comes from the call.
  if (c.Int(1) >= 0) c.Part().SetType(c.Int(1), c.State());
}

// -1 stands for a part without a view. SetType refuses negative values, so it cannot be mistaken
// for a type set there.
void GetComponentType(CLibraryCall& c) { c.ReturnInt(c.View() ? c.View()->GetType(c.State()) : -1); }
void IsSizeType(CLibraryCall& c) { c.ReturnBool(c.Part().IsSizedComponentType()); }
void SetPosOffset(CLibraryCall& c) { c.Part().SetExtraOffset(c.Float(1), c.Float(2)); }
void SetPos(CLibraryCall& c) { c.Part().SetComponentPos(c.Float(1), c.Float(2)); }
// Z is a plain field write, while SetPos and SetPosOffset go through the part itself.
void SetPosZ(CLibraryCall& c) { SetField(c, &SModelData::z, c.Int(1)); }
// This is the position stored in the model, not the place on the screen; GetScreenPosX gives that.
void GetPosX(CLibraryCall& c) { c.ReturnFloat(c.Model().Data().x); }
void GetPosY(CLibraryCall& c) { c.ReturnFloat(c.Model().Data().y); }
void GetPosZ(CLibraryCall& c) { c.ReturnInt(c.Model().Data().z); }

// The point (0, 0) of the part's space as the last update drew it.
SPoint2 ScreenPos(const CLibraryCall& c)
{
  // The transform is the one kept from the last update, so a SetPos made since then does not show
  // in the result until the next update.
  const core::STransformStack& stack = c.Part().GetDrawState().GetTransform();
  return core::LocalToScreen(0.0f, 0.0f, stack.GetCenterX(), stack.GetCenterY(), stack.GetComposed(),
                             stack.GetProjection());
}

// A point into the two float references after the part number.
void PutPoint(const CLibraryCall& c, const SPoint2& p)
{
  c.PutFloat(1, p.x);
  c.PutFloat(2, p.y);
}

void GetScreenPos(CLibraryCall& c) { PutPoint(c, ScreenPos(c)); }

void GetScreenPosX(CLibraryCall& c) { c.ReturnFloat(ScreenPos(c).x); }
void GetScreenPosY(CLibraryCall& c) { c.ReturnFloat(ScreenPos(c).y); }
void GetAbsoluteZ(CLibraryCall& c) { c.ReturnInt(c.Part().GetAbsoluteZ()); }
void GetMaxZ(CLibraryCall& c) { c.ReturnInt(c.Part().GetMaxSubtreeZ()); }

// Each corner fills two neighbouring references, x then y: corner 0 goes to 1 and 2, corner 3 to 7
// and 8.
void GetScreenCorners(CLibraryCall& c)
{
  SPoint2 corners[4];
  c.Part().GetScreenCorners(c.State(), corners);
  for (size_t i = 0; i < 4; ++i) {
    c.PutFloat(1 + 2 * i, corners[i].x);
    c.PutFloat(2 + 2 * i, corners[i].y);
  }
}

// Corner 0 of the given state's area. This can differ from ScreenPos, which projects the point (0,
// 0) of the part's space and does not depend on a state.
SPoint2 ScreenOrigin(const CLibraryCall& c)
{
  SPoint2 corners[4];
  c.Part().GetScreenCorners(c.State(), corners);
  return corners[0];
}

void GetScreenOrigin(CLibraryCall& c) { PutPoint(c, ScreenOrigin(c)); }

void GetScreenOriginX(CLibraryCall& c) { c.ReturnFloat(ScreenOrigin(c).x); }
void GetScreenOriginY(CLibraryCall& c) { c.ReturnFloat(ScreenOrigin(c).y); }

// The state lock holds back only plain views; a view of another type changes state even when the
// flag is set. Without a view nothing happens.
void SetState(CLibraryCall& c)
{
  core::CGUIView* view = c.View();
  if (!view || (view->GetViewType() == core::kPlainViewType && c.Model().Data().stateLock)) return;
  view->SetState(c.State());
}

// A part without a view sets no answer here, whereas GetComponentType answers -1.
void GetState(CLibraryCall& c)
{
  if (c.View()) c.ReturnInt(c.View()->GetState());
}

void SetStateLock(CLibraryCall& c) { c.Model().SetStateLock(c.Bool(1)); }
void IsStateLock(CLibraryCall& c) { c.ReturnBool(c.Model().Data().stateLock); }
void SetOriginPosMode(CLibraryCall& c) { SetField(c, &SModelData::originMode, c.Int(1)); }
void GetOriginPosMode(CLibraryCall& c) { c.ReturnInt(c.Model().Data().originMode); }

// The size belongs to the state given in the call, which need not be the one showing. A part
// without a view counts as 0 by 0.
int32_t Width(const CLibraryCall& c) { return c.View() ? c.View()->GetWidth(c.State()) : 0; }
int32_t Height(const CLibraryCall& c) { return c.View() ? c.View()->GetHeight(c.State()) : 0; }

void GetPartsSize(CLibraryCall& c)
{
  c.PutInt(1, Width(c));
  c.PutInt(2, Height(c));
}

void GetPartsWidth(CLibraryCall& c) { c.ReturnInt(Width(c)); }
void GetPartsHeight(CLibraryCall& c) { c.ReturnInt(Height(c)); }
// Changes only this part's own flag; IsShow reads the same flag and does not look at the parents.
void SetShow(CLibraryCall& c) { SetField(c, &SModelData::show, c.Bool(1)); }
void IsShow(CLibraryCall& c) { c.ReturnBool(c.Model().Data().show); }
void SetShowLink(CLibraryCall& c) { SetField(c, &SModelData::messageWindowShowLink, c.Bool(1)); }
void IsShowLink(CLibraryCall& c) { c.ReturnBool(c.Model().Data().messageWindowShowLink); }
void SetEffectLink(CLibraryCall& c) { SetField(c, &SModelData::messageWindowEffectLink, c.Bool(1)); }
void IsEffectLink(CLibraryCall& c) { c.ReturnBool(c.Model().Data().messageWindowEffectLink); }
// Alpha has its own setter on the model instead of going through SetField.
void SetAlpha(CLibraryCall& c) { c.Model().SetAlpha(c.Int(1)); }

// Function numbers 71 to 108 without gaps, four to a row.
constexpr BodyRow kGeometryBodies[] = {
    {71, &SetFocus},         {72, &IsFocus},          {73, &SetSaveFlag},      {74, &GetSaveFlag},
    {75, &SetType},          {76, &GetComponentType}, {77, &IsSizeType},       {78, &SetPosOffset},
    {79, &SetPos},           {80, &SetPosZ},          {81, &GetPosX},          {82, &GetPosY},
    {83, &GetPosZ},          {84, &GetScreenPos},     {85, &GetScreenPosX},    {86, &GetScreenPosY},
    {87, &GetAbsoluteZ},     {88, &GetMaxZ},          {89, &GetScreenCorners}, {90, &GetScreenOrigin},
    {91, &GetScreenOriginX}, {92, &GetScreenOriginY}, {93, &SetState},         {94, &GetState},
    {95, &SetStateLock},     {96, &IsStateLock},      {97, &SetOriginPosMode}, {98, &GetOriginPosMode},
    {99, &GetPartsSize},     {100, &GetPartsWidth},   {101, &GetPartsHeight},  {102, &SetShow},
    {103, &IsShow},          {104, &SetShowLink},     {105, &IsShowLink},      {106, &SetEffectLink},
    {107, &IsEffectLink},    {108, &SetAlpha},
};

}  // namespace

// Hands out a view of the constant table, which lives as long as the program.
std::span<const BodyRow> GeometryBodies() { return kGeometryBodies; }

}  // namespace parts::library
