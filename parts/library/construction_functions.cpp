// Functions 603-607 and 644-650: the rectangle hit area (kind 21) and the construction
// sprite (kind 22). 649 and 650 move one whole step between a part and the program's
// three step arrays (ints, floats, texts); their part and state travel inside the int
// array, so they find the part themselves.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/math/float_to_int.h"
#include "parts/construction/construction_sprite.h"
#include "parts/construction/step_arrays.h"
#include "parts/library/library_bodies.h"
#include "parts/library/sprite_arguments.h"
#include "parts/library/sprite_slot.h"
#include "parts/sprites/rectangle_detection_sprite.h"
#include "vm/views/script_views.h"

namespace parts::library {

namespace {

using construction::CConstructionProcess;
using construction::CConstructionSprite;
using sprites::CRectangleDetectionSprite;

CRectangleDetectionSprite* Detection(const CLibraryCall& c) { return SlotSprite<CRectangleDetectionSprite>(c); }
CConstructionSprite* Construction(const CLibraryCall& c) { return SlotSprite<CConstructionSprite>(c); }

void SetDetectionSize(CLibraryCall& c)
{
  if (CRectangleDetectionSprite* s = Detection(c)) {
    s->SetRectangle(c.Int(1), c.Int(2));
    c.ReturnBool(true);
  }
}

void SetDetectionCorners(CLibraryCall& c)
{
  if (CRectangleDetectionSprite* s = Detection(c)) {
    core::SPoint2 corners[4];
    for (size_t i = 0; i < 4; ++i)
      corners[i] = {static_cast<float>(c.Int(1 + 2 * i)), static_cast<float>(c.Int(2 + 2 * i))};
    s->SetCorners(corners);
  }
}

void GetDetectionCorners(CLibraryCall& c)
{
  if (CRectangleDetectionSprite* s = Detection(c)) {
    for (size_t i = 0; i < 4; ++i) {
      c.PutInt(1 + 2 * i, math::TruncateSaturating(s->GetCorners()[i].x));
      c.PutInt(2 + 2 * i, math::TruncateSaturating(s->GetCorners()[i].y));
    }
  }
}

// Stored as given, without comparing (the hit area has nothing to rebuild).
void SetDetectionArea(CLibraryCall& c)
{
  if (CRectangleDetectionSprite* s = Detection(c)) {
    s->SetSurfaceArea({c.Int(1), c.Int(2), c.Int(3), c.Int(4)});
    c.ReturnBool(true);
  }
}

void GetDetectionArea(CLibraryCall& c)
{
  if (CRectangleDetectionSprite* s = Detection(c)) PutArea(c, s->GetSurfaceArea());
}

void ClearProcess(CLibraryCall& c)
{
  if (CConstructionSprite* s = Construction(c)) {
    s->ClearProcess();
    c.ReturnBool(true);
  }
}

void Build(CLibraryCall& c)
{
  if (CConstructionSprite* s = Construction(c)) c.ReturnBool(s->Build());
}

// A negative value leaves the area as it was; the answer is still true.
void SetConstructionArea(CLibraryCall& c)
{
  if (CConstructionSprite* s = Construction(c)) {
    s->SetSurfaceArea(c.Int(1), c.Int(2), c.Int(3), c.Int(4));
    c.ReturnBool(true);
  }
}

void GetConstructionArea(CLibraryCall& c)
{
  if (CConstructionSprite* s = Construction(c)) PutArea(c, s->GetSurfaceArea());
}

void GetProcessCount(CLibraryCall& c)
{
  if (CConstructionSprite* s = Construction(c)) c.ReturnInt(s->GetProcessCount());
}

// The program's three step arrays, read and written through the machine's array views: an
// element past an array's end shows the views' range error, and the call stops there.
struct SStepArrays {
  IVMArray* ints;
  IVMArray* floats;
  IVMArray* texts;

  bool Present() const { return ints && floats && texts; }

  // The first elements of each array; false at the first element the views do not give
  // (past the end, or an array of another element type).
  bool Read(size_t intCount, std::vector<int32_t>& a, std::vector<float>& f, std::vector<std::string>& s) const
  {
    a.resize(intCount);
    for (size_t i = 0; i < a.size(); ++i) {
      const int* cell = ints->GetIntAddress(static_cast<int>(i));
      if (!cell) return false;
      a[i] = *cell;
    }
    f.resize(construction::kStepFloatCount);
    for (size_t i = 0; i < f.size(); ++i) {
      const float* cell = floats->GetFloatAddress(static_cast<int>(i));
      if (!cell) return false;
      f[i] = *cell;
    }
    s.resize(construction::kStepStringCount);
    for (size_t i = 0; i < s.size(); ++i) {
      IString* text = texts->GetString(static_cast<int>(i));
      if (!text) return false;
      s[i] = text->Get();
    }
    return true;
  }

  // Whether every element a step read writes is there, asked of the views at the last one
  // of each array, so that a short array stops the call before anything is written.
  bool HoldStep(size_t intCount) const
  {
    return ints->GetIntAddress(static_cast<int>(intCount - 1)) &&
           floats->GetFloatAddress(static_cast<int>(construction::kStepFloatCount - 1)) &&
           texts->GetString(static_cast<int>(construction::kStepStringCount - 1));
  }
};

// The construction sprite in the state slot of the part, both as the program gave them;
// the part is made as any sprite function makes it. Null for a number of zero or below or
// a state outside 0-3.
CConstructionSprite* ConstructionAt(CLibraryCall& c, int32_t number, int32_t state)
{
  if (number <= 0 || static_cast<uint32_t>(state) > 3u) return nullptr;
  core::CGUIView* view = c.Stack().GetPartsView(number);
  if (!view || !view->SetSpriteType(construction::kConstructionSpriteKind, state)) return nullptr;
  return SlotSprite<CConstructionSprite>(view, state);
}

void AddProcess(CLibraryCall& c)
{
  const SStepArrays arrays{c.Array(0), c.Array(1), c.Array(2)};
  std::vector<int32_t> a;
  std::vector<float> f;
  std::vector<std::string> s;
  CConstructionProcess step;
  if (!arrays.Present() || !arrays.Read(construction::kAddIntCount, a, f, s) ||
      !construction::StepFromArrays(a, f, s, step))
    return;
  if (CConstructionSprite* sprite = ConstructionAt(c, a[0], a[1])) sprite->AddProcess(step);
}

void GetProcess(CLibraryCall& c)
{
  const SStepArrays arrays{c.Array(0), c.Array(1), c.Array(2)};
  if (!arrays.Present()) return;
  const int* number = arrays.ints->GetIntAddress(0);
  const int* index = number ? arrays.ints->GetIntAddress(1) : nullptr;
  const int* state = index ? arrays.ints->GetIntAddress(2) : nullptr;
  if (!state || !arrays.HoldStep(construction::kReadIntCount)) return;
  CConstructionSprite* sprite = ConstructionAt(c, *number, *state);
  if (!sprite) return;
  std::vector<int32_t> a(construction::kReadIntCount);
  std::vector<float> f(construction::kStepFloatCount);
  std::vector<std::string> s(construction::kStepStringCount);
  if (!construction::StepToArrays(sprite->GetProcess(*index), a, f, s)) return;
  // The int array's first three elements are the call's own.
  for (size_t i = 3; i < a.size(); ++i) arrays.ints->SetInt(static_cast<int>(i), a[i]);
  for (size_t i = 0; i < f.size(); ++i) arrays.floats->SetFloat(static_cast<int>(i), f[i]);
  for (size_t i = 0; i < s.size(); ++i) arrays.texts->SetString(static_cast<int>(i), s[i].c_str());
}

constexpr BodyRow kConstructionBodies[] = {
    {603, &SetDetectionSize},
    {604, &SetDetectionCorners},
    {605, &GetDetectionCorners},
    {606, &SetDetectionArea},
    {607, &GetDetectionArea},
    {644, &ClearProcess},
    {645, &Build},
    {646, &SetConstructionArea},
    {647, &GetConstructionArea},
    {648, &GetProcessCount},
    {649, &AddProcess},
    {650, &GetProcess},
};

}  // namespace

std::span<const BodyRow> ConstructionBodies() { return kConstructionBodies; }

}  // namespace parts::library
