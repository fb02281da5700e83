// Functions 612-643: the flat sprite (kind 24) of a state slot: its flat, playback, frames,
// surface area, picture and sound substitutions, play rate and the flat's names; 643 asks
// the flat engine whether a flat exists at all.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "parts/flat/flat_sprite.h"
#include "parts/library/library_bodies.h"
#include "parts/library/sprite_slot.h"

namespace parts::library {

namespace {

using flat::CFlatData;
using flat::CFlatSprite;

// Can be null, so the bodies below test it before use. When it is null they return without setting
// an answer or writing a reference.
CFlatSprite* Flat(const CLibraryCall& c) { return SlotSprite<CFlatSprite>(c); }
// Null in two cases: there is no flat sprite, or its view has no flat. Bodies that need the flat's
// own data use this instead of Flat.
CFlatData* FlatData(const CLibraryCall& c)
{
  CFlatSprite* s = Flat(c);
  return s ? s->GetView().GetFlat() : nullptr;
}

void SetFlat(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) c.ReturnBool(s->SetFlat(c.Text(1)));
}

// Same as SetFlat, but leaves the flat paused. The pause comes after the load and only if it
// succeeded, so a failed load does not pause the view here.
void SetFlatStopped(CLibraryCall& c)
{
  CFlatSprite* s = Flat(c);
  if (!s) return;
  const bool ok = s->SetFlat(c.Text(1));
  if (ok) s->GetView().SetPaused(true);
  c.ReturnBool(ok);
}

void GetFlatName(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) c.ReturnText(s->GetFlatName());
}

// Shared by Stop and Start, which differ only in the flag. True means the sprite was there, not
// that the paused state changed.
void SetPaused(CLibraryCall& c, bool paused)
{
  if (CFlatSprite* s = Flat(c)) {
    s->GetView().SetPaused(paused);
    c.ReturnBool(true);
  }
}
void Stop(CLibraryCall& c) { SetPaused(c, true); }
void Start(CLibraryCall& c) { SetPaused(c, false); }

void IsEnd(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) c.ReturnBool(s->GetView().IsEnd());
}

void IsStopped(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) c.ReturnBool(s->GetView().IsPaused());
}

void GetCurrentFrame(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) c.ReturnInt(s->GetView().GetCurrentFrame());
}

// Answers true whenever the sprite is there, while SeekEnd passes on the view's own result.
void Restart(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) {
    s->GetView().Restart();
    c.ReturnBool(true);
  }
}

void SeekEnd(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) c.ReturnBool(s->GetView().SeekEnd());
}

// The frame is set through the sprite, although GetCurrentFrame reads it from the view. JumpLabel
// takes the same route as this setter.
void SetCurrentFrame(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) c.ReturnBool(s->SetCurrentFrame(c.Int(1)));
}

void GetEndFrame(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) c.ReturnInt(s->GetView().GetEndFrame());
}

// Needs both the sprite, to move the frame, and its flat, to look up the label. It never sets an
// answer, so a caller cannot tell from the call whether the label was found.
void JumpLabel(CLibraryCall& c)
{
  CFlatSprite* s = Flat(c);
  CFlatData* flat = FlatData(c);
  if (!s || !flat) return;
  const int32_t frame = flat->FindLabelFrame(c.Text(1));
  // A negative frame means the label was not found and playback stays where it is. Frame 0 is a
  // valid target, hence the test for >= 0.
  if (frame >= 0) s->SetCurrentFrame(frame);
}

void SetArea(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) {
    s->SetSurfaceArea(c.Int(1), c.Int(2), c.Int(3), c.Int(4));
    c.ReturnBool(true);
  }
}

// The references sit at the same positions 1 to 4 as the values SetArea takes, in the order x, y,
// width, height. Without a sprite they are left untouched.
void GetArea(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) {
    const sprites::SArea& area = s->GetSurfaceArea();
    c.PutInt(1, area.x);
    c.PutInt(2, area.y);
    c.PutInt(3, area.width);
    c.PutInt(4, area.height);
  }
}

// The index-th name of a list of the flat's names; "" outside it.
template <void (CFlatData::*List)(std::vector<std::string>&) const>
void NameAt(CLibraryCall& c)
{
  // One body serves both name lists; the member function given as the template argument picks the
  // list, which is filled anew on each call.
  CFlatData* flat = FlatData(c);
  if (!flat) return;
  std::vector<std::string> names;
  (flat->*List)(names);
  const int32_t index = c.Int(1);
  // The sign is tested before the cast, because -1 would turn into a huge size_t. With three
  // names, index 2 answers the last one, while 3 and -1 set no answer. The name can be moved out
  // because the list is local.
  if (index >= 0 && static_cast<size_t>(index) < names.size())
    c.ReturnText(std::move(names[static_cast<size_t>(index)]));
}

void CountCG(CLibraryCall& c)
{
  if (CFlatData* flat = FlatData(c)) c.ReturnInt(static_cast<int32_t>(flat->GetCGCount()));
}

void CountSound(CLibraryCall& c)
{
  if (CFlatData* flat = FlatData(c)) c.ReturnInt(static_cast<int32_t>(flat->GetSoundCount()));
}

// The pair is recorded in the proxy first and then applied for that one name; in the other order
// the sprite would be refreshed from the old pair.
void SetCGPair(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) {
    s->GetProxy().SetCGPair(c.Text(1), c.Text(2));
    s->ApplyCGProxy(c.Text(1));
  }
}

void GetCGPair(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) c.ReturnText(s->GetProxy().GetCGPair(c.Text(1)));
}

// Removing comes before applying, so that the sprite is refreshed for this name with the pair
// already gone.
void RemoveCGPair(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) {
    s->GetProxy().RemoveCGPair(c.Text(1));
    s->ApplyCGProxy(c.Text(1));
  }
}

// Clearing goes through the sprite rather than the proxy, and no name is applied separately here.
void ClearCGPairs(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) s->ClearCGProxy();
}

// Follows the order of SetCGPair: record the sound pair, then apply it for the name in argument 1.
void SetSoundPair(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) {
    s->GetProxy().SetSoundPair(c.Text(1), c.Text(2));
    s->ApplySoundProxy(c.Text(1));
  }
}

void GetSoundPair(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) c.ReturnText(s->GetProxy().GetSoundPair(c.Text(1)));
}

void RemoveSoundPair(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) {
    s->GetProxy().RemoveSoundPair(c.Text(1));
    s->ApplySoundProxy(c.Text(1));
  }
}

void ClearSoundPairs(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) s->ClearSoundProxy();
}

// The rate is kept in the proxy beside the substitutions, but no apply call follows it.
void SetPlayRate(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) s->GetProxy().SetPlayRate(c.Float(1));
}

void GetPlayRate(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) c.ReturnFloat(s->GetProxy().GetPlayRate());
}

// The rate comes from the flat's header, so it needs a flat in the view, and it is not scaled by
// the play rate here.
void GetFPS(CLibraryCall& c)
{
  if (CFlatData* flat = FlatData(c)) c.ReturnInt(flat->GetHeader().framesPerSecond);
}

void GetDebugText(CLibraryCall& c)
{
  if (CFlatSprite* s = Flat(c)) c.ReturnText(s->GetView().GetDebugText());
}

// The only body here that uses no state slot: argument 0 is the flat's name, not a part number,
// and the flat engine answers.
void IsExistFlat(CLibraryCall& c) { c.ReturnBool(c.Engine().GetFlatEngine().Exists(c.Text(0))); }

// Function numbers and their bodies. 628 and 634 are two instances of NameAt, one for picture
// names and one for sound names.
constexpr BodyRow kFlatBodies[] = {
    {612, &SetFlat},
    {613, &SetFlatStopped},
    {614, &GetFlatName},
    {615, &Stop},
    {616, &Start},
    {617, &IsEnd},
    {618, &IsStopped},
    {619, &GetCurrentFrame},
    {620, &Restart},
    {621, &SeekEnd},
    {622, &SetCurrentFrame},
    {623, &GetEndFrame},
    {624, &JumpLabel},
    {625, &SetArea},
    {626, &GetArea},
    {627, &CountCG},
    {628, &NameAt<&CFlatData::GetCGNameList>},
    {629, &SetCGPair},
    {630, &GetCGPair},
    {631, &RemoveCGPair},
    {632, &ClearCGPairs},
    {633, &CountSound},
    {634, &NameAt<&CFlatData::GetSoundNameList>},
    {635, &SetSoundPair},
    {636, &GetSoundPair},
    {637, &RemoveSoundPair},
    {638, &ClearSoundPairs},
    {639, &SetPlayRate},
    {640, &GetPlayRate},
    {641, &GetFPS},
    {642, &GetDebugText},
    {643, &IsExistFlat},
};

}  // namespace

std::span<const BodyRow> FlatBodies() { return kFlatBodies; }

}  // namespace parts::library
