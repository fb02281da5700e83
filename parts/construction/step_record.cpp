/*
 * Stores a step as its command number followed by just the fields that command uses, and reads it
 * back. FieldsOf gives the ordered field list, which the writer and the reader both walk; IntField
 * turns an integer field into its address in the step, and the other kinds are handled by name.
 * The record holds no field tags or lengths, so reordering, adding or removing a list entry makes
 * existing records read wrongly from that point on.
 */
#include "parts/construction/step_record.h"

#include <algorithm>
#include <span>

namespace parts::construction {
namespace {

// The fields a record can hold, in the words of the save layout.
enum class EField {
  X,
  Y,
  X2,
  Y2,
  W,
  H,
  R1,
  G1,
  B1,
  A1,
  R2,
  G2,
  B2,
  A2,
  CutX,
  CutY,
  CutW,
  CutH,
  Interpolation,
  Whole,
  Text,
  CG,
  FontType,
  FontSize,
  FontR,
  FontG,
  FontB,
  Weight,
  EdgeR,
  EdgeG,
  EdgeB,
  Edge,
  CharSpacing,
  LineSpacing,
};

// The returned span points into a static array, so it stays valid after the call; a plain local
// array would not.
std::span<const EField> FieldsOf(int32_t command)
{
  using enum EField;
  switch (command) {
  case kCreateSurface:
  case kCreatePixelSurface: {
    static constexpr EField f[] = {W, H};
    return f;
  }
  case kCreateCGSurface: {
    static constexpr EField f[] = {CG};
    return f;
  }
  case kFill:
  case kRectangle: {
    static constexpr EField f[] = {X, Y, W, H, R1, G1, B1};
    return f;
  }
  case kFillBlend:
  case kFillWithAlpha: {
    static constexpr EField f[] = {X, Y, W, H, R1, G1, B1, A1};
    return f;
  }
  case kFillAlpha: {
    static constexpr EField f[] = {X, Y, W, H, A1};
    return f;
  }
  case kTextBlend:
  case kTextCopy:
  case kTextAlphaBlend:
  case kTextAlpha: {
    // The order is the stored order: the weight sits between the two font colours, while the edge
    // width follows the edge colour.
    static constexpr EField f[] = {X,      Y,     Text,  FontType, FontSize, FontR,       FontG,      FontB,
                                   Weight, EdgeR, EdgeG, EdgeB,    Edge,     CharSpacing, LineSpacing};
    return f;
  }
  case kGradient: {
    static constexpr EField f[] = {X, Y, W, H, R1, G1, B1, R2, G2, B2};
    return f;
  }
  case kCGPartBlend:
  case kCGPartCopy:
  case kCGPartScaledBlend:
  case kCGPartScaledCopy:
  case kCGPartAlphaBlend:
  case kCGPartScaledAlphaBlend:
  case kCGPartAlphaFill:
  case kCGPartScaledAlphaFill: {
    static constexpr EField f[] = {CG, CutX, CutY, CutW, CutH, X, Y, W, H, Interpolation};
    return f;
  }
  case kGrayscale: {
    static constexpr EField f[] = {X, Y, W, H, Whole};
    return f;
  }
  case kAddFilter:
  case kMultiplyFilter: {
    static constexpr EField f[] = {X, Y, W, H, R1, G1, B1, Whole};
    return f;
  }
  case kLine: {
    // A line keeps its second point in X2 and Y2, where the rectangle commands keep W and H.
    static constexpr EField f[] = {X, Y, X2, Y2, R1, G1, B1, A1};
    return f;
  }
  case kAlphaGradientVertical:
  case kAlphaGradientHorizontal: {
    static constexpr EField f[] = {X, Y, W, H, A1, A2};
    return f;
  }
  // An empty list means the command is unknown, or has no fields: the writer then stores the
  // number alone.
  default: return {};
  }
}

// Gives a pointer to const for a const step, so the writer and the reader share it. Null is the
// answer for Whole, Text, CG, Weight and Edge, and tells the caller to handle the field itself.
template <class Step>
auto IntField(Step& s, EField f) -> decltype(&s.dest.x)
{
  using enum EField;
  switch (f) {
  case X: return &s.dest.x;
  case Y: return &s.dest.y;
  case X2: return &s.dest.x2;
  case Y2: return &s.dest.y2;
  case W: return &s.dest.width;
  case H: return &s.dest.height;
  case R1: return &s.color1.r;
  case G1: return &s.color1.g;
  case B1: return &s.color1.b;
  case A1: return &s.color1.a;
  case R2: return &s.color2.r;
  case G2: return &s.color2.g;
  case B2: return &s.color2.b;
  case A2: return &s.color2.a;
  case CutX: return &s.cut.x;
  case CutY: return &s.cut.y;
  case CutW: return &s.cut.width;
  case CutH: return &s.cut.height;
  case Interpolation: return &s.interpolation;
  case FontType: return &s.font.type;
  case FontSize: return &s.font.size;
  case FontR: return &s.font.color[0];
  case FontG: return &s.font.color[1];
  case FontB: return &s.font.color[2];
  case EdgeR: return &s.font.edgeColor[0];
  case EdgeG: return &s.font.edgeColor[1];
  case EdgeB: return &s.font.edgeColor[2];
  case CharSpacing: return &s.charSpacing;
  case LineSpacing: return &s.lineSpacing;
  default: return nullptr;
  }
}

// Covers the font and edge colours only; the step's own two colours are read back as stored.
bool IsColorPart(EField f)
{
  using enum EField;
  return f == FontR || f == FontG || f == FontB || f == EdgeR || f == EdgeG || f == EdgeB;
}

}  // namespace

void WriteStepRecord(fileimage::CFileImageMaker& out, const CConstructionProcess& step)
{
  using enum EField;
  // A kFill step becomes eight integers: the command, then x, y, width, height, r, g and b. What
  // lies outside the list, such as its font, is not stored and comes back as the default.
  out.WriteInt(step.command);
  for (EField f : FieldsOf(step.command)) {
    if (const int32_t* value = IntField(step, f))
      out.WriteInt(*value);
    else if (f == Whole)
      out.WriteBool(step.whole);
    else if (f == Text)
      out.WriteString(step.text);
    else if (f == CG)
      out.WriteString(step.cgName);
    else if (f == Weight)
      out.WriteFloat(step.font.weight);
    else if (f == Edge)
      out.WriteFloat(step.font.edgeWeight);
  }
}

// The record: docs/save-format.md, "Construction sprite".
bool ReadStepRecord(fileimage::CFileImageAnalyser& in, CConstructionProcess& step)
{
  using enum EField;
  // Cleared first, so that fields outside the command's list hold defaults and not values left
  // from an earlier use.
  step = CConstructionProcess();
  int32_t command = 0;
  if (!in.ReadInt(command)) return false;
  // For an unknown command nothing is read after the number, and the true answer lets Load go on
  // with the next step.
  const std::span<const EField> fields = FieldsOf(command);
  if (fields.size() == 0) return true;  // an unknown command stays a default step
  step.command = command;
  for (EField f : fields) {
    bool ok = true;
    if (int32_t* value = IntField(step, f)) {
      ok = in.ReadInt(*value);
      // A stored 300 becomes 255, the same range MakeStepFont gives to script values.
      if (IsColorPart(f)) *value = std::clamp(*value, 0, 255);
    } else if (f == Whole) {
      uint8_t flag = 0;
      ok = in.ReadByte(flag);
      // Only a byte of exactly 1 sets the flag.
      step.whole = flag == 1;
    } else if (f == Text) {
      ok = in.ReadString(step.text);
    } else if (f == CG) {
      ok = in.ReadString(step.cgName);
    } else if (f == Weight) {
      ok = in.ReadFloat(step.font.weight);
    } else if (f == Edge) {
      ok = in.ReadFloat(step.font.edgeWeight);
    }
    // The step is partly filled at this point, so the caller has to drop it, as Load does with its
    // fresh list.
    if (!ok) return false;
  }
  return true;
}

}  // namespace parts::construction
