/*
 * Feeds window rectangles, as dragged by one edge or corner, through ApplyAspectSizing and
 * compares all four sides of the corrected result. The base size is 1280 by 720 with a track limit
 * of 1920 by 1080, and the fifth argument switches from keeping the ratio to free sizing.
 */
#include <gtest/gtest.h>

#include "shell/window/proportional_sizing.h"

namespace {

using namespace korv40;

SizingMetrics Screen()
{
  SizingMetrics m;
  m.maxTrackWidth = 1920;
  m.maxTrackHeight = 1080;
  return m;
}

TEST(AspectSizing, TheDraggedEdgeDecidesWhichSideFollows)
{
  // An edge drag derives the other dimension: width 1000 gives 1000 * 720 / 1280 = 562.5, cut to
  // 562. A corner takes the larger fit and the opposite corner stays put.
  struct Case {
    int edge;
    SizingRect proposed;
    SizingRect expected;
  } cases[] = {
      {kRight, {0, 0, 1000, 720}, {0, 0, 1000, 562}},
      {kLeft, {280, 0, 1280, 720}, {280, 0, 1280, 562}},
      {kBottom, {0, 0, 1280, 360}, {0, 0, 640, 360}},
      {kTop, {0, 360, 1280, 720}, {0, 360, 640, 720}},
      {kBottomRight, {0, 0, 1000, 720}, {0, 0, 1280, 720}},  // the taller side wins
      {kBottomRight, {0, 0, 1280, 900}, {0, 0, 1600, 900}},
      {kTopLeft, {280, 0, 1280, 720}, {0, 0, 1280, 720}},
      {kTopLeft, {0, 200, 1280, 720}, {0, 0, 1280, 720}},
      // A drag past the largest trackable height is held at it.
      {kRight, {0, 0, 2400, 720}, {0, 0, 1920, 1080}},
  };
  for (const Case& c : cases) {
    SizingRect r = c.proposed;
    ApplyAspectSizing(r, c.edge, 1280, 720, false, Screen());
    EXPECT_EQ(r.left, c.expected.left) << c.edge << " " << c.proposed.right;
    EXPECT_EQ(r.top, c.expected.top) << c.edge << " " << c.proposed.right;
    EXPECT_EQ(r.right, c.expected.right) << c.edge << " " << c.proposed.right;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.edge << " " << c.proposed.right;
  }
}

TEST(AspectSizing, FreeSizeOnlyKeepsTheWindowOnTheVirtualScreen)
{
  SizingMetrics m = Screen();
  m.virtualY = 0;
  SizingRect r{0, -50, 1000, 650};
  // The rectangle is moved, not clipped: top goes from -50 to 0 and bottom by the same 50 to 700,
  // so the height stays 700.
  ApplyAspectSizing(r, kTop, 1280, 720, true, m);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 700);
  EXPECT_EQ(r.right, 1000);
}

}  // namespace
