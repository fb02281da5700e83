// The "TorvinEngine" functions 246-262: a particle-effect editor in the program reads and
// writes every property of every object of the effect an instance holds through one space
// of property codes (code first, then plug-in, instance, object and key), edits the objects'
// key tracks, adds, copies and deletes objects, picks the editing handles of position keys
// on the screen, intersects the screen ray with a plane, and re-applies edited model and
// motion definitions. Every successful property write raises the effect's change count, so
// its views rebuild; the editor flags (codes 109-111) and the key marks (code 58) leave it.
#include <cmath>
#include <optional>

#include "engine3d/core/instance_jobs.h"
#include "engine3d/core/instance_loading.h"
#include "engine3d/data/resource_manager.h"
#include "engine3d/library/instance_resources.h"
#include "engine3d/library/torvin_bodies.h"
#include "engine3d/particles/key_list_editing.h"
#include "foundation/format/format.h"

namespace engine3d::library {

namespace {

using particles::CEmitter;
using particles::CParamWithRandRange;
using particles::CParticleEffect;

// Argument positions of functions 246-255.
constexpr size_t kCodeArg = 0;
// Functions 246 and 247 address no object: there position 3 carries the frame or count itself,
// passed as a literal 3.
constexpr size_t kObjectArg = 3;
constexpr size_t kKeyArg = 4;
constexpr size_t kValueArg = 5;

// The object the call addresses, or null.
CEmitter* TargetObject(CTorvinCall& call, CParticleEffect*& effect)
{
  // Handed back through the reference so that setters can raise the effect's change count;
  // whenever an object is returned, the effect is non-null too.
  effect = ParticleEffect(call.Instance());
  const int32_t object = call.Int(kObjectArg);
  if (!effect || object < 0 || static_cast<size_t>(object) >= effect->objects.size()) return nullptr;
  return &effect->objects[static_cast<size_t>(object)];
}

// ---- plain properties ----

int32_t* IntField(CEmitter& o, int32_t code)
{
  // A null result means the code is no plain int, and the callers go on to flags and tracks. Codes
  // 7 and 8 have no entry because they are computed from the object's frame range.
  switch (code) {
    case 4: return &o.kind;
    case 6: return &o.moveType;
    case 9: return &o.spawnType;
    case 11: return &o.count;
    case 12: return &o.childFrame;
    case 22: return &o.directionType;
    case 27: return &o.postureType;
    case 28: return &o.linkType;
    case 44: return &o.blendType;
    case 108: return &o.randomSeed;
    default: return nullptr;
  }
}

// Flags travel through the int functions: read as 0 or 1, and set by any non-zero value.
bool* FlagField(CEmitter& o, int32_t code)
{
  switch (code) {
    case 33: return &o.freeFall;
    case 107: return &o.softFogEdge;
    case 109: return &o.visible;
    case 110: return &o.showOutline;
    case 111: return &o.showPath;
    default: return nullptr;
  }
}

// The editor's own flags: written without counting a change.
bool IsEditorFlag(int32_t code) { return code >= 109 && code <= 111; }

// One code serves both halves of such a parameter: the float functions 250-251 reach its value
// through FloatField, and functions 254-255 reach its range.
CParamWithRandRange* RangedField(CEmitter& o, int32_t code)
{
  // The order of entries in these three arrays is the code mapping, so inserting or moving one
  // renumbers the properties after it.
  CParamWithRandRange* const sizes[] = {&o.startSize,  &o.endSize,  &o.startSizeX, &o.endSizeX, &o.startSizeY,
                                        &o.endSizeY,   &o.offsetX,  &o.offsetY,    &o.offsetZ};
  CParamWithRandRange* const motion[] = {&o.speed, &o.acceleration, &o.moveDistance, &o.moveCurve};
  CParamWithRandRange* const turns[] = {&o.startRotX, &o.endRotX,       &o.startRotY,     &o.endRotY,
                                        &o.startRotZ, &o.endRotZ,       &o.fadeInFrames, &o.fadeOutFrames};
  // Each run of codes indexes its array from the run's first code: 17 gives sizes[4], the start Y
  // size, and 42 gives turns[6], the fade-in frames. The limits must match the array lengths of 9,
  // 4 and 8.
  if (code >= 13 && code <= 21) return sizes[code - 13];
  if (code >= 29 && code <= 32) return motion[code - 29];
  if (code >= 36 && code <= 43) return turns[code - 36];
  return nullptr;
}

float* FloatField(CEmitter& o, int32_t code)
{
  switch (code) {
    case 10: return &o.spawnDistance;
    case 23: return &o.direction[0];
    case 24: return &o.direction[1];
    case 25: return &o.direction[2];
    case 26: return &o.directionAngle;
    case 34: return &o.mass;
    case 35: return &o.airResistance;
    default: {
      // Codes that are not plain floats may still be ranged parameters, of which only the value
      // half is given here.
      CParamWithRandRange* ranged = RangedField(o, code);
      return ranged ? &ranged->value : nullptr;
    }
  }
}

// Code 45, the texture name, is left to the callers because writing it fills the whole list of
// names.
std::string* TextField(CEmitter& o, int32_t code)
{
  switch (code) {
    case 5: return &o.name;
    case 46: return &o.polygonName;
    case 47: return &o.targetName;
    default: return nullptr;
  }
}

// ---- tracks ----

// What a code means within the track it belongs to.
enum class TrackPart { Count, Frame, Interpolation, Value, Insert, Remove, Mark };

struct TrackCode {
  int32_t track;  // 0 position, 1 size, 2 X size, 3 Y size, 4 rotation, 5 alpha, 6 multiply, 7 add
  TrackPart part;
  int32_t component = 0;  // Value: which of the key's values
};

// Turns a code into a track and a part by its distance from the track's base. Code 82 lies 5 past
// base 77, so it is the rotation track's value 2, z; 83 inserts a rotation key and 84 removes one.
std::optional<TrackCode> DecodeTrack(int32_t code)
{
  struct Layout {
    // A track takes values + 5 codes, so the size track with one value covers 59-64 and the next
    // starts at 65. The bases must leave that room.
    int32_t base, values;
  };
  // Each track: count, frame, interpolation, its values, insert, remove (and the position
  // key's mark after it).
  static constexpr Layout kLayouts[] = {{48, 5}, {59, 1}, {65, 1}, {71, 1}, {77, 3}, {85, 1}, {91, 3}, {99, 3}};
  for (int32_t t = 0; t < 8; ++t) {
    const Layout& l = kLayouts[t];
    const int32_t at = code - l.base;
    // The last offset is values + 4, and one more for the position track. Code 58 is offset 10 of
    // track 0 and passes as the mark, while 59 is offset 11 and falls through to the size track's
    // count.
    if (at < 0 || at > l.values + 4 + (t == 0 ? 1 : 0)) continue;
    if (at == 0) return TrackCode{t, TrackPart::Count};
    if (at == 1) return TrackCode{t, TrackPart::Frame};
    if (at == 2) return TrackCode{t, TrackPart::Interpolation};
    if (at < 3 + l.values) return TrackCode{t, TrackPart::Value, at - 3};
    if (at == 3 + l.values) return TrackCode{t, TrackPart::Insert};
    if (at == 4 + l.values) return TrackCode{t, TrackPart::Remove};
    return TrackCode{t, TrackPart::Mark};
  }
  // Reached for codes below 48 or above 106.
  return std::nullopt;
}

float* ValueOf(data::CEmitterPos& v, int32_t c)
{
  // This order answers codes 51-55. The index is not checked here; DecodeTrack keeps it below the
  // track's number of values.
  float* const parts[] = {&v.x, &v.y, &v.z, &v.radius, &v.angle};
  return parts[c];
}
// Tracks with a single value ignore the component, which DecodeTrack gives as 0 for them.
float* ValueOf(data::CEmitterSize& v, int32_t) { return &v.value; }
float* ValueOf(data::CFrameMulAlpha& v, int32_t) { return &v.value; }
float* ValueOf(data::CEmitterRotate& v, int32_t c)
{
  float* const parts[] = {&v.x, &v.y, &v.z};
  return parts[c];
}
float* ValueOf(data::CFrameMulColor& v, int32_t c)
{
  // Red, green and blue are codes 94-96 here and 102-104 in the add-colour track.
  float* const parts[] = {&v.r, &v.g, &v.b};
  return parts[c];
}
float* ValueOf(data::CFrameAddColor& v, int32_t c)
{
  float* const parts[] = {&v.r, &v.g, &v.b};
  return parts[c];
}

// Runs `visit` with the track a decoded code names.
template <class Visit>
auto WithTrack(CEmitter& o, int32_t track, Visit&& visit)
{
  // The tracks hold different key types, so the visitor must be generic and return the same type
  // for each of them. The default case stands for track 7, as DecodeTrack yields 0-7.
  switch (track) {
    case 0: return visit(o.posTrack);
    case 1: return visit(o.sizeTrack);
    case 2: return visit(o.sizeXTrack);
    case 3: return visit(o.sizeYTrack);
    case 4: return visit(o.rotateTrack);
    case 5: return visit(o.alphaTrack);
    case 6: return visit(o.mulColorTrack);
    default: return visit(o.addColorTrack);
  }
}

template <class T>
data::TrackKey<T>* KeyAt(data::KeyTrack<T>& track, int32_t key)
{
  // A negative or too large index gives null, as does any index on an empty track.
  return key >= 0 && static_cast<size_t>(key) < track.size() ? &track[static_cast<size_t>(key)] : nullptr;
}

// Reads an int property of a track; false for a code that is not readable as int.
bool ReadTrackInt(CEmitter& o, const TrackCode& code, int32_t key, int32_t& out)
{
  return WithTrack(o, code.track, [&](auto& track) {
    // Answered before the key is looked up, so the count of an empty track reads as 0 and the key
    // argument does not matter.
    if (code.part == TrackPart::Count) {
      out = static_cast<int32_t>(track.size());
      return true;
    }
    auto* k = KeyAt(track, key);
    // Past this point only the frame and interpolation can be read; the mark can be written as an
    // int but not read back, and values go through the float functions.
    if (!k) return false;
    if (code.part == TrackPart::Frame) out = k->frame;
    else if (code.part == TrackPart::Interpolation) out = k->interpolation;
    else return false;
    return true;
  });
}

bool WriteTrackInt(CEmitter& o, const TrackCode& code, int32_t key, int32_t value)
{
  return WithTrack(o, code.track, [&](auto& track) {
    switch (code.part) {
      case TrackPart::Frame: return particles::SetKeyFrame(track, key, value);
      // Insert and remove take a frame number as the value and ignore the key argument, whereas
      // the other parts address an existing key by its index.
      case TrackPart::Insert: particles::InsertKeyAtFrame(track, value); return true;
      case TrackPart::Remove: return particles::RemoveKeyAtFrame(track, value);
      case TrackPart::Interpolation:
      case TrackPart::Mark: {
        auto* k = KeyAt(track, key);
        if (!k) return false;
        (code.part == TrackPart::Mark ? k->mark : k->interpolation) = value;
        return true;
      }
      // The count changes only through insert and remove, and the values are written as floats.
      default: return false;
    }
  });
}

float* TrackValue(CEmitter& o, const TrackCode& code, int32_t key)
{
  if (code.part != TrackPart::Value) return nullptr;
  return WithTrack(o, code.track, [&](auto& track) -> float* {
    auto* k = KeyAt(track, key);
    return k ? ValueOf(k->value, code.component) : nullptr;
  });
}

// ---- the bodies ----

void GetEffectLoopFrame(CTorvinCall& call)
{
  // Code 0 asks for the frame count of the current motion and needs no effect; codes 1, 2 and 3
  // ask the effect for its object count, loop start and loop end.
  const int32_t code = call.Int(kCodeArg);
  geometry::CInstance& instance = call.Instance();
  if (code == 0) {
    const skeleton::CMotion* motion = CurrentMotion(instance);
    if (!motion) return;
    // A motion that has no data yet reports 0 frames and still succeeds.
    call.PutInt(3, motion->GetData() ? motion->GetData()->GetFrameCount() : 0);
    call.ReturnBool(true);
    return;
  }
  const CParticleEffect* effect = ParticleEffect(instance);
  if (!effect || code < 1 || code > 3) return;
  // Since the result of GetLoopFrame is not tested, codes 2 and 3 succeed even when it returns
  // false.
  int32_t start = -1, end = -1;
  effect->GetLoopFrame(start, end);
  call.PutInt(3, code == 1 ? static_cast<int32_t>(effect->objects.size()) : code == 2 ? start : end);
  call.ReturnBool(true);
}

void SetEffectLoopFrame(CTorvinCall& call)
{
  const int32_t code = call.Int(kCodeArg);
  CParticleEffect* effect = ParticleEffect(call.Instance());
  // Only the loop's start and end can be written; the counts behind codes 0 and 1 are read-only.
  if (!effect || (code != 2 && code != 3)) return;
  (code == 2 ? effect->loopStart : effect->loopEnd) = call.Int(3);
  int32_t start = -1, end = -1;
  // The instance's motion state keeps its own float copy of the loop, refreshed here from the pair
  // the effect reports. When GetLoopFrame returns false the old copy stays, though the call still
  // succeeds.
  if (effect->GetLoopFrame(start, end)) {
    call.Instance().motionState.loopStart = static_cast<float>(start);
    call.Instance().motionState.loopEnd = static_cast<float>(end);
  }
  call.ReturnBool(true);
}

void GetEmitterInt(CTorvinCall& call)
{
  CParticleEffect* effect = nullptr;
  CEmitter* o = TargetObject(call, effect);
  if (!o) return;
  const int32_t code = call.Int(kCodeArg);
  int32_t value = 0;
  // The code sets tried here do not overlap, so their order does not affect the answer. A new int
  // property needs a code outside all of them.
  if (const int32_t* field = IntField(*o, code)) {
    value = *field;
  } else if (const bool* flag = FlagField(*o, code)) {
    value = *flag ? 1 : 0;
  } else if (code == 7 || code == 8) {
    int32_t first = 0, last = 0;
    o->GetFrameRange(first, last);
    value = code == 7 ? first : last;
  } else if (const auto track = DecodeTrack(code)) {
    // A failed read returns before PutInt, which leaves the caller's value argument unwritten.
    if (!ReadTrackInt(*o, *track, call.Int(kKeyArg), value)) return;
  } else {
    return;
  }
  call.PutInt(kValueArg, value);
  call.ReturnBool(true);
}

void SetEmitterInt(CTorvinCall& call)
{
  CParticleEffect* effect = nullptr;
  CEmitter* o = TargetObject(call, effect);
  if (!o) return;
  const int32_t code = call.Int(kCodeArg);
  const int32_t value = call.Int(kValueArg);
  bool counts = true;
  if (int32_t* field = IntField(*o, code)) {
    *field = value;
  } else if (bool* flag = FlagField(*o, code)) {
    *flag = value != 0;
    // Codes 33 and 107 still count as changes.
    counts = !IsEditorFlag(code);
  } else if (const auto track = DecodeTrack(code)) {
    if (!WriteTrackInt(*o, *track, call.Int(kKeyArg), value)) return;
    counts = track->part != TrackPart::Mark;
  } else {
    return;
  }
  // Failed writes have returned by now. Writing the value a property already has counts as a
  // change too.
  if (counts) ++effect->changeCount;
  call.ReturnBool(true);
}

void GetEmitterFloat(CTorvinCall& call)
{
  CParticleEffect* effect = nullptr;
  CEmitter* o = TargetObject(call, effect);
  if (!o) return;
  const int32_t code = call.Int(kCodeArg);
  // Object fields come first, then track values: code 52 with key 1 is no field, decodes to offset
  // 4 of the position track, and so reads y of its second key.
  const float* field = FloatField(*o, code);
  if (!field) {
    const auto track = DecodeTrack(code);
    field = track ? TrackValue(*o, *track, call.Int(kKeyArg)) : nullptr;
  }
  if (!field) return;
  call.PutFloat(kValueArg, *field);
  call.ReturnBool(true);
}

void SetEmitterFloat(CTorvinCall& call)
{
  CParticleEffect* effect = nullptr;
  CEmitter* o = TargetObject(call, effect);
  if (!o) return;
  const int32_t code = call.Int(kCodeArg);
  float* field = FloatField(*o, code);
  if (!field) {
    const auto track = DecodeTrack(code);
    field = track ? TrackValue(*o, *track, call.Int(kKeyArg)) : nullptr;
  }
  // Null here covers an unknown code, a track part that is no value, and a key index out of range.
  if (!field) return;
  *field = call.Float(kValueArg);
  ++effect->changeCount;
  call.ReturnBool(true);
}

void GetEmitterString(CTorvinCall& call)
{
  CParticleEffect* effect = nullptr;
  CEmitter* o = TargetObject(call, effect);
  if (!o) return;
  const int32_t code = call.Int(kCodeArg);
  if (code == 45) {
    // Only the base name is returned, not the numbered frames that setting it may have found.
    call.PutText(kValueArg, o->textures[0]);
  } else if (const std::string* field = TextField(*o, code)) {
    call.PutText(kValueArg, *field);
  } else {
    return;
  }
  call.ReturnBool(true);
}

// Name 0 is the text; names 1.. the numbered frames "<text>_NN" found beside the effect as
// png, bmp or tga, up to the first number none of them has.
void SetTextureNames(CTorvinCall& call, CEmitter& o, const std::string& text)
{
  // All names are cleared first, because the search below stops at the first gap and would
  // otherwise leave frames of the previous texture behind it.
  for (std::string& name : o.textures) name.clear();
  o.textures[0] = text;
  core::IInstanceJobs* jobs = SceneJobs(call);
  std::string folder = call.Instance().name;
  // The instance's name serves as the folder. The empty test must come first, since back() on an
  // empty string is undefined.
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  // Without the scene's jobs no file can be looked up, and only name 0 is set.
  for (int i = 1; jobs && i < particles::kTextureCount; ++i) {
    bool found = false;
    for (const char* extension : {"png", "bmp", "tga"}) {
      if (jobs->Exists(folder + Format("%s_%02d.%s", text.c_str(), i, extension))) {
        found = true;
        break;
      }
    }
    // With "fire_01" and "fire_03" present, only slot 1 is filled, because number 2 ends the run.
    if (!found) break;
    // The name is stored without its extension, so which of the three files matched is not kept.
    o.textures[static_cast<size_t>(i)] = Format("%s_%02d", text.c_str(), i);
  }
}

void SetEmitterString(CTorvinCall& call)
{
  CParticleEffect* effect = nullptr;
  CEmitter* o = TargetObject(call, effect);
  if (!o) return;
  const int32_t code = call.Int(kCodeArg);
  const std::string& text = call.Text(kValueArg);
  if (code == 45) {
    SetTextureNames(call, *o, text);
  } else if (std::string* field = TextField(*o, code)) {
    *field = text;
  } else {
    return;
  }
  // Raised once per call, however many frame names were filled in.
  ++effect->changeCount;
  call.ReturnBool(true);
}

void GetEmitterRange(CTorvinCall& call)
{
  CParticleEffect* effect = nullptr;
  CEmitter* o = TargetObject(call, effect);
  // Plain floats such as code 10 have no range and are refused, although function 250 reads them.
  CParamWithRandRange* ranged = o ? RangedField(*o, call.Int(kCodeArg)) : nullptr;
  if (!ranged) return;
  call.PutFloat(kValueArg, ranged->range);
  call.ReturnBool(true);
}

void SetEmitterRange(CTorvinCall& call)
{
  CParticleEffect* effect = nullptr;
  CEmitter* o = TargetObject(call, effect);
  CParamWithRandRange* ranged = o ? RangedField(*o, call.Int(kCodeArg)) : nullptr;
  if (!ranged) return;
  ranged->range = call.Float(kValueArg);
  ++effect->changeCount;
  call.ReturnBool(true);
}

void AddEffectObject(CTorvinCall& call)
{
  CParticleEffect* effect = ParticleEffect(call.Instance());
  call.ReturnBool(effect && effect->AddObject(call.Int(kOwnArgs)));
}

// Every property and track of the source onto the destination; the change count stays.
void CopyEffectObject(CTorvinCall& call)
{
  CParticleEffect* effect = ParticleEffect(call.Instance());
  if (!effect) return;
  // The destination comes first, then the source.
  const int32_t to = call.Int(kOwnArgs), from = call.Int(kOwnArgs + 1);
  const auto count = static_cast<int32_t>(effect->objects.size());
  if (to < 0 || to >= count || from < 0 || from >= count) return;
  // Copying an object onto itself is skipped but reported as success.
  if (to != from) effect->objects[static_cast<size_t>(to)] = effect->objects[static_cast<size_t>(from)];
  call.ReturnBool(true);
}

void DeleteEffectObject(CTorvinCall& call)
{
  CParticleEffect* effect = ParticleEffect(call.Instance());
  call.ReturnBool(effect && effect->DeleteObject(call.Int(kOwnArgs)));
}

void PickPlane(CTorvinCall& call)
{
  // No instance is involved, so the arguments follow the pixel directly: plane point at 3-5,
  // normal at 6-8, and the hit written from 9.
  const math3d::S3D point{call.Float(3), call.Float(4), call.Float(5)};
  const math3d::S3D normal{call.Float(6), call.Float(7), call.Float(8)};
  math3d::S3D hit;
  if (!call.Model().PickPlane(call.Int(1), call.Int(2), point, normal, hit)) return;
  call.PutFloats(9, hit.x, hit.y, hit.z);
  call.ReturnBool(true);
}

// The handles of the position keys at the instance's current frame, on objects whose
// handle flag is set: the key itself and a point 0.75 along each axis, each a sphere of
// radius 0.25 that the screen ray of the pixel may meet.
void PickEffectHandle(CTorvinCall& call)
{
  const CParticleEffect* effect = ParticleEffect(call.Instance());
  if (!effect) return;
  math3d::S3D nearPoint, farPoint;
  if (!call.Model().ScreenToRay(call.Int(kOwnArgs), call.Int(kOwnArgs + 1), nearPoint, farPoint)) return;
  math3d::S3D d;
  // The sphere test below leaves out the squared length of the direction, which is right only for
  // a unit vector.
  math3d::S3D{farPoint.x - nearPoint.x, farPoint.y - nearPoint.y, farPoint.z - nearPoint.z}.Normalize(d);
  // Keys sit on whole frames, so a playback position of 12.7 shows the handles of keys at frame
  // 12.
  const double frame = std::trunc(static_cast<double>(call.Instance().motionState.frame));
  // The row number is reported as the handle: 0 for the key itself, 1 to 3 for the x, y and z
  // axes.
  static constexpr float kHandles[4][3] = {{0, 0, 0}, {0.75f, 0, 0}, {0, 0.75f, 0}, {0, 0, 0.75f}};
  for (size_t i = 0; i < effect->objects.size(); ++i) {
    const CEmitter& o = effect->objects[i];
    if (!o.showPath) continue;
    // Keys are tried from last to first, and the first hit in this order wins, not the one nearest
    // to the screen. The countdown form also copes with an empty track, where an unsigned n >= 0
    // loop would not end.
    for (size_t n = o.posTrack.size(); n-- > 0;) {
      const auto& key = o.posTrack[n];
      if (key.frame != frame) continue;
      for (int j = 0; j < 4; ++j) {
        const math3d::S3D oc{nearPoint.x - (key.value.x + kHandles[j][0]), nearPoint.y - (key.value.y + kHandles[j][1]),
                             nearPoint.z - (key.value.z + kHandles[j][2])};
        // Squared distance from the ray's start to the handle's centre, less the squared radius
        // 0.25 * 0.25; positive means the ray starts outside the sphere.
        const float t = oc.x * oc.x + oc.y * oc.y + oc.z * oc.z - 0.0625f;
        const float l = d.x * oc.x + d.y * oc.y + d.z * oc.z;
        // Starting outside and heading away can never meet the sphere.
        if (t > 0.0f && l > 0.0f) continue;
        const float discriminant = l * l - t;
        // The entry distance is -l - sqrt(l * l - t). For a handle 5 units straight ahead, l is -5
        // and t is 24.9375, so the root is 0.25 and the entry lies at 4.75. A ray that starts
        // inside the sphere gets a negative entry and is passed over.
        if (discriminant < 0.0f || -l - std::sqrt(discriminant) < 0.0f) continue;
        // Object, key and handle are written only on a hit; a miss leaves these arguments as they
        // were.
        call.PutInt(kOwnArgs + 2, static_cast<int32_t>(i));
        call.PutInt(kOwnArgs + 3, static_cast<int32_t>(n));
        call.PutInt(kOwnArgs + 4, j);
        call.ReturnBool(true);
        return;
      }
    }
  }
}

// The resource manager of the first scene that has one; null before any scene was made.
data::CResourceManager* AnyResources(CTorvinCall& call)
{
  core::CScene3DPlugins& plugins = call.Plugins();
  for (size_t i = 0; i < plugins.GetListSize(); ++i) {
    core::CLayerPlugin* plugin = plugins.GetPlugin(static_cast<int32_t>(i));
    if (!plugin || !plugin->renderer) continue;
    // Both casts may fail for a scene built on other classes; that plug-in is then skipped and the
    // search goes on.
    auto* scene = dynamic_cast<core::CSceneInstances*>(&plugin->renderer->Engine().Model().Instances());
    auto* jobs = scene ? dynamic_cast<core::CInstanceJobs*>(&scene->List().Loader().Jobs()) : nullptr;
    if (jobs && jobs->Resources()) return jobs->Resources();
  }
  return nullptr;
}

// The two reload functions name no plug-in or instance, their texts starting at argument 0, so the
// manager has to be searched for among the scenes.
void ReloadMeshExtraData(CTorvinCall& call)
{
  data::CResourceManager* resources = AnyResources(call);
  call.ReturnBool(resources && resources->ReloadMeshExtraData(call.Text(0), call.Text(1)));
}

void ReloadMotionExtraData(CTorvinCall& call)
{
  data::CResourceManager* resources = AnyResources(call);
  call.ReturnBool(resources && resources->ReloadMotionExtraData(call.Text(0), call.Text(1), call.Text(2)));
}

// Each row ties a function number to its body, and the argument positions a body reads belong to
// that number.
constexpr TorvinBodyRow kBodies[] = {
    {246, GetEffectLoopFrame},   {247, SetEffectLoopFrame}, {248, GetEmitterInt},      {249, SetEmitterInt},
    {250, GetEmitterFloat},      {251, SetEmitterFloat},    {252, GetEmitterString},   {253, SetEmitterString},
    {254, GetEmitterRange},      {255, SetEmitterRange},    {256, AddEffectObject},    {257, CopyEffectObject},
    {258, DeleteEffectObject},   {259, PickPlane},          {260, PickEffectHandle},   {261, ReloadMeshExtraData},
    {262, ReloadMotionExtraData},
};

}  // namespace

// The span refers to a table with static storage, so it stays valid for the whole run.
std::span<const TorvinBodyRow> EffectEditingBodies() { return kBodies; }

}  // namespace engine3d::library
