// Quadrant packing: which cell each surface gets, the finished size, texture coordinates
// and the combined picture.
#include "engine3d/data/combine_surface.h"

#include <gtest/gtest.h>

#include <random>

#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "tests/engine3d/data/data_fixtures.h"

namespace {

using namespace engine3d::data;
using engine3d_data_test::Filled;
using graphics_test::NewSurface;

// Writes a cell as text such as "128,0 128x128", so that a failed comparison shows both cells
// readably. A surface without a cell gives "none".
std::string Cell(const common::CRect* r)
{
  if (!r) return "none";
  return std::to_string(r->x) + "," + std::to_string(r->y) + " " + std::to_string(r->width) + "x" +
         std::to_string(r->height);
}

TEST(CombineSurface, CellsOfSingleSurfaces)
{
  struct Case {
    int w, h;
    const char* cell;
  } cases[] = {
      {512, 512, "0,0 512x512"},  // the top-left quadrant
      {100, 60, "0,0 128x128"},   // both sides halve together until one would be too small
      {3, 200, "0,0 256x256"},   {1, 1, "0,0 1x1"}, {513, 10, "none"},  // above half the width
      {10, 513, "none"},
  };
  // Each case gets a fresh picture, so its cell starts at 0,0. For 100x60 the sides go 1024, 512,
  // 256, 128 and stop, because 64 is less than 100. For 3x200 they stop at 256, since the height
  // alone forbids 128.
  for (const Case& c : cases) {
    CCombineSurface combined(1024, 1024);
    auto s = NewSurface(c.w, c.h);
    combined.Add(s.Get());
    EXPECT_EQ(Cell(combined.GetCell(s.Get())), c.cell) << c.w << "x" << c.h;
  }
  CCombineSurface combined(1024, 1024);
  common::CRect cell;
  // A request with a zero side is refused even though the whole picture is free.
  EXPECT_FALSE(combined.FindCell(0, 5, cell));
}

TEST(CombineSurface, BestFitFillsTheSmallestFreeCellsFirstAndFinishShrinks)
{
  CCombineSurface combined(1024, 1024);
  std::vector<common::CRef<ISurface>> surfaces;
  for (int i = 0; i < 4; ++i) {
    surfaces.push_back(NewSurface(256, 256));
    ASSERT_TRUE(combined.Add(surfaces.back().Get()));
  }
  // The first surface halves 1024 to 512 and then 256, which leaves three free cells of 512 and
  // three of 256. The next three surfaces use up the small ones in the order top right, bottom
  // left, bottom right, and no 512 cell is touched.
  const char* expected[] = {"0,0 256x256", "256,0 256x256", "0,256 256x256", "256,256 256x256"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Cell(combined.GetCell(surfaces[size_t(i)].Get())), expected[i]);
  // The same surface twice is refused.
  EXPECT_FALSE(combined.Add(surfaces[0].Get()));
  // The used cells reach to 512 both ways, so the three untouched quadrants are cut off.
  combined.Finish();
  EXPECT_EQ(combined.GetWidth(), 512);
  EXPECT_EQ(combined.GetHeight(), 512);
  common::CRect cell;
  EXPECT_FALSE(combined.FindCell(1, 1, cell));  // finished: no free rectangles left

  float us, uo, vs, vo;
  ASSERT_TRUE(combined.GetUVRect(surfaces[1].Get(), us, uo, vs, vo));
  // The second surface lies at 256,0 in a picture now 512 wide: its scale is 256/512 and its
  // offset 256/512.
  EXPECT_FLOAT_EQ(us, 0.5f);
  EXPECT_FLOAT_EQ(uo, 0.5f);
  EXPECT_FLOAT_EQ(vo, 0.0f);
  auto stranger = NewSurface(4, 4);
  EXPECT_FALSE(combined.GetUVRect(stranger.Get(), us, uo, vs, vo));
}

TEST(CombineSurface, TextureCoordinatesUseTheSurfaceSizeNotTheCell)
{
  CCombineSurface combined(1024, 1024);
  auto a = NewSurface(100, 60);
  auto b = NewSurface(100, 60);
  ASSERT_TRUE(combined.Add(a.Get()));
  ASSERT_TRUE(combined.Add(b.Get()));
  float us, uo, vs, vo;
  // Both surfaces get 128x128 cells, the second at 128,0. The scale comes from the surface's
  // 100x60 and the offset from the cell's 128, so the unused rest of the cell is not mapped.
  ASSERT_TRUE(combined.GetUVRect(b.Get(), us, uo, vs, vo));
  EXPECT_FLOAT_EQ(us, 100.0f / 1024);
  EXPECT_FLOAT_EQ(uo, 128.0f / 1024);
  EXPECT_FLOAT_EQ(vs, 60.0f / 1024);
  combined.Finish();  // right edge 256, bottom 128
  EXPECT_EQ(combined.GetWidth(), 256);
  EXPECT_EQ(combined.GetHeight(), 128);
  // The coordinates are fractions of the current size, so those fetched before Finish no longer
  // hold: the offset 128/1024 has become 128/256.
  ASSERT_TRUE(combined.GetUVRect(b.Get(), us, uo, vs, vo));
  EXPECT_FLOAT_EQ(us, 100.0f / 256);
  EXPECT_FLOAT_EQ(uo, 0.5f);
}

TEST(CombineSurface, CombinedPictureHoldsEverySurfaceAtItsCell)
{
  graph::CGraph graph;
  surfacefactory::CSurfaceFactory factory;
  CCombineSurface combined(64, 64);
  auto red = Filled(10, 6, true, true, 255, 0, 0, 128);
  auto blue = Filled(16, 16, true, true, 0, 0, 255, 255);
  ASSERT_TRUE(combined.Add(red.Get()));
  ASSERT_TRUE(combined.Add(blue.Get()));
  // The first surface added sets the kind. This one has no alpha, so it is refused though there is
  // room.
  EXPECT_FALSE(combined.Add(Filled(4, 4, true, false, 0, 0, 0, 0).Get()));  // another kind
  combined.Finish();
  auto picture = common::CRef<ISurface>::Adopt(combined.CreateCombinedSurface(&factory, &graph));
  ASSERT_TRUE(picture);
  EXPECT_TRUE(picture->HasAlpha());
  // Red takes the 16x16 cell at 0,0 and blue the one beside it at 16,0, so the used width is 32.
  EXPECT_EQ(picture->GetWidth(), 32);
  const common::CRect* cell = combined.GetCell(blue.Get());
  ASSERT_TRUE(cell);
  EXPECT_EQ(picture->GetPixelAddress(cell->x + 15, cell->y + 15)[2], 255);
  // The last pixel of the 10x6 surface. Its red stays 255 beside an alpha of 128, so the colour is
  // copied without being multiplied by the alpha.
  EXPECT_EQ(picture->GetPixelAddress(9, 5)[0], 255);
  EXPECT_EQ(picture->GetPixelAddress(9, 5)[3], 128);
  const uint8_t* gap = picture->GetPixelAddress(10, 5);  // inside the red cell, outside the surface
  // No byte can be negative, so a zero sum means that all four are zero.
  EXPECT_EQ(gap[0] + gap[1] + gap[2] + gap[3], 0);
}

TEST(CombineSurfaceList, KindsGoApartAndSingleSurfacesStaySeparate)
{
  CCombineSurfaceList list(1024, 1024);
  auto a = NewSurface(256, 256, true, false);
  auto b = NewSurface(256, 256, true, false);
  auto alpha = NewSurface(64, 64, true, true);
  auto lone = NewSurface(600, 10);
  ASSERT_TRUE(list.Add(a.Get()));
  ASSERT_TRUE(list.Add(alpha.Get()));  // refused by the colour-only one, goes into a new one
  ASSERT_TRUE(list.Add(b.Get()));
  EXPECT_FALSE(list.Add(lone.Get()));  // larger than half the size
  EXPECT_TRUE(list.Add(a.Get()));      // placed already: the next combined surface takes it
  ASSERT_EQ(list.GetCount(), 3u);
  EXPECT_EQ(list.Get(0).GetSurfaceCount(), 2u);
  EXPECT_EQ(list.Get(1).GetSurfaceCount(), 1u);
  EXPECT_EQ(list.Get(2).GetSurfaceCount(), 1u);
  // The second and third combined surfaces hold one surface each and are dropped. The first keeps
  // its two 256x256 cells side by side, hence 512x256.
  list.Build();
  ASSERT_EQ(list.GetCount(), 1u);
  EXPECT_EQ(list.Get(0).GetWidth(), 512);
  EXPECT_EQ(list.Get(0).GetHeight(), 256);
}

// The free list as one vector searched front to back: the first rectangle that fits is the
// best so far, a later one replaces it when it is narrower or lower.
struct LinearCells {
  std::vector<common::CRect> free;
  int width, height;
  LinearCells(int w, int h) : free{{0, 0, w, h}}, width(w), height(h) {}
  // Needs sizes above zero: with both at zero the halving below would never end. A failed search
  // leaves the free list as it was.
  bool Find(int w, int h, common::CRect& cell)
  {
    if (w > width / 2 || h > height / 2) return false;
    int best = -1;
    for (size_t i = 0; i < free.size(); ++i) {
      const common::CRect& r = free[i];
      if (r.width < w || r.height < h) continue;
      // Both comparisons are strict, so among rectangles of equal size the earliest in the vector
      // wins. The order of the list therefore decides the cell.
      if (best < 0 || r.width < free[size_t(best)].width || r.height < free[size_t(best)].height) best = int(i);
    }
    if (best < 0) return false;
    common::CRect r = free[size_t(best)];
    // Erasing keeps the order of the rest, which the search depends on; moving the last one into
    // the gap would change later cells.
    free.erase(free.begin() + best);
    // The kept quadrant is always the top left, and the other three go to the end of the list. Odd
    // sides round down: 125x75 halves to 62x37, and the spare column and row belong to no cell.
    while (r.width / 2 >= w && r.height / 2 >= h) {
      const int hw = r.width / 2, hh = r.height / 2;
      free.push_back({r.x + hw, r.y, hw, hh});
      free.push_back({r.x, r.y + hh, hw, hh});
      free.push_back({r.x + hw, r.y + hh, hw, hh});
      r = {r.x, r.y, hw, hh};
    }
    cell = r;
    return true;
  }
};

TEST(CombineSurface, SameCellsAsTheWholeFreeListSearched)
{
  std::mt19937 random(11);
  // 1000x600 brings in odd halves, and 256x64 refuses every height above 32, so refusals are
  // compared as well as cells.
  for (auto [width, height] : {std::pair{1024, 1024}, {1000, 600}, {256, 64}}) {
    CCombineSurface combined(width, height);
    LinearCells linear(width, height);
    for (int i = 0; i < 400; ++i) {
      const int w = 1 + int(random() % 90), h = 1 + int(random() % 90);
      common::CRect a, b;
      const bool found = linear.Find(w, h, b);
      ASSERT_EQ(combined.FindCell(w, h, a), found) << i;
      if (found) {
        ASSERT_EQ(Cell(&a), Cell(&b)) << i;
      }
    }
  }
}

// The list placed surface by surface, each offered to every combined surface in order,
// exactly as the list's index finds the first with room.
TEST(CombineSurfaceList, SameCellsAsAskingEachCombinedSurfaceInTurn)
{
  std::mt19937 random(5);
  std::vector<common::CRef<ISurface>> surfaces;
  for (int i = 0; i < 600; ++i) {
    // Sides run from 1 to 128, and up to 2 more in width. A width of 129 or 130 is over half of
    // 256, so some surfaces fit nowhere.
    const int side = 1 << (random() % 8);
    surfaces.push_back(NewSurface(side + int(random() % 3), side, true, random() % 5 != 0));
  }
  CCombineSurfaceList list(256, 256);
  std::vector<std::unique_ptr<CCombineSurface>> plain;
  for (auto& s : surfaces) {
    bool placed = false;
    for (auto& c : plain)
      if ((placed = c->Add(s.Get()))) break;
    if (!placed) {
      plain.push_back(std::make_unique<CCombineSurface>(256, 256));
      placed = plain.back()->Add(s.Get());
      // Even an empty picture refused the surface, so it is too large. The new one is removed
      // again to keep the counts equal.
      if (!placed) plain.pop_back();
    }
    EXPECT_EQ(list.Add(s.Get()), placed);
  }
  ASSERT_EQ(list.GetCount(), plain.size());
  // A surface held elsewhere gives "none" on both sides, so this also checks which combined
  // surface took it.
  for (size_t i = 0; i < plain.size(); ++i)
    for (auto& s : surfaces) ASSERT_EQ(Cell(list.Get(i).GetCell(s.Get())), Cell(plain[i]->GetCell(s.Get())));
}

}  // namespace
