// The default pictures as step lists: faces with their gradients and bevels, the arrows
// line by line and the check mark's two strokes.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "parts/construction/construction_sprite.h"
#include "parts/controls/plain_cg.h"
#include "parts/sprites/sprite_services.h"

namespace {

using parts::construction::CConstructionProcess;
using parts::construction::CConstructionSprite;
using parts::controls::CGUIPlainCG;
using parts::controls::EPlainRoutine;
namespace pc = parts::construction;

// Runs one routine on a fresh sprite and returns the recorded steps. No surface is made, so the
// tests need neither a graphics device nor sprite services.
std::vector<CConstructionProcess> Steps(EPlainRoutine routine, int w, int h, int r = 200, int g = 200, int b = 200)
{
  CConstructionSprite sprite(parts::sprites::NoSpriteServices(), nullptr);
  CGUIPlainCG(r, g, b, routine).AddStepsTo(sprite, w, h);
  return sprite.GetProcessList().steps;
}

// Keeps the steps in drawing order, which the tests rely on when they index the result or take its
// last element.
std::vector<CConstructionProcess> Only(const std::vector<CConstructionProcess>& steps, int32_t command)
{
  std::vector<CConstructionProcess> out;
  for (const auto& s : steps)
    if (s.command == command) out.push_back(s);
  return out;
}

// Both ends are inclusive: {12, 12} is a single pixel. The equality is needed to compare whole
// maps of rows.
struct Span {
  int from, to;
  bool operator==(const Span&) const = default;
};

// The black horizontal lines by row: x range, ordered.
std::map<int, Span> Rows(const std::vector<CConstructionProcess>& steps)
{
  std::map<int, Span> rows;
  for (const auto& s : Only(steps, pc::kLine)) {
    // Black is judged by red alone. This drops the bevel lines, which are vertical and take their
    // shade from the face colour, and also the grey lines of a disabled arrow.
    if (s.color1.r != 0 || s.dest.y != s.dest.y2) continue;
    // The ends are sorted, so a line counts the same whichever way it was drawn. A second black
    // line on the same row would replace the first.
    rows[s.dest.y] = {std::min(s.dest.x, s.dest.x2), std::max(s.dest.x, s.dest.x2)};
  }
  return rows;
}

TEST(PlainCG, NormalFaceOfColour200)
{
  const auto steps = Steps(EPlainRoutine::kNormal, 40, 20);
  ASSERT_EQ(steps.size(), 7u);  // gradient, two rectangles, four lines
  const auto& g = steps[0];
  EXPECT_EQ(g.command, pc::kGradient);
  // The gradient runs from C + 10 to C - 10, here 210 to 190. The bevel below uses C + 40 = 240
  // for the lit edges and C - 90 = 110 for the shaded ones.
  EXPECT_EQ(std::vector<int>({g.dest.width, g.dest.height, g.color1.r, g.color2.r}),
            (std::vector<int>{40, 20, 210, 190}));
  const auto rects = Only(steps, pc::kRectangle);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(std::vector<int>({rects[0].dest.y, rects[0].dest.height, rects[0].color1.g}),
            (std::vector<int>{0, 2, 240}));
  EXPECT_EQ(std::vector<int>({rects[1].dest.y, rects[1].dest.height, rects[1].color1.g}),
            (std::vector<int>{18, 2, 110}));
  const auto lines = Only(steps, pc::kLine);
  // Columns of x, y, x2, y2 and shade. Two lines at the left are light and two at the right dark;
  // their ends differ by a pixel, so the exact coordinates matter and not just the count.
  const std::vector<std::vector<int>> expected = {
      {0, 2, 0, 18, 240}, {1, 2, 1, 17, 240}, {38, 2, 38, 17, 110}, {39, 1, 39, 17, 110}};
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& d = lines[i].dest;
    EXPECT_EQ(std::vector<int>({d.x, d.y, d.x2, d.y2, lines[i].color1.b}), expected[i]) << i;
    EXPECT_EQ(lines[i].color1.a, 255);
  }
}

TEST(PlainCG, FacesPickTheirColoursUnclamped)
{
  struct Case {
    EPlainRoutine routine;
    // light is the shade of the upper rectangle (step 1) and dark that of the lower one (step 2).
    // On the pressed faces the upper one is the darker, C - 50 = 200 against C + 40 = 290, which
    // makes the button look sunk.
    int top, bottom, light, dark;
  };
  // Colour 250 so that C + 40 passes 255: steps carry the values as computed.
  const Case cases[] = {
      {EPlainRoutine::kNormal, 260, 240, 290, 160},
      {EPlainRoutine::kOnCursor, 290, 270, 290, 160},
      {EPlainRoutine::kPressed, 250, 230, 200, 290},
      {EPlainRoutine::kPressedOnCursor, 280, 260, 200, 290},
  };
  for (const Case& c : cases) {
    const auto steps = Steps(c.routine, 30, 30, 250, 250, 250);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[0].color1.r, c.top);
    EXPECT_EQ(steps[0].color2.r, c.bottom);
    EXPECT_EQ(steps[1].color1.r, c.light);
    EXPECT_EQ(steps[2].color1.r, c.dark);
  }
  // Disabled: a grey gradient and bevel first, then the face's own pair over it.
  const auto disabled = Steps(EPlainRoutine::kDisabled, 30, 30, 100, 100, 100);
  const auto gradients = Only(disabled, pc::kGradient);
  ASSERT_EQ(gradients.size(), 2u);
  // The first pair, 240 and 230, is the grey underlay; the second is the face's own, 100 + 40 and
  // 100 + 30.
  EXPECT_EQ(
      std::vector<int>({gradients[0].color1.r, gradients[0].color2.r, gradients[1].color1.r, gradients[1].color2.r}),
      (std::vector<int>{240, 230, 140, 130}));
  // Two full faces of seven steps: a gradient, two rectangles and four lines each.
  EXPECT_EQ(disabled.size(), 14u);
}

TEST(PlainCG, SmallFacesHaveNoBevelAndNoRoutineAddsNothing)
{
  // The bevel needs at least 8 pixels both ways. A side of 7 leaves just the gradient, however
  // long the other side is, while 8 x 8 gets all seven steps.
  EXPECT_EQ(Steps(EPlainRoutine::kNormal, 200, 7).size(), 1u);
  EXPECT_EQ(Steps(EPlainRoutine::kNormal, 7, 30).size(), 1u);
  EXPECT_EQ(Steps(EPlainRoutine::kNormal, 8, 8).size(), 7u);
  EXPECT_TRUE(Steps(EPlainRoutine::kNone, 30, 30).empty());
  // Arrows and marks of a picture of size 0 add no lines.
  EXPECT_TRUE(Only(Steps(EPlainRoutine::kUpArrowNormal, 0, 0), pc::kLine).empty());
  EXPECT_TRUE(Only(Steps(EPlainRoutine::kCheckNormal, 0, 0), pc::kLine).empty());
}

TEST(PlainCG, UpArrowOf24Pixels)
{
  // The apex is one pixel at row 7, and the arrow grows by one pixel on both sides at every second
  // row: the half width is (y - 6) / 2 in whole numbers, so row 10 gives 2 (10 to 14) and row 16
  // gives 5 (7 to 17).
  const std::map<int, Span> normal = Rows(Steps(EPlainRoutine::kUpArrowNormal, 24, 24));
  const std::map<int, Span> expected = {{7, {12, 12}}, {8, {11, 13}}, {9, {11, 13}}, {10, {10, 14}}, {11, {10, 14}},
                                        {12, {9, 15}}, {13, {9, 15}}, {14, {8, 16}}, {15, {8, 16}},  {16, {7, 17}}};
  EXPECT_EQ(normal, expected);
  // Pressed: one pixel right and down.
  std::map<int, Span> moved;
  for (const auto& [y, span] : expected) moved[y + 1] = {span.from + 1, span.to + 1};
  EXPECT_EQ(Rows(Steps(EPlainRoutine::kUpArrowPressed, 24, 24)), moved);
  // Down: the same rows upside down; disabled arrows are grey.
  const std::map<int, Span> down = Rows(Steps(EPlainRoutine::kDownArrowNormal, 24, 24));
  ASSERT_EQ(down.size(), 10u);
  // Row y becomes 23 - y: the apex moves from 7 to 16 and the widest row from 16 to 7.
  EXPECT_EQ(down.at(16), (Span{12, 12}));
  EXPECT_EQ(down.at(7), (Span{7, 17}));
  EXPECT_TRUE(Rows(Steps(EPlainRoutine::kUpArrowDisabled, 24, 24)).empty());
  const auto grey = Only(Steps(EPlainRoutine::kUpArrowDisabled, 24, 24), pc::kLine);
  // The arrow is drawn after the face, so the last line belongs to the arrow and not to the bevel.
  EXPECT_EQ(grey.back().color1.r, 180);
}

TEST(PlainCG, SideArrowsAreColumns)
{
  for (EPlainRoutine routine : {EPlainRoutine::kLeftArrowNormal, EPlainRoutine::kRightArrowNormal}) {
    std::map<int, Span> columns;
    for (const auto& s : Only(Steps(routine, 24, 24), pc::kLine)) {
      // Skips the bevel's lines, which are vertical too and would otherwise be counted as arrow
      // columns.
      if (s.color1.r != 0) continue;
      ASSERT_EQ(s.dest.x, s.dest.x2);
      columns[s.dest.x] = {std::min(s.dest.y, s.dest.y2), std::max(s.dest.y, s.dest.y2)};
    }
    ASSERT_EQ(columns.size(), 10u);
    // The left arrow is the up arrow with x and y exchanged; the right one mirrors it, column x
    // becoming 23 - x, so apex and base trade places.
    const int apex = routine == EPlainRoutine::kLeftArrowNormal ? 7 : 16;
    const int base = routine == EPlainRoutine::kLeftArrowNormal ? 16 : 7;
    EXPECT_EQ(columns.at(apex), (Span{12, 12}));
    EXPECT_EQ(columns.at(base), (Span{7, 17}));
  }
}

TEST(PlainCG, CheckMarkOf16Pixels)
{
  // Box (3.2, 3.2) of 9.6: strokes of 2 and 6 columns, each line 1 pixel long (e = 1).
  std::vector<std::vector<int>> lines;
  for (const auto& s : Only(Steps(EPlainRoutine::kCheckNormal, 16, 16), pc::kLine)) {
    if (s.color1.r != 0) continue;
    lines.push_back({s.dest.x, s.dest.y, s.dest.y2});
  }
  // Entries are x, y, y2 in drawing order. The mark goes down one pixel per column to its lowest
  // point at x = 5, then up one per column to x = 10.
  const std::vector<std::vector<int>> expected = {{3, 8, 9},   {4, 9, 10},  // down to the right
                                                  {5, 10, 11}, {6, 9, 10}, {7, 8, 9},
                                                  {8, 7, 8},   {9, 6, 7},  {10, 5, 6}};  // up to the right
  EXPECT_EQ(lines, expected);
  // Pressed moves the mark; the disabled mark stays black.
  const auto pressed = Only(Steps(EPlainRoutine::kCheckPressed, 16, 16), pc::kLine);
  // The last column of the normal mark is x = 10, so 11 is the shift of one pixel to the right.
  EXPECT_EQ(pressed.back().dest.x, 11);
  const auto disabled = Only(Steps(EPlainRoutine::kCheckDisabled, 16, 16), pc::kLine);
  EXPECT_EQ(disabled.back().color1.r, 0);
}

TEST(PlainCG, RoutineChangesMarkTheObjectColoursDoNot)
{
  CGUIPlainCG plain;
  EXPECT_FALSE(plain.IsChanged());
  // A colour change leaves no mark, so code that watches IsChanged() alone will not notice it.
  plain.SetColor(1, 2, 3);
  EXPECT_FALSE(plain.IsChanged());
  plain.SetRoutine(EPlainRoutine::kNormal);
  EXPECT_TRUE(plain.IsChanged());
  CConstructionSprite sprite(parts::sprites::NoSpriteServices(), nullptr);
  plain.AddStepsTo(sprite, 10, 10);
  // AddStepsTo clears the mark once the steps are written. Setting the same routine again then
  // leaves it clear, because only a different routine marks the object.
  EXPECT_FALSE(plain.IsChanged());
  plain.SetRoutine(EPlainRoutine::kNormal);
  EXPECT_FALSE(plain.IsChanged());
}

}  // namespace
