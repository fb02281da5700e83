// Functions 603-607 and 644-650 run from a program over real plain parts: the rectangle
// hit area's corners and area, the construction sprite's area and step list, and whole
// steps moved through the program's int, float and string arrays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "parts/construction/construction_process.h"
#include "parts/core/tree/plain_view_maker.h"
#include "parts/sprites/parts_view.h"
#include "tests/parts/library/library_program.h"
#include "testsupport/parts/process_sprite_services.h"

namespace {

using namespace partsapitest;
using testsupport::fakes::MachineRunner;
using testsupport::parts::ScopedLibraryEngine;

class ConstructionFunctions : public ::testing::Test {
protected:
  ConstructionFunctions() { parts::sprites::InstallPlainView(); }
  ~ConstructionFunctions() override { parts::core::SetPlainViewMaker(nullptr); }

  // Four or eight int references after the part number, then the state; their globals.
  std::vector<int32_t> CallGetter(int32_t number, int32_t part, int32_t count, int32_t state)
  {
    std::vector<std::string> pushes{Int(part)};
    std::vector<int32_t> globals;
    for (int32_t i = 0; i < count; ++i) {
      pushes.push_back(p.Ref("int"));
      globals.push_back(p.LastGlobal());
    }
    pushes.push_back(Int(state));
    p.Call(number, pushes);
    return globals;
  }

  ScopedLibraryEngine engine;
  LibraryProgram p;
  MachineRunner run;
};

TEST_F(ConstructionFunctions, CornersAndAreasReadBackAsStored)
{
  struct Set {
    int32_t number;
    std::vector<int32_t> values;
  };
  const struct {
    std::vector<Set> sets;
    int32_t getter;
    std::vector<int32_t> expected;
  } cases[] = {
      {{{603, {10, 20}}}, 605, {0, 0, 10, 0, 0, 20, 10, 20}},
      {{{604, {1, -2, 30, 4, -5, 60, 70, 80}}}, 605, {1, -2, 30, 4, -5, 60, 70, 80}},
      {{{604, {1, 2, 3, 4, 5, 6, 7, 8}}, {603, {3, 4}}}, 605, {0, 0, 3, 0, 0, 4, 3, 4}},
      {{}, 605, {0, 0, 0, 0, 0, 0, 0, 0}},
      // The hit area's surface area is stored as given, negative values too.
      {{{606, {-1, 2, 3, 4}}}, 607, {-1, 2, 3, 4}},
      {{}, 607, {0, 0, 0, 0}},
      // A negative value leaves the construction area as it was.
      {{{646, {5, 6, 7, 8}}}, 647, {5, 6, 7, 8}},
      {{{646, {5, 6, 7, 8}}, {646, {1, 1, -7, 1}}}, 647, {5, 6, 7, 8}},
      {{{646, {0, 0, 0, 0}}}, 647, {0, 0, 0, 0}},
  };
  std::vector<std::vector<int32_t>> answers, outputs;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const int32_t part = 10 + static_cast<int32_t>(i);
    const int32_t state = static_cast<int32_t>(i % 4);
    answers.emplace_back();
    for (const Set& set : cases[i].sets) {
      std::vector<std::string> pushes{Int(part)};
      for (int32_t v : set.values) pushes.push_back(Int(v));
      pushes.push_back(Int(state));
      answers.back().push_back(p.Call(set.number, pushes));
    }
    outputs.push_back(CallGetter(cases[i].getter, part, static_cast<int32_t>(cases[i].expected.size()), state));
  }
  ASSERT_TRUE(p.Run(run));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p.IntsAt(outputs[i]), cases[i].expected);
    for (int32_t answer : answers[i]) {
      if (answer >= 0) {
        EXPECT_TRUE(p.BoolAt(answer));  // 603, 606 and 646 answer true
      }
    }
  }
}

TEST_F(ConstructionFunctions, OtherStatesAndBadTargetsAreLeftAlone)
{
  // Corners in state 1 of part 7; state 2 keeps its own, a state of 4 gives the defaults.
  p.Call(604, {Int(7), Int(1), Int(2), Int(3), Int(4), Int(5), Int(6), Int(7), Int(8), Int(1)});
  const std::vector<int32_t> other = CallGetter(605, 7, 8, 2);
  const int32_t badState = p.Call(603, {Int(7), Int(9), Int(9), Int(4)});
  const int32_t noPart = p.Call(646, {Int(0), Int(1), Int(1), Int(1), Int(1), Int(1)});
  const std::vector<int32_t> first = CallGetter(605, 7, 8, 1);
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.IntsAt(other), std::vector<int32_t>(8, 0));
  EXPECT_EQ(p.IntsAt(first), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_FALSE(p.BoolAt(badState));
  EXPECT_FALSE(p.BoolAt(noPart));
}

// The three step arrays of the adder (33 ints) and of the reader (34 ints), two floats and
// two texts each.
struct StepArrays {
  int32_t ints, floats, texts;
  std::vector<std::string> pushes;
};

StepArrays MakeArrays(LibraryProgram& p, int32_t intCount)
{
  StepArrays a;
  std::vector<std::string> pushes;
  pushes.push_back(p.Array("int"));
  a.ints = p.LastGlobal();
  pushes.push_back(p.Array("float"));
  a.floats = p.LastGlobal();
  pushes.push_back(p.Array("string"));
  a.texts = p.LastGlobal();
  p.Alloc(a.ints, intCount);
  p.Alloc(a.floats, 2);
  p.Alloc(a.texts, 2);
  a.pushes = pushes;
  return a;
}

TEST_F(ConstructionFunctions, AStepTravelsThroughTheArraysAndOutsideTheListReadsTheDefaultStep)
{
  // Part 5, state 2: the 22 step ints 100..121, font type 3, size 24, colour (300, -4, 7),
  // edge (1, 2, 999), the whole flag.
  std::vector<int32_t> added{5, 2};
  for (int32_t i = 0; i < 22; ++i) added.push_back(100 + i);
  for (int32_t v : {3, 24, 300, -4, 7, 1, 2, 999, 1}) added.push_back(v);
  ASSERT_EQ(added.size(), 33u);

  const int32_t before = p.Call(648, {Int(5), Int(2)});
  const StepArrays add = MakeArrays(p, 33);
  for (size_t i = 0; i < added.size(); ++i) p.SetElement(add.ints, static_cast<int32_t>(i), added[i]);
  p.SetElement(add.floats, 0, 1.5f);
  p.SetElement(add.floats, 1, 2.25f);
  p.SetElement(add.texts, 0, std::string("abc"));
  p.SetElement(add.texts, 1, std::string("frame"));
  p.Call(649, add.pushes);
  const int32_t after = p.Call(648, {Int(5), Int(2)});
  const int32_t otherState = p.Call(648, {Int(5), Int(1)});

  // Read step 0 and step 1 (one past the end) of state 2.
  struct Read {
    StepArrays arrays;
    std::vector<int32_t> ints, floats;
    int32_t text, cg;
  };
  std::vector<Read> reads;
  for (int32_t index : {0, 1}) {
    Read r{MakeArrays(p, 34), {}, {}, 0, 0};
    for (int32_t i = 0; i < 3; ++i) p.SetElement(r.arrays.ints, i, std::vector<int32_t>{5, index, 2}[i]);
    p.SetElement(r.arrays.texts, 0, std::string("stale"));
    p.Call(650, r.arrays.pushes);
    r.ints = p.CopyArray(r.arrays.ints, 34);
    r.floats = p.CopyArray(r.arrays.floats, 2);
    r.text = p.CopyText(r.arrays.texts, 0);
    r.cg = p.CopyText(r.arrays.texts, 1);
    reads.push_back(r);
  }
  const int32_t cleared = p.Call(644, {Int(5), Int(2)});
  const int32_t afterClear = p.Call(648, {Int(5), Int(2)});
  ASSERT_TRUE(p.Run(run));

  EXPECT_EQ(p.IntAt(before), 0);
  EXPECT_EQ(p.IntAt(after), 1);
  EXPECT_EQ(p.IntAt(otherState), 0);
  EXPECT_TRUE(p.BoolAt(cleared));
  EXPECT_EQ(p.IntAt(afterClear), 0);

  // The read shifts everything one place on; the font colours come back clamped.
  std::vector<int32_t> expected{34, 5, 0, 2};
  for (int32_t i = 0; i < 22; ++i) expected.push_back(100 + i);
  for (int32_t v : {3, 24, 255, 0, 7, 1, 2, 255, 1}) expected.push_back(v);
  const std::vector<int32_t> got = p.IntsAt(reads[0].ints);
  EXPECT_EQ(got, expected);
  EXPECT_FLOAT_EQ(p.FloatAt(reads[0].floats[1]), 1.5f);
  EXPECT_FLOAT_EQ(p.FloatAt(reads[0].floats[2]), 2.25f);
  EXPECT_EQ(p.TextAt(reads[0].text), "abc");
  EXPECT_EQ(p.TextAt(reads[0].cg), "frame");

  // Outside the list: command -1, interpolation 1, size 16, white font, black edge.
  std::vector<int32_t> defaults(35, 0);
  defaults[0] = 34;
  defaults[1] = 5;
  defaults[2] = 1;
  defaults[3] = 2;
  defaults[1 + 3] = -1;
  defaults[1 + 4] = 1;
  defaults[1 + 26] = 16;
  defaults[1 + 27] = defaults[1 + 28] = defaults[1 + 29] = 255;
  EXPECT_EQ(p.IntsAt(reads[1].ints), defaults);
  EXPECT_FLOAT_EQ(p.FloatAt(reads[1].floats[1]), 0.0f);
  EXPECT_EQ(p.TextAt(reads[1].text), "");
  EXPECT_EQ(p.TextAt(reads[1].cg), "");
}

TEST_F(ConstructionFunctions, ShortOrMisplacedStepArraysChangeNothing)
{
  const struct {
    int32_t ints, floats, texts;  // element counts of the adder's arrays
    int32_t part, state;
    bool reported;  // one report for the call
  } cases[] = {
      {32, 2, 2, 6, 1, true},  {33, 1, 2, 6, 1, true},  {33, 2, 0, 6, 1, true},
      {33, 2, 2, 0, 1, false}, {33, 2, 2, 6, 4, false}, {33, 2, 2, 6, -1, false},
  };
  for (const auto& c : cases) {
    StepArrays a;
    a.pushes = {p.Array("int")};
    a.ints = p.LastGlobal();
    a.pushes.push_back(p.Array("float"));
    a.floats = p.LastGlobal();
    a.pushes.push_back(p.Array("string"));
    a.texts = p.LastGlobal();
    p.Alloc(a.ints, c.ints);
    if (c.floats) p.Alloc(a.floats, c.floats);
    if (c.texts) p.Alloc(a.texts, c.texts);
    p.SetElement(a.ints, 0, c.part);
    p.SetElement(a.ints, 1, c.state);
    p.Call(649, a.pushes);
  }
  const int32_t count = p.Call(648, {Int(6), Int(1)});
  // Readers whose int array is one short, or whose string array is, leave their elements
  // as they were.
  const StepArrays read = MakeArrays(p, 33);
  p.SetElement(read.ints, 0, 6);
  p.SetElement(read.ints, 3, 77);
  p.Call(650, read.pushes);
  const std::vector<int32_t> readInts = p.CopyArray(read.ints, 5);
  const StepArrays shortTexts = MakeArrays(p, 34);
  p.Alloc(shortTexts.texts, 1);
  p.SetElement(shortTexts.ints, 0, 6);
  p.SetElement(shortTexts.ints, 3, 77);
  p.Call(650, shortTexts.pushes);
  const std::vector<int32_t> shortTextsInts = p.CopyArray(shortTexts.ints, 5);

  size_t reported = 0;
  for (const auto& c : cases) reported += c.reported ? 1 : 0;
  // The array views' range error, one box for each call with a short array.
  const bool ran = p.Run(run, std::vector<std::string>(reported + 2, "データー範囲外のアクセス【IVMArray】"));
  ASSERT_TRUE(ran);
  EXPECT_EQ(p.IntAt(count), 0);
  EXPECT_EQ(p.IntsAt(readInts), (std::vector<int32_t>{33, 6, 0, 0, 77, 0}));
  EXPECT_EQ(p.IntsAt(shortTextsInts), (std::vector<int32_t>{34, 6, 0, 0, 77, 0}));
}

TEST_F(ConstructionFunctions, AnAddedStepIsBuiltIntoThePicture)
{
  engine.sprites = testsupport::parts::ProcessSpriteServices();
  engine.sprites.constructionMaker = &engine.Engine().GetConstructionMaker();
  const int32_t empty = p.Call(645, {Int(8), Int(3)});  // nothing to build: true
  const int32_t noPart = p.Call(645, {Int(-8), Int(3)});
  // Step "create a surface" of 4 x 3 (its destination width and height).
  const StepArrays add = MakeArrays(p, 33);
  p.SetElement(add.ints, 0, 8);
  p.SetElement(add.ints, 1, 3);
  p.SetElement(add.ints, 2, parts::construction::kCreateSurface);
  p.SetElement(add.ints, 3, 1);
  p.SetElement(add.ints, 2 + 10, 4);
  p.SetElement(add.ints, 2 + 11, 3);
  p.Call(649, add.pushes);
  const int32_t widthBefore = p.Call(100, {Int(8), Int(3)});
  const int32_t build = p.Call(645, {Int(8), Int(3)});
  const int32_t width = p.Call(100, {Int(8), Int(3)});
  const int32_t height = p.Call(101, {Int(8), Int(3)});
  const bool ran = p.Run(run);
  engine.sprites = {};
  ASSERT_TRUE(ran);
  EXPECT_TRUE(p.BoolAt(empty));
  EXPECT_FALSE(p.BoolAt(noPart));
  EXPECT_EQ(p.IntAt(widthBefore), 0);
  EXPECT_TRUE(p.BoolAt(build));
  EXPECT_EQ(p.IntAt(width), 4);
  EXPECT_EQ(p.IntAt(height), 3);
}

}  // namespace
