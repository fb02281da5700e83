// Functions 0-22 and 177: deleting parts and asking for them, automatic numbers, the
// controller stack, the per-frame update, input nesting, the thumbnail, the stack's text
// and the flat sounds.
#include "parts/library/array_values.h"
#include "parts/library/library_bodies.h"

namespace parts::library {

namespace {

// Numbers of zero or below and parts the controller stack has locked are ignored silently; the
// caller gets no answer either way.
void Delete(CLibraryCall& c)
{
  const int32_t number = c.Int(0);
  if (number <= 0 || c.Stack().IsSystemLocked(number)) return;
  c.Table().DeleteComponent(number);
}

// The caller's array is replaced only when the engine reports success; otherwise it keeps its old
// contents.
void DeleteAllUserParts(CLibraryCall& c)
{
  std::vector<int32_t> values;
  if (c.Engine().DeleteNumberedParts(values)) ReplaceArrayValues(c.Array(0), values);
}

void GetFreeNumber(CLibraryCall& c) { c.ReturnInt(c.Table().AllocateAutoNumber()); }

// No lookup happens here: the answer is true whenever this body runs, whatever number was passed.
void IsExist(CLibraryCall& c) { c.ReturnBool(true); }

void PushController(CLibraryCall& c)
{
  // Every stacked controller keeps a root part: with the numbers used up nothing is pushed.
  int32_t input = -1, root = -1;
  // The input part and the root take their numbers as a pair, before the stack is touched, so a
  // failure answers -1 and leaves the stack as it was.
  if (!c.Table().AllocateAutoNumberPair(input, root)) {
    c.ReturnInt(-1);
    return;
  }
  // Argument 0 is handed on as the place for the new controller. The caller gets only the root's
  // number back; the input part's number stays internal.
  c.Stack().PushControllerAt(input, root, c.Int(0));
  c.ReturnInt(root);
}

// Unlike DeleteAllUserParts, this replaces the array unconditionally, so an empty result also
// overwrites what the caller had in it.
void PopController(CLibraryCall& c)
{
  std::vector<int32_t> values;
  c.Engine().PopControllerToArray(values, c.Int(1));
  ReplaceArrayValues(c.Array(0), values);
}

void SetActiveController(CLibraryCall& c) { c.Stack().ActivateController(c.Int(0)); }

void GetActiveController(CLibraryCall& c) { c.ReturnInt(c.Stack().GetActiveRootNumber()); }

void MoveController(CLibraryCall& c) { c.Stack().MoveController(c.Int(0), c.Int(1)); }

void GetControllerIndex(CLibraryCall& c) { c.ReturnInt(c.Engine().FindControllerIndex(c.Int(0))); }

// Turns an index into a root part number, the kind of number PushController answers;
// GetControllerIndex goes the other way.
void GetControllerID(CLibraryCall& c) { c.ReturnInt(c.Engine().GetControllerRootNumber(c.Int(0))); }

void GetControllerLength(CLibraryCall& c) { c.ReturnInt(static_cast<int32_t>(c.Stack().GetStackedCount())); }

void GetBaseController(CLibraryCall& c) { c.ReturnInt(c.Stack().GetBaseRootNumber()); }

void Update(CLibraryCall& c) { c.Engine().UpdatePartsEngine(c.Int(0), c.Bool(1), c.Bool(2), c.Float(3), c.Float(4)); }

// Goes straight to the stack's refresh and bypasses UpdatePartsEngine, which Update calls.
void UpdateMessageWindowLink(CLibraryCall& c) { c.Stack().RefreshAll(c.Bool(0), c.Float(1), c.Float(2)); }

void BeginInput(CLibraryCall& c) { c.Stack().EnableInput(); }

void EndInput(CLibraryCall& c) { c.Stack().DisableInput(); }

void GetFocusedPart(CLibraryCall& c) { c.ReturnInt(c.Stack().GetFocusedPartNumber()); }

void SaveThumbnail(CLibraryCall& c) { c.ReturnBool(c.Engine().SaveScreenThumbnail(c.Text(0), c.Int(1))); }

// The text is stored as the stack's click sound name, and GetControllerText reads that same value
// back.
void SetControllerText(CLibraryCall& c) { c.Stack().SetClickSoundName(c.Text(0)); }

void GetControllerText(CLibraryCall& c) { c.ReturnText(c.Stack().GetClickSoundName()); }

void GetClickedPart(CLibraryCall& c) { c.ReturnInt(c.Engine().GetClickedPartNumber()); }

void StopFlatSounds(CLibraryCall& c) { c.Engine().StopFlatSounds(); }

void ReleaseCapture(CLibraryCall& c) { c.Stack().ReleaseCapture(); }

// Each row ties a function number to its body, so a number must stay with its function. 177 stands
// apart from the run 0 to 22.
constexpr BodyRow kEngineBodies[] = {
    {0, &Delete},
    {1, &DeleteAllUserParts},
    {2, &GetFreeNumber},
    {3, &IsExist},
    {4, &PushController},
    {5, &PopController},
    {6, &SetActiveController},
    {7, &GetActiveController},
    {8, &MoveController},
    {9, &GetControllerIndex},
    {10, &GetControllerID},
    {11, &GetControllerLength},
    {12, &GetBaseController},
    {13, &Update},
    {14, &UpdateMessageWindowLink},
    {15, &BeginInput},
    {16, &EndInput},
    {17, &GetFocusedPart},
    {18, &SaveThumbnail},
    {19, &SetControllerText},
    {20, &GetControllerText},
    {21, &GetClickedPart},
    {22, &StopFlatSounds},
    {177, &ReleaseCapture},
};

}  // namespace

// The span views a constant array with static lifetime, so callers may keep it.
std::span<const BodyRow> EngineBodies() { return kEngineBodies; }

}  // namespace parts::library
