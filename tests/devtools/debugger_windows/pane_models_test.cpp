/*
 * Checks the panes' arithmetic with no window or debugger behind it: scroll positions, row and
 * column sizes, the splitter, the Enter key of the tree and the tab strip. Each test feeds events
 * to one model and compares its state after them, so within a test the steps build on one another
 * and their order matters.
 */
#include <gtest/gtest.h>

#include "devtools/debugger_windows/pane_models.h"

using namespace debugger_windows;

namespace {

TEST(PaneModels, ScrollClampsToMaximumMinusOne)
{
  // Page down from 5 lands on 5 + 4 = 9, and page up from 2 stops at 0 instead of -2. The last
  // three codes leave the position alone.
  struct Case {
    int start, code, track, expected;
  } cases[] = {
      {0, kLineUp, 0, 0},      {5, kLineDown, 0, 6},      {5, kPageDown, 0, 9},  // 10 rows, page 4
      {8, kLineDown, 0, 9},    {9, kLineDown, 0, 9},      {2, kPageUp, 0, 0},   {3, kThumbTrack, 7, 7},
      {3, kThumbTrack, 50, 9}, {3, kThumbPosition, 7, 3}, {3, kTop, 0, 3},      {3, kBottom, 0, 3},
  };
  for (const Case& c : cases) {
    SScrollBar bar;
    bar.SetRange(11, 4);  // range 0..10
    bar.position = c.start;
    bar.Scroll(c.code, c.track);
    EXPECT_EQ(bar.position, c.expected) << c.start << " " << c.code;
  }
}

TEST(PaneModels, RowsMetricsWheelAndEnsureVisible)
{
  SRowsMetrics rows;
  EXPECT_EQ(rows.RowHeight(), 17);
  EXPECT_EQ(rows.ColumnWidth(), 8);
  rows.Layout(100, 80, 640, 170);  // 10 visible rows
  EXPECT_EQ(rows.vertical.page, 10);
  EXPECT_EQ(rows.horizontal.page, 80);
  // Only the sign of the wheel value counts: -120 and -1 both move three rows down, and 0 moves
  // three rows up.
  rows.Wheel(-120);
  EXPECT_EQ(rows.vertical.position, 3);
  rows.Wheel(-1);
  EXPECT_EQ(rows.vertical.position, 6);
  rows.Wheel(0);
  EXPECT_EQ(rows.vertical.position, 3);
  // Row 50 less half of the 10 visible rows gives 45; asking again changes nothing, as the row is
  // now in view.
  rows.EnsureVisible(50, 170);  // below the visible part: to the middle
  EXPECT_EQ(rows.vertical.position, 45);
  rows.EnsureVisible(50, 170);
  EXPECT_EQ(rows.vertical.position, 45);
  rows.EnsureVisible(0, 170);
  EXPECT_EQ(rows.vertical.position, 0);
  // 35 / 17 is 2, added to a scroll position of 0.
  EXPECT_EQ(rows.RowAt(35), 2);
  rows.SetFontSize(1);
  EXPECT_EQ(rows.ColumnWidth(), 1);
}

TEST(PaneModels, SplitterKeepsMinimumsAndFollowsOnlyTheLeftButtonAlone)
{
  EXPECT_EQ(CSplitterModel::ClampLeft(0, 300), 4);
  // Of 300 pixels the bar takes 2 and the right pane keeps 4, which leaves 294 for the left.
  EXPECT_EQ(CSplitterModel::ClampLeft(1000, 300), 294);
  EXPECT_EQ(CSplitterModel::ClampLeft(120, 300), 120);
  CSplitterModel split(100);
  split.MouseMove(50, 300, true);  // not dragging yet
  EXPECT_EQ(split.Left(), 100);
  split.ButtonDown();
  split.MouseMove(150, 300, false);  // shift or ctrl held too
  EXPECT_EQ(split.Left(), 100);
  split.MouseMove(150, 300, true);
  EXPECT_EQ(split.Left(), 150);
  // The release also sets the position, clamped like a move, and ends the drag.
  split.ButtonUp(1000, 300);
  EXPECT_FALSE(split.Dragging());
  EXPECT_EQ(split.Left(), 294);
  EXPECT_EQ(split.RightX(), 296);
  EXPECT_EQ(split.RightWidth(300), 4);
}

TEST(PaneModels, TreeEnterActivatesOnlyForAPressMadeWithTheFocus)
{
  CTreeEnterKey keys;
  keys.FocusGained(false);
  keys.KeyDown();
  EXPECT_TRUE(keys.KeyUp());
  EXPECT_FALSE(keys.KeyUp());  // one release, one activation
  keys.FocusGained(true);      // Enter held while the focus arrives
  keys.KeyDown();              // its repeat
  EXPECT_FALSE(keys.KeyUp());
  keys.KeyDown();  // the next press counts
  EXPECT_TRUE(keys.KeyUp());
}

TEST(PaneModels, TabStripHitTestAndSelection)
{
  // Tabs start at x = 2, are 4 wider than their caption and cover y 0 to 22. The last case lies
  // inside "b" but beyond a strip only 40 wide.
  CTabStripModel tabs;
  EXPECT_EQ(tabs.Current(), -1);
  tabs.AddTab("a", 30);  // 34 wide: [2, 36)
  tabs.AddTab("b", 20);  // 24 wide: [36, 60)
  EXPECT_EQ(tabs.Current(), 0);
  struct Case {
    int x, y, width, tab;
  } cases[] = {{2, 5, 200, 0},  {35, 5, 200, 0},   {36, 0, 200, 1},   {59, 22, 200, 1}, {60, 5, 200, -1},
               {1, 5, 200, -1}, {10, 23, 200, -1}, {10, -1, 200, -1}, {40, 5, 40, -1}};
  for (const Case& c : cases) EXPECT_EQ(tabs.HitTest(c.x, c.y, c.width), c.tab) << c.x << "," << c.y;
  tabs.Select(1);
  EXPECT_EQ(tabs.Current(), 1);
  // An index without a tab keeps the selection.
  tabs.Select(5);
  EXPECT_EQ(tabs.Current(), 1);
}

}  // namespace
