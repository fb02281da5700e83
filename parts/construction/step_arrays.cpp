/*
 * Moves a step between its struct form and the flat script arrays. Both directions walk the same
 * slot table, each from its own starting index, so the two layouts cannot drift apart in order.
 * The whole flag, the floats and the strings are not in the table and are copied one by one.
 */
#include "parts/construction/step_arrays.h"

namespace parts::construction {
namespace {

// The step's 22 ints and the font's 8, in array order, as pointers into the step.
template <class Step>
auto IntSlots(Step& s)
{
  using Int = decltype(&s.command);
  // Int is a plain or a const pointer depending on Step, which lets one table serve both writing
  // and reading. Moving an entry changes the script layout in both directions.
  return std::vector<Int>{&s.command,           &s.interpolation,    &s.cut.x,         &s.cut.y,
                          &s.cut.width,         &s.cut.height,       &s.dest.x,        &s.dest.y,
                          &s.dest.x2,           &s.dest.y2,          &s.dest.width,    &s.dest.height,
                          &s.color1.r,          &s.color1.g,         &s.color1.b,      &s.color1.a,
                          &s.color2.r,          &s.color2.g,         &s.color2.b,      &s.color2.a,
                          &s.charSpacing,       &s.lineSpacing,      &s.font.type,     &s.font.size,
                          &s.font.color[0],     &s.font.color[1],    &s.font.color[2], &s.font.edgeColor[0],
                          &s.font.edgeColor[1], &s.font.edgeColor[2]};
}

// The command is taken from ints[2] when adding and put into ints[3] when reading back.
constexpr size_t kFirstAddInt = 2;
constexpr size_t kFirstReadInt = 3;

}  // namespace

bool StepFromArrays(const std::vector<int32_t>& ints, const std::vector<float>& floats,
                    const std::vector<std::string>& strings, CConstructionProcess& step)
{
  if (ints.size() < kAddIntCount || floats.size() < kStepFloatCount || strings.size() < kStepStringCount) return false;
  CConstructionProcess s;
  const auto slots = IntSlots(s);
  // The 30 slots take ints[2] to ints[31], which leaves ints[32], the last of the 33, for the
  // flag.
  for (size_t i = 0; i < slots.size(); ++i) *slots[i] = ints[kFirstAddInt + i];
  // The loop stored the font colours unclamped; rebuilding the font from them brings them into
  // range and adds the two weights.
  s.font = MakeStepFont(s.font.type, s.font.size, s.font.color[0], s.font.color[1], s.font.color[2], floats[0],
                        floats[1], s.font.edgeColor[0], s.font.edgeColor[1], s.font.edgeColor[2]);
  s.whole = ints[kFirstAddInt + slots.size()] == 1;
  s.text = strings[0];
  s.cgName = strings[1];
  step = std::move(s);
  return true;
}

bool StepToArrays(const CConstructionProcess& step, std::vector<int32_t>& ints, std::vector<float>& floats,
                  std::vector<std::string>& strings)
{
  if (ints.size() < kReadIntCount || floats.size() < kStepFloatCount || strings.size() < kStepStringCount) return false;
  const auto slots = IntSlots(step);
  for (size_t i = 0; i < slots.size(); ++i) ints[kFirstReadInt + i] = *slots[i];
  // The slots filled ints[3] to ints[32], so the flag lands in ints[33].
  ints[kFirstReadInt + slots.size()] = step.whole ? 1 : 0;
  floats[0] = step.font.weight;
  floats[1] = step.font.edgeWeight;
  strings[0] = step.text;
  strings[1] = step.cgName;
  return true;
}

}  // namespace parts::construction
