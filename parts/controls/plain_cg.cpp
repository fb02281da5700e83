/*
 * Draws plain button faces, with or without an arrow or check mark, as construction steps in a
 * given base colour. The chosen routine picks a table row that names a face, a mark and the mark's
 * variant; the face is laid down first and the mark on top of it. AddSteps prepares the sprite of
 * one state and passes it to AddStepsTo, which can also be called with a sprite directly. Steps
 * are only appended here: creating the surface and calling Build are left to the caller.
 */
#include "parts/controls/plain_cg.h"

#include <algorithm>
#include <cmath>

namespace parts::controls {
namespace {

using construction::CConstructionSprite;

// Plus does not clamp: 230 plus 40 gives 270, and the step receives that value.
struct SColor {
  int32_t r, g, b;
  SColor Plus(int32_t k) const { return {r + k, g + k, b + k}; }
};

enum class EFace { kNormal, kOnCursor, kPressed, kPressedOnCursor, kDisabled };
enum class EMark { kNone, kUp, kDown, kLeft, kRight, kCheck };
enum class EVariant { kPlain, kPressed, kDisabled };

// The variant affects the mark only; the look of the button itself comes from the face.
struct SRoutineRow {
  EFace face;
  EMark mark;
  EVariant variant;
};

// One row per routine, in the order of EPlainRoutine (kNone has no row).
constexpr SRoutineRow kRoutines[] = {
    {EFace::kNormal, EMark::kNone, EVariant::kPlain},
    {EFace::kOnCursor, EMark::kNone, EVariant::kPlain},
    {EFace::kPressed, EMark::kNone, EVariant::kPlain},
    {EFace::kDisabled, EMark::kNone, EVariant::kPlain},
    {EFace::kPressedOnCursor, EMark::kNone, EVariant::kPlain},
#define PLAIN_CG_MARK_ROWS(mark)                                                        \
  {EFace::kNormal, mark, EVariant::kPlain}, {EFace::kOnCursor, mark, EVariant::kPlain}, \
      {EFace::kPressed, mark, EVariant::kPressed},                                      \
  {                                                                                     \
    EFace::kDisabled, mark, EVariant::kDisabled                                         \
  }
    PLAIN_CG_MARK_ROWS(EMark::kUp),
    PLAIN_CG_MARK_ROWS(EMark::kDown),
    PLAIN_CG_MARK_ROWS(EMark::kLeft),
    PLAIN_CG_MARK_ROWS(EMark::kRight),
    PLAIN_CG_MARK_ROWS(EMark::kCheck),
#undef PLAIN_CG_MARK_ROWS
};
// Five bare faces and five marks with four rows each make 25 rows, so kCheckDisabled has to be 25.
// This checks the count, not the order: swapped rows would still compile and draw the wrong
// picture.
static_assert(std::size(kRoutines) == static_cast<size_t>(EPlainRoutine::kCheckDisabled));

// Cuts toward zero, so callers add 0.5 first where they want rounding.
int32_t Trunc(float v) { return static_cast<int32_t>(std::trunc(v)); }

void Gradient(CConstructionSprite& s, int32_t w, int32_t h, SColor top, SColor bottom)
{
  s.AddGradient(w, h, top.r, top.g, top.b, bottom.r, bottom.g, bottom.b);
}

void Line(CConstructionSprite& s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, SColor c)
{
  s.AddLine(x1, y1, x2, y2, c.r, c.g, c.b);
}

// A frame two pixels thick, with light on the top and left and dark on the bottom and right.
// Pictures under 8 pixels either way get none and keep the bare gradient.
void Bevel(CConstructionSprite& s, int32_t w, int32_t h, SColor light, SColor dark)
{
  if (w < 8 || h < 8) return;
  s.AddRectangle(0, 0, w, 2, light.r, light.g, light.b);
  s.AddRectangle(0, h - 2, w, 2, dark.r, dark.g, dark.b);
  // The side lines come after the bars and partly overlap them: the outer right line starts at row
  // 1, inside the top bar, so light and dark meet in a step at that corner.
  Line(s, 0, 2, 0, h - 2, light);
  Line(s, 1, 2, 1, h - 3, light);
  Line(s, w - 2, 2, w - 2, h - 3, dark);
  Line(s, w - 1, 1, w - 1, h - 3, dark);
}

void Face(CConstructionSprite& s, int32_t w, int32_t h, SColor c, EFace face)
{
  // The gradient covers the whole face, so the bevel has to follow it. The pressed faces pass the
  // darker colour as light and the lighter one as dark, which makes the button look sunk. For a
  // channel of 200, kNormal runs from 210 to 190 between edges of 240 and 110.
  switch (face) {
  case EFace::kNormal:
    Gradient(s, w, h, c.Plus(10), c.Plus(-10));
    Bevel(s, w, h, c.Plus(40), c.Plus(-90));
    break;
  case EFace::kOnCursor:
    Gradient(s, w, h, c.Plus(40), c.Plus(20));
    Bevel(s, w, h, c.Plus(40), c.Plus(-90));
    break;
  case EFace::kPressed:
    Gradient(s, w, h, c, c.Plus(-20));
    Bevel(s, w, h, c.Plus(-50), c.Plus(40));
    break;
  case EFace::kPressedOnCursor:
    Gradient(s, w, h, c.Plus(30), c.Plus(10));
    Bevel(s, w, h, c.Plus(-50), c.Plus(40));
    break;
  case EFace::kDisabled:
    Gradient(s, w, h, {240, 240, 240}, {230, 230, 230});
    Bevel(s, w, h, {230, 230, 230}, {240, 240, 240});
    Gradient(s, w, h, c.Plus(40), c.Plus(30));
    Bevel(s, w, h, c.Plus(30), c.Plus(40));
    break;
  }
}

// Arrows fill a box of 0.4 of the picture, 0.3 in from the top-left corner: one line per
// row (up, down) or column (left, right), widening by one pixel every other line.
void Arrow(CConstructionSprite& s, int32_t w, int32_t h, EMark mark, EVariant variant)
{
  // Pressed moves the mark one pixel right and down without changing its size.
  const float shift = variant == EVariant::kPressed ? 1.0f : 0.0f;
  const float x0 = 0.3f * static_cast<float>(w) + shift;
  const float y0 = 0.3f * static_cast<float>(h) + shift;
  const float bw = 0.4f * static_cast<float>(w);
  const float bh = 0.4f * static_cast<float>(h);
  const SColor c = variant == EVariant::kDisabled ? SColor{180, 180, 180} : SColor{0, 0, 0};
  const bool vertical = mark == EMark::kUp || mark == EMark::kDown;
  const float length = vertical ? bh : bw;  // lines drawn
  const float m = (vertical ? bw : bh) * 0.5f;
  // k counts from the tip, so up and left start at the box's near edge and down and right at its
  // far edge. For a plain up arrow in 20 x 20 the box is 8 x 8 at (6, 6) and m is 4: k = 0 is the
  // point (10, 6), k = 7 the line from x = 14 to 6 at y = 13. An empty box never enters the loop,
  // so length is not 0 in the division.
  for (int32_t k = 0; static_cast<float>(k) < length; ++k) {
    const float kf = static_cast<float>(k);
    const int32_t o = Trunc(kf * m / length + 0.5f);
    switch (mark) {
    case EMark::kUp:
    case EMark::kDown: {
      const int32_t y = Trunc(mark == EMark::kUp ? y0 + kf : y0 + bh - kf);
      Line(s, Trunc(x0 + m + static_cast<float>(o)), y, Trunc(x0 + m - static_cast<float>(o)), y, c);
      break;
    }
    default: {
      const int32_t x = Trunc(mark == EMark::kLeft ? x0 + kf : x0 + bw - kf);
      Line(s, x, Trunc(y0 + m + static_cast<float>(o)), x, Trunc(y0 + m - static_cast<float>(o)), c);
      break;
    }
    }
  }
}

// Two strokes of vertical lines in a box of 0.6 of the picture: down to the right over
// 0.3 of the box's width, then up to the right over 0.7.
void CheckMark(CConstructionSprite& s, int32_t w, int32_t h, EVariant variant)
{
  const float shift = variant == EVariant::kPressed ? 1.0f : 0.0f;
  const float x0 = 0.2f * static_cast<float>(w) + shift;
  const float y0 = 0.2f * static_cast<float>(h) + shift;
  const float bw = 0.6f * static_cast<float>(w);
  const float bh = 0.6f * static_cast<float>(h);
  // Height of each vertical line, which gives the strokes their thickness; in a box under 5 pixels
  // high it is 0 and the lines start and end on the same row.
  const float e = static_cast<float>(Trunc(0.2f * bh));
  const SColor black{0, 0, 0};
  const int32_t c1 = Trunc(0.3f * bw);
  // Goes down from 0.5 to 0.8 of the box's height. In 20 x 20 the box is 12 x 12 at (4, 4), c1 is
  // 3, and the lines start at rows 10, 11 and 12 in columns 4 to 6.
  for (int32_t i = 0; i < c1; ++i) {
    const int32_t x = Trunc(x0 + static_cast<float>(i));
    const float y = y0 + 0.5f * bh + 0.3f * bh * static_cast<float>(i) / static_cast<float>(c1);
    Line(s, x, Trunc(y), x, Trunc(y + e), black);
  }
  const int32_t c2 = Trunc(0.7f * bw);
  const int32_t xs = Trunc(x0 + static_cast<float>(std::max(c1, 0)));
  // Starts at 0.8 of the height, where the first stroke was heading, and climbs toward 0.1. In the
  // same 20 x 20 picture c2 is 8: columns 7 to 14, from row 13 up to row 6.
  for (int32_t i = 0; i < c2; ++i) {
    const int32_t x = xs + i;
    const float y = y0 + 0.8f * bh - 0.7f * bh * static_cast<float>(i) / static_cast<float>(c2);
    Line(s, x, Trunc(y), x, Trunc(y + e), black);
  }
}

}  // namespace

void CGUIPlainCG::SetRoutine(EPlainRoutine routine)
{
  if (routine == m_routine) return;
  m_routine = routine;
  m_changed = true;
}

void CGUIPlainCG::SetColor(int32_t r, int32_t g, int32_t b)
{
  // Only stored: the colour takes effect the next time steps are added.
  m_r = r;
  m_g = g;
  m_b = b;
}

void CGUIPlainCG::AddSteps(sprites::CLLParts& holder, int32_t width, int32_t height, int32_t state)
{
  // Cleared before the tests, so kNone counts as handled too.
  m_changed = false;
  if (m_routine == EPlainRoutine::kNone) return;
  if (!holder.SetSpriteType(construction::kConstructionSpriteKind, state)) return;
  if (auto* sprite = dynamic_cast<CConstructionSprite*>(holder.GetSprite(state))) AddStepsTo(*sprite, width, height);
}

void CGUIPlainCG::AddStepsTo(CConstructionSprite& sprite, int32_t width, int32_t height)
{
  m_changed = false;
  const auto index = static_cast<size_t>(m_routine);
  // Value 0 has no row, hence the shift by one: value 8 reads row 7, the pressed face with an up
  // arrow.
  if (index == 0 || index > std::size(kRoutines)) return;
  const SRoutineRow& row = kRoutines[index - 1];
  Face(sprite, width, height, {m_r, m_g, m_b}, row.face);
  if (row.mark == EMark::kCheck) {
    CheckMark(sprite, width, height, row.variant);
  } else if (row.mark != EMark::kNone) {
    Arrow(sprite, width, height, row.mark, row.variant);
  }
}

}  // namespace parts::controls
