// The "TorvinEngine" functions 13-46: an instance's position, rotation, scale, billboard
// corners and texture coordinates, colours, alpha, draw value, visibility, draw options and
// view flags. Setters store without comparing; nothing is marked or rebuilt here, the
// drawables take the values over at the next frame build.
#include "engine3d/library/torvin_bodies.h"

namespace engine3d::library {

namespace {

// The position goes through the instance's own method, unlike rotation and scale below, which are
// plain field writes. Another thread reads the position, so keep this path rather than storing the
// coordinates directly.
void SetPos(CTorvinCall& call)
{
  call.Instance().SetPos(call.Float(kOwnArgs), call.Float(kOwnArgs + 1), call.Float(kOwnArgs + 2));
  call.ReturnBool(true);
}

// Read under the position lock: the worker's detection rebuild reads it too.
void GetPos(CTorvinCall& call)
{
  const math3d::S3D p = call.Instance().GetPos();
  call.PutFloats(kOwnArgs, p.x, p.y, p.z);
  call.ReturnBool(true);
}

// Axis is fixed by the table row, 0 to 2, so no index comes from the script and none is checked
// here. Row 16, for example, writes rotation[1].
template <int Axis>
void SetRotate(CTorvinCall& call)
{
  call.Instance().rotation[Axis] = call.Float(kOwnArgs);
  call.ReturnBool(true);
}

template <int Axis>
void GetRotate(CTorvinCall& call)
{
  call.PutFloat(kOwnArgs, call.Instance().rotation[Axis]);
  call.ReturnBool(true);
}

// The scale is the function's result, while GetRotate writes its value to an argument and returns
// true. The two can't be swapped without changing what the script receives.
template <int Axis>
void GetScale(CTorvinCall& call)
{
  call.ReturnFloat(call.Instance().scale[Axis]);
}

template <int Axis>
void SetScale(CTorvinCall& call)
{
  call.Instance().scale[Axis] = call.Float(kOwnArgs);
  call.ReturnBool(true);
}

// The first own argument picks the corner and the next three are its point. The instance's answer
// is passed on unchanged.
void SetBillboardCorner(CTorvinCall& call)
{
  const math3d::S3D point{call.Float(kOwnArgs + 1), call.Float(kOwnArgs + 2), call.Float(kOwnArgs + 3)};
  call.ReturnBool(call.Instance().SetBillboardCorner(call.Int(kOwnArgs), point));
}

void SetBillboardUV(CTorvinCall& call)
{
  std::vector<geometry::STextureUV>& uvs = call.Instance().billboardUVs;
  // The unsigned cast lets one comparison cover both ends: -1 becomes 4294967295 and fails the
  // size test just as an index equal to the size does.
  const auto corner = static_cast<uint32_t>(call.Int(kOwnArgs));
  if (corner >= uvs.size()) return;
  uvs[corner] = {call.Float(kOwnArgs + 1), call.Float(kOwnArgs + 2)};
  call.ReturnBool(true);
}

// The multiply colour's fourth value is always 1, the add colour's always 0.
template <math3d::SFloatColor geometry::CInstance::*Colour, int Fourth>
void SetColour(CTorvinCall& call)
{
  // The script passes three values and the row supplies the fourth: 0.5, 0.5, 0.5 through row 29
  // is stored as 0.5, 0.5, 0.5, 1.
  call.Instance().*Colour = {call.Float(kOwnArgs), call.Float(kOwnArgs + 1), call.Float(kOwnArgs + 2), float(Fourth)};
  call.ReturnBool(true);
}

template <math3d::SFloatColor geometry::CInstance::*Colour>
void GetColour(CTorvinCall& call)
{
  const math3d::SFloatColor& c = call.Instance().*Colour;
  call.PutFloats(kOwnArgs, c.r, c.g, c.b);
  call.ReturnBool(true);
}

// Alpha and the draw value share this body through a member pointer. There is no clamping, so an
// alpha of 1.5 is stored as 1.5.
template <float geometry::CInstance::*Field>
void SetFloatField(CTorvinCall& call)
{
  call.Instance().*Field = call.Float(kOwnArgs);
  call.ReturnBool(true);
}

template <float geometry::CInstance::*Field>
void GetFloatField(CTorvinCall& call)
{
  call.PutFloat(kOwnArgs, call.Instance().*Field);
  call.ReturnBool(true);
}

void SetShow(CTorvinCall& call)
{
  call.Instance().visible = call.Bool(kOwnArgs) ? 1 : 0;
  call.ReturnBool(true);
}

void IsShow(CTorvinCall& call) { call.ReturnBool(call.Instance().visible != 0); }

template <int Option>
void SetDrawOption(CTorvinCall& call)
{
  call.Instance().drawOptions[Option] = call.Bool(kOwnArgs) ? 1 : 0;
  call.ReturnBool(true);
}

template <int Option>
void GetDrawOption(CTorvinCall& call)
{
  call.ReturnBool(call.Instance().drawOptions[Option] != 0);
}

// The flag is kept as the whole number given, not reduced to 0 or 1 as SetShow and SetDrawOption
// do.
void SetViewFlag(CTorvinCall& call)
{
  std::vector<int>& flags = call.Instance().viewFlags;
  const auto index = static_cast<uint32_t>(call.Int(kOwnArgs));
  if (index >= flags.size()) return;
  flags[index] = call.Int(kOwnArgs + 1);
  call.ReturnBool(true);
}

void GetViewFlag(CTorvinCall& call)
{
  const std::vector<int>& flags = call.Instance().viewFlags;
  const auto index = static_cast<uint32_t>(call.Int(kOwnArgs));
  // For an index outside the list the output argument stays untouched.
  if (index >= flags.size()) return;
  call.PutInt(kOwnArgs + 1, flags[index]);
  call.ReturnBool(true);
}

using geometry::CInstance;

// Each number selects its body. Rotation lists setters before getters, but scale lists getters
// first (21-23), so check the order when editing a row.
constexpr TorvinBodyRow kInstancePropertyBodies[] = {
    {13, &SetPos},
    {14, &GetPos},
    {15, &SetRotate<0>},
    {16, &SetRotate<1>},
    {17, &SetRotate<2>},
    {18, &GetRotate<0>},
    {19, &GetRotate<1>},
    {20, &GetRotate<2>},
    {21, &GetScale<0>},
    {22, &GetScale<1>},
    {23, &GetScale<2>},
    {24, &SetScale<0>},
    {25, &SetScale<1>},
    {26, &SetScale<2>},
    {27, &SetBillboardCorner},
    {28, &SetBillboardUV},
    {29, &SetColour<&CInstance::mulColor, 1>},
    {30, &GetColour<&CInstance::mulColor>},
    {31, &SetColour<&CInstance::addColor, 0>},
    {32, &GetColour<&CInstance::addColor>},
    {33, &SetFloatField<&CInstance::alpha>},
    {34, &GetFloatField<&CInstance::alpha>},
    {35, &SetFloatField<&CInstance::meshDrawValue>},
    {36, &GetFloatField<&CInstance::meshDrawValue>},
    {37, &SetShow},
    {38, &SetDrawOption<0>},
    {39, &SetDrawOption<1>},
    {40, &SetDrawOption<2>},
    {41, &IsShow},
    {42, &GetDrawOption<0>},
    {43, &GetDrawOption<1>},
    {44, &GetDrawOption<2>},
    {45, &SetViewFlag},
    {46, &GetViewFlag},
};

}  // namespace

std::span<const TorvinBodyRow> InstancePropertyBodies() { return kInstancePropertyBodies; }

}  // namespace engine3d::library
