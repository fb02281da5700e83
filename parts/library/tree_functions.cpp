// Functions 157-166 and 193-195: the part tree (parent numbers and ordered child lists,
// changed through the tree unit's attach, which refuses controller parts and cycles) and
// the engine's parts motions.
#include "parts/library/library_bodies.h"

namespace parts::library {

namespace {

// Attaches the child to the parent and, when that works, appends it to the parent's list.
void Attach(core::CGUIComponent& parent, int32_t child)
{
  if (parent.GetTreeUnit().AttachChild(child)) parent.GetModel().AddChild(child);
}

void SetParent(CLibraryCall& c)
{
  const int32_t number = c.Part().GetNumber();
  if (c.Int(1) > 0) {
    if (core::CGUIComponent* parent = c.Table().GetOrCreateComponent(c.Int(1))) Attach(*parent, number);
    return;
  }
  if (c.Stack().IsSystemLocked(number)) return;
  c.Part().GetTreeUnit().MoveToControllerRoot();
}

void GetParent(CLibraryCall& c) { c.ReturnInt(c.Model().Data().parent); }
void IsChild(CLibraryCall& c) { c.ReturnBool(c.Model().IsChild(c.Int(1))); }
void RemoveAllChild(CLibraryCall& c) { c.Part().GetTreeUnit().RemoveAllChildren(); }
void AddChild(CLibraryCall& c) { Attach(c.Part(), c.Int(1)); }
// Negative positions insert at the front, positions from the length on append.
void InsertChild(CLibraryCall& c)
{
  if (c.Part().GetTreeUnit().AttachChild(c.Int(2))) c.Model().InsertChild(c.Int(1), c.Int(2));
}
void RemoveChild(CLibraryCall& c) { c.Part().GetTreeUnit().RemoveChild(c.Int(1)); }
void NumofChild(CLibraryCall& c) { c.ReturnInt(c.Model().GetChildCount()); }
void GetChildIndex(CLibraryCall& c) { c.ReturnInt(c.Model().IndexOfChild(c.Int(1))); }
void GetChild(CLibraryCall& c) { c.ReturnInt(c.Model().GetChild(c.Int(1))); }

void SetPartsMotion(CLibraryCall& c) { c.Engine().ApplyPartsMotion(c.Int(0), c.Text(1), c.Int(2), c.Int(3)); }
void GetPartsMotionBeginFrame(CLibraryCall& c) { c.ReturnInt(c.Engine().GetPartsMotionFirstFrame(c.Text(0))); }
void GetPartsMotionEndFrame(CLibraryCall& c) { c.ReturnInt(c.Engine().GetPartsMotionEndFrame(c.Text(0))); }

constexpr BodyRow kTreeBodies[] = {
    {157, &SetParent},
    {158, &GetParent},
    {159, &IsChild},
    {160, &RemoveAllChild},
    {161, &AddChild},
    {162, &InsertChild},
    {163, &RemoveChild},
    {164, &NumofChild},
    {165, &GetChildIndex},
    {166, &GetChild},
    {193, &SetPartsMotion},
    {194, &GetPartsMotionBeginFrame},
    {195, &GetPartsMotionEndFrame},
};

}  // namespace

std::span<const BodyRow> TreeBodies() { return kTreeBodies; }

}  // namespace parts::library
