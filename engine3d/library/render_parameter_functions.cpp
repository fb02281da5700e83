// The "TorvinEngine" functions 163-225: the scene's render parameters: the rest of the
// shadow settings, scene values and switches the renderer hands to its draw parameters and
// shader variants, the viewport, the projection, the draw mode and the debug-mode values.
// Setters store the value as given (no range check); the next frame build reads it.
#include <type_traits>

#include "engine3d/library/torvin_bodies.h"
#include "foundation/math/float_to_int.h"

namespace engine3d::library {

namespace {

using renderer::SSceneSettings;

// Returns the model's live settings by reference, so a store through it changes what later getters
// read at once. The projection and draw mode functions don't use it.
SSceneSettings& RenderSettings(const CTorvinCall& call) { return call.Model().Settings(); }

// Render values 1-13 of the model: 1 range start, 2 range end, 3-6 scene colour, 7 soft-
// fog-edge factor, 8 and 9 scene factors 2 and 3, 10-13 scene vector.
enum RenderValue : size_t { kRangeStart = 1, kRangeEnd = 2, kColour = 3, kSoftFogEdgeFactor = 7, kFactor2 = 8,
                            kFactor3 = 9, kVector = 10 };
// Render options 1-11 of the model: 1-4 option values 1-4, 5 fog switch, 6 specular, 7
// light map, 8 soft fog edge, 9 ambient occlusion, 10 option value 5, 11 option value 6.
enum RenderOption : size_t { kFogSwitch = 5, kSpecular = 6, kLightMap = 7, kSoftFogEdge = 8,
                             kAmbientOcclusion = 9, kOption5 = 10, kOption6 = 11 };

// Arguments 1 to 3 become the point as they are. The light direction set through row 164 is not
// normalised here.
template <math3d::S3D SSceneSettings::*field>
void StorePoint(CTorvinCall& call)
{
  RenderSettings(call).*field = {call.Float(1), call.Float(2), call.Float(3)};
  call.ReturnBool(true);
}

// Arguments 1-3 fill vectorB and 4-6 fill vectorC. The two points are not sorted, so their order
// is the caller's.
void SetSceneBox(CTorvinCall& call)
{
  RenderSettings(call).vectorB = {call.Float(1), call.Float(2), call.Float(3)};
  RenderSettings(call).vectorC = {call.Float(4), call.Float(5), call.Float(6)};
  call.ReturnBool(true);
}

template <class T, T SSceneSettings::*field>
void StoreField(CTorvinCall& call)
{
  // T picks both the member's type and the way the argument is read: row 168 takes shadowBias
  // through Float, row 170 takes shadowMapLevel through Int. Any T other than float goes through
  // Int, so a new field type needs its own branch.
  if constexpr (std::is_same_v<T, float>)
    RenderSettings(call).*field = call.Float(1);
  else
    RenderSettings(call).*field = call.Int(1);
  call.ReturnBool(true);
}

template <class T, T SSceneSettings::*field>
void ReadField(CTorvinCall& call)
{
  // The result kind follows T in the same way as in StoreField, so a field's read and store rows
  // must name the same type.
  if constexpr (std::is_same_v<T, float>)
    call.ReturnFloat(RenderSettings(call).*field);
  else
    call.ReturnInt(RenderSettings(call).*field);
}

// A shadow list entry (kept as a whole number); an index outside the list changes nothing
// and still answers true.
template <std::vector<int32_t> SSceneSettings::*list>
void SetShadowListEntry(CTorvinCall& call)
{
  std::vector<int32_t>& values = RenderSettings(call).*list;
  const int32_t i = call.Int(1);
  // The fraction is dropped on the way in: 12.7 for entry 1 is kept as 12. The sign test keeps a
  // negative index from reaching the subscript.
  if (i >= 0 && static_cast<size_t>(i) < values.size()) values[size_t(i)] = math::TruncateOrZero(call.Float(2));
  call.ReturnBool(true);
}

// A float list entry: false for an index outside the list, unless `alwaysTrue`.
template <std::vector<float> SSceneSettings::*list, bool alwaysTrue>
void SetListEntry(CTorvinCall& call)
{
  std::vector<float>& values = RenderSettings(call).*list;
  const int32_t i = call.Int(1);
  const bool inside = i >= 0 && static_cast<size_t>(i) < values.size();
  if (inside) values[size_t(i)] = call.Float(2);
  // Only the answer depends on alwaysTrue, never the store. An index equal to the list's size
  // writes nothing in either case, but answers false for splitBounds and true for aoValues.
  call.ReturnBool(inside || alwaysTrue);
}

template <std::vector<float> SSceneSettings::*list>
void GetListEntry(CTorvinCall& call)
{
  const std::vector<float>& values = RenderSettings(call).*list;
  const int32_t i = call.Int(1);
  // An index outside the list reads nothing and sets no result here.
  if (i >= 0 && static_cast<size_t>(i) < values.size()) call.ReturnFloat(values[size_t(i)]);
}

// The index is a template argument, so the script can't move it and no range check is made at run
// time.
template <size_t index>
void StoreRenderValue(CTorvinCall& call)
{
  RenderSettings(call).renderValues[index] = call.Float(1);
  call.ReturnBool(true);
}

template <size_t index>
void ReadRenderValue(CTorvinCall& call)
{
  call.ReturnFloat(RenderSettings(call).renderValues[index]);
}

void SetSceneColor(CTorvinCall& call)
{
  auto& v = RenderSettings(call).renderValues;
  v[kColour] = call.Float(1);
  v[kColour + 1] = call.Float(2);
  v[kColour + 2] = call.Float(3);
  // The fourth colour slot, index 6, is set to 1 on every store; GetSceneColor hands out only the
  // first three.
  v[kColour + 3] = 1.0f;
  call.ReturnBool(true);
}

void GetSceneColor(CTorvinCall& call)
{
  const auto& v = RenderSettings(call).renderValues;
  call.PutFloats(1, v[kColour], v[kColour + 1], v[kColour + 2]);
  // This getter ends without a value, unlike GetSceneVector, which answers true.
  call.ReturnVoid();
}

void SetSceneVector(CTorvinCall& call)
{
  auto& v = RenderSettings(call).renderValues;
  v[kVector] = call.Float(1);
  v[kVector + 1] = call.Float(2);
  v[kVector + 2] = call.Float(3);
  // This writes index 13, the highest used in this file, so renderValues must hold at least 14
  // entries. The vector's fourth value is 0 where the colour's is 1.
  v[kVector + 3] = 0.0f;
  call.ReturnBool(true);
}

void GetSceneVector(CTorvinCall& call)
{
  const auto& v = RenderSettings(call).renderValues;
  call.PutFloats(1, v[kVector], v[kVector + 1], v[kVector + 2]);
  call.ReturnBool(true);
}

void SetViewport(CTorvinCall& call)
{
  RenderSettings(call).viewport = {call.Int(1), call.Int(2), call.Int(3), call.Int(4)};
  call.ReturnBool(true);
}

// Width and height are truncated to whole numbers (0 when they do not fit an int).
void SetProjection(CTorvinCall& call)
{
  // The script's order differs from the model's: its third argument goes first, followed by width
  // and height from arguments 1 and 2. A width of 1280.9 becomes 1280.
  call.Model().SetProjection(call.Float(3), math::TruncateOrZero(call.Float(1)), math::TruncateOrZero(call.Float(2)),
                             call.Float(4), call.Float(5));
  call.ReturnBool(true);
}

// The draw mode belongs to the application object, not to the model's settings, and its arguments
// start at 0 instead of 1.
void SetDrawMode(CTorvinCall& call) { call.ReturnBool(call.App().SetDrawMode(call.Int(0), call.Int(1))); }
void GetDrawMode(CTorvinCall& call) { call.ReturnInt(call.App().GetDrawMode(call.Int(0))); }

// Keys 0, 1 and 2 only (compared unsigned).
void SetRenderSwitch(CTorvinCall& call)
{
  // A negative key turns into a large unsigned number, so the single test against 2 rejects it as
  // well.
  const uint32_t key = static_cast<uint32_t>(call.Int(1));
  if (key > 2) {
    call.ReturnBool(false);
    return;
  }
  // The subscript creates the entry on a key's first store. The key test above therefore keeps
  // this function from adding more than three entries.
  RenderSettings(call).effectSwitches[static_cast<int32_t>(key)] = call.Int(2);
  call.ReturnBool(true);
}

void GetRenderSwitch(CTorvinCall& call)
{
  const auto& switches = RenderSettings(call).effectSwitches;
  // A lookup with find leaves the switches unchanged, where a subscript would add an entry. A key
  // that was never set reads as 0, and so does one outside 0 to 2.
  const auto found = switches.find(call.Int(1));
  call.ReturnInt(found == switches.end() ? 0 : found->second);
}

// Options are stored as whole numbers and not reduced to 0 or 1. Indices run up to 11, so
// renderOptions needs at least 12 entries.
template <size_t index>
void StoreOption(CTorvinCall& call)
{
  RenderSettings(call).renderOptions[index] = call.Int(1);
  call.ReturnBool(true);
}

template <size_t index>
void ReadOption(CTorvinCall& call)
{
  call.ReturnInt(RenderSettings(call).renderOptions[index]);
}

void SetDebugModeValue(CTorvinCall& call)
{
  auto& values = RenderSettings(call).debugMode;
  const uint32_t i = static_cast<uint32_t>(call.Int(1));
  // The list's own size is the limit, so a resized list needs no change here.
  if (i >= values.size()) {
    call.ReturnBool(false);
    return;
  }
  values[i] = call.Int(2);
  call.ReturnBool(true);
}

void GetDebugModeValue(CTorvinCall& call)
{
  const auto& values = RenderSettings(call).debugMode;
  const uint32_t i = static_cast<uint32_t>(call.Int(1));
  // An index outside the list reads as 0, which a script can't tell from a stored 0.
  call.ReturnInt(i < values.size() ? values[i] : 0);
}

// Store and read rows of one value are often far apart, and their order varies: option 1 is stored
// by 195 and read by 204, while option 3 is read by 218 and stored by 219. Match each row by its
// template argument rather than by its neighbour.
constexpr TorvinBodyRow kRenderParameterBodies[] = {
    {163, &StorePoint<&SSceneSettings::vectorA>},
    {164, &StorePoint<&SSceneSettings::lightDirection>},
    {165, &SetSceneBox},
    {166, &SetShadowListEntry<&SSceneSettings::splitValues1>},
    {167, &StoreField<float, &SSceneSettings::sceneValue1>},
    {168, &StoreField<float, &SSceneSettings::shadowBias>},
    {169, &SetShadowListEntry<&SSceneSettings::splitValues2>},
    {170, &StoreField<int32_t, &SSceneSettings::shadowMapLevel>},
    {171, &SetListEntry<&SSceneSettings::splitBounds, false>},
    {172, &StoreField<int32_t, &SSceneSettings::fogMode>},
    {173, &StoreRenderValue<kRangeStart>},
    {174, &StoreRenderValue<kRangeEnd>},
    {175, &SetSceneColor},
    {176, &ReadField<int32_t, &SSceneSettings::fogMode>},
    {177, &ReadRenderValue<kRangeStart>},
    {178, &ReadRenderValue<kRangeEnd>},
    {179, &GetSceneColor},
    {180, &StoreRenderValue<kSoftFogEdgeFactor>},
    {181, &ReadRenderValue<kSoftFogEdgeFactor>},
    {182, &StoreRenderValue<kFactor2>},
    {183, &ReadRenderValue<kFactor2>},
    {184, &StoreRenderValue<kFactor3>},
    {185, &ReadRenderValue<kFactor3>},
    {186, &SetSceneVector},
    {187, &GetSceneVector},
    {188, &SetViewport},
    {189, &SetProjection},
    {190, &SetDrawMode},
    {191, &GetDrawMode},
    {192, &SetRenderSwitch},
    {193, &GetRenderSwitch},
    {194, &StoreField<int32_t, &SSceneSettings::shadowMode>},
    {195, &StoreOption<1>},
    {196, &StoreOption<2>},
    {197, &StoreOption<kFogSwitch>},
    {198, &StoreOption<kSpecular>},
    {199, &StoreOption<kLightMap>},
    {200, &StoreOption<kSoftFogEdge>},
    {201, &StoreOption<kAmbientOcclusion>},
    {202, &StoreOption<kOption5>},
    {203, &ReadField<int32_t, &SSceneSettings::shadowMode>},
    {204, &ReadOption<1>},
    {205, &ReadOption<2>},
    {206, &ReadOption<kFogSwitch>},
    {207, &ReadOption<kSpecular>},
    {208, &ReadOption<kLightMap>},
    {209, &ReadOption<kSoftFogEdge>},
    {210, &ReadOption<kAmbientOcclusion>},
    {211, &ReadOption<kOption5>},
    {212, &SetDebugModeValue},
    {213, &GetDebugModeValue},
    {214, &ReadOption<kOption6>},
    {215, &ReadField<int32_t, &SSceneSettings::textureFilterLevel>},
    {216, &StoreOption<kOption6>},
    {217, &StoreField<int32_t, &SSceneSettings::textureFilterLevel>},
    {218, &ReadOption<3>},
    {219, &StoreOption<3>},
    {220, &ReadOption<4>},
    {221, &StoreOption<4>},
    {222, &GetListEntry<&SSceneSettings::vectorE>},
    {223, &SetListEntry<&SSceneSettings::vectorE, false>},
    {224, &GetListEntry<&SSceneSettings::aoValues>},
    {225, &SetListEntry<&SSceneSettings::aoValues, true>},
};

}  // namespace

// The span views a constant table with static storage, so it stays valid after the return and
// nothing is copied.
std::span<const TorvinBodyRow> RenderParameterBodies() { return kRenderParameterBodies; }

}  // namespace engine3d::library
