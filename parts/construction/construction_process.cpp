/*
 * Fills in drawing steps, and compares and hashes them singly or as ordered lists. The setters
 * only record a command and its operands; nothing is drawn here. Ints lays the integer fields out
 * in one fixed order for both Equals and HashProcess, while the font, the strings and the whole
 * flag are handled separately in each. A new field must reach Equals to count in comparisons, and
 * HashProcess may mix in only what Equals compares.
 */
#include "parts/construction/construction_process.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace parts::construction {

void CConstructionProcess::SetCreateCGSurface(const std::string& name)
{
  command = kCreateCGSurface;
  cgName = name;
}

// Also the first half of SetFillBlend, SetFillWithAlpha, SetGradient and SetRectangle. The alpha
// of color1 keeps its earlier value, which still counts in Equals when a step is reused.
void CConstructionProcess::SetFill(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b)
{
  command = kFill;
  dest.x = x, dest.y = y, dest.width = w, dest.height = h;
  color1.r = r, color1.g = g, color1.b = b;
}

void CConstructionProcess::SetFillBlend(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b,
                                        int32_t a)
{
  SetFill(x, y, w, h, r, g, b);
  // Has to follow SetFill, which has just set the command to kFill.
  command = kFillBlend;
  color1.a = a;
}

void CConstructionProcess::SetFillWithAlpha(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b,
                                            int32_t a)
{
  SetFill(x, y, w, h, r, g, b);
  command = kFillWithAlpha;
  color1.a = a;
}

void CConstructionProcess::SetText(int32_t x, int32_t y, const std::string& value, const SStepFont& f, int32_t chars,
                                   int32_t lines)
{
  command = kTextBlend;
  // Text sets a position only; the destination's width and height stay as they were.
  dest.x = x, dest.y = y;
  text = value;
  font = f;
  charSpacing = chars;
  lineSpacing = lines;
}

void CConstructionProcess::SetGradient(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r1, int32_t g1, int32_t b1,
                                       int32_t r2, int32_t g2, int32_t b2)
{
  SetFill(x, y, w, h, r1, g1, b1);
  command = kGradient;
  color2.r = r2, color2.g = g2, color2.b = b2;
}

void CConstructionProcess::SetRectangle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b)
{
  SetFill(x, y, w, h, r, g, b);
  command = kRectangle;
}

void CConstructionProcess::SetCGPartCopy(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h,
                                         int32_t cutX, int32_t cutY, int32_t cutW, int32_t cutH, int32_t type)
{
  command = kCGPartCopy;
  cgName = name;
  dest.x = x, dest.y = y, dest.width = w, dest.height = h;
  cut = {cutX, cutY, cutW, cutH};
  interpolation = type;
}

void CConstructionProcess::SetLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b,
                                   int32_t a)
{
  command = kLine;
  // The line's end goes into x2 and y2 as a point, not as a size.
  dest.x = x1, dest.y = y1, dest.x2 = x2, dest.y2 = y2;
  color1 = {r, g, b, a};
}

void CConstructionProcess::SetAlphaGradientVertical(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a1, int32_t a2)
{
  command = kAlphaGradientVertical;
  dest.x = x, dest.y = y, dest.width = w, dest.height = h;
  // Only the two alphas are set; the red, green and blue of both colours keep their values.
  color1.a = a1;
  color2.a = a2;
}

void CConstructionProcess::SetAlphaGradientHorizontal(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a1,
                                                      int32_t a2)
{
  SetAlphaGradientVertical(x, y, w, h, a1, a2);
  // Replaces the vertical command set by the call above; the operands are stored the same way for
  // both directions.
  command = kAlphaGradientHorizontal;
}

namespace {

// The 22 integers in their record order: command, interpolation, cut, destination, the
// two colours, the spacings.
void Ints(const CConstructionProcess& s, int32_t (&out)[22])
{
  // An integer field left out here would be ignored by comparison and hash alike. The size 22 is
  // repeated in the copy below and in the buffers of Equals and HashProcess, so all must change
  // together.
  const int32_t values[22] = {s.command,  s.interpolation, s.cut.x,       s.cut.y,      s.cut.width,  s.cut.height,
                              s.dest.x,   s.dest.y,        s.dest.x2,     s.dest.y2,    s.dest.width, s.dest.height,
                              s.color1.r, s.color1.g,      s.color1.b,    s.color1.a,   s.color2.r,   s.color2.g,
                              s.color2.b, s.color2.a,      s.charSpacing, s.lineSpacing};
  std::copy(values, values + 22, out);
}

}  // namespace

bool CConstructionProcess::Equals(const CConstructionProcess& o) const
{
  int32_t a[22], b[22];
  Ints(*this, a);
  Ints(o, b);
  // Fields the command does not use count too: two fills that differ only in text are unequal.
  return std::equal(a, a + 22, b) && font == o.font && text == o.text && cgName == o.cgName && whole == o.whole;
}

size_t HashProcess(const CConstructionProcess& s)
{
  uint64_t h = 1469598103934665603ull;
  // The exclusive or followed by a multiplication makes the order of values matter, so swapping x
  // and y normally changes the hash. The unsigned product simply wraps.
  const auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  int32_t ints[22];
  Ints(s, ints);
  // The cast stops sign extension, so -1 enters as 4294967295.
  for (int32_t v : ints) mix(static_cast<uint32_t>(v));
  const SStepFont& f = s.font;
  for (int32_t v : {f.type, f.size, f.color[0], f.color[1], f.color[2], f.color[3], f.edgeColor[0], f.edgeColor[1],
                    f.edgeColor[2], f.edgeColor[3]})
    mix(static_cast<uint32_t>(v));
  // Adding 0.0 turns -0.0 into 0.0, which compares equal to it.
  mix(std::bit_cast<uint32_t>(f.weight + 0.0f));
  mix(std::bit_cast<uint32_t>(f.edgeWeight + 0.0f));
  // std::hash is only guaranteed to repeat within one run of the program, so this result must not
  // be saved and compared later.
  mix(std::hash<std::string>{}(s.text));
  mix(std::hash<std::string>{}(s.cgName));
  mix(s.whole ? 1 : 0);
  return static_cast<size_t>(h);
}

bool CConstructionProcessList::Equals(const CConstructionProcessList& other) const
{
  // Checking the lengths first also keeps the index below valid in the other list.
  if (steps.size() != other.steps.size()) return false;
  for (size_t i = 0; i < steps.size(); ++i)
    if (!steps[i].Equals(other.steps[i])) return false;
  return true;
}

size_t CConstructionProcessList::Hash() const
{
  size_t h = steps.size();
  // Multiplying by 31 makes the order of steps count: two steps hashing to 5 and 7 give 2084, and
  // 2144 when swapped. An empty list gives 0.
  for (const CConstructionProcess& s : steps) h = h * 31 + HashProcess(s);
  return h;
}

}  // namespace parts::construction
