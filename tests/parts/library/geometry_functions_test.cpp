// Functions 71-108 run from a program, over plain views that answer sizes, states and focus
// (width 10 x state + 5, height 20 x state + 5).
#include <gtest/gtest.h>

#include "parts/core/tree/plain_view.h"
#include "parts/core/tree/plain_view_maker.h"
#include "tests/parts/library/library_program.h"

namespace {

using namespace partsapitest;
using parts::core::CGUIComponent;
using testsupport::fakes::MachineRunner;
using testsupport::parts::ScopedLibraryEngine;

// Each size depends on the state asked for, so a mix-up of states shows in the numbers: state 1 is
// 15 x 25, state 2 is 25 x 45 and state 3 is 35 x 65. Focus and state are simply stored, so what a
// function set can be read back without real sprites.
class SizedPlainView final : public parts::core::CPlainViewStandIn {
public:
  bool HasFocus() const override { return m_focus; }
  void SetFocus(bool focus) override { m_focus = focus; }
  int32_t GetWidth(int32_t state) const override { return 10 * state + 5; }
  int32_t GetHeight(int32_t state) const override { return 20 * state + 5; }
  int32_t GetState() const override { return m_state; }
  void SetState(int32_t state) override { m_state = state; }

private:
  bool m_focus = false;
  int32_t m_state = 1;
};

class GeometryFunctions : public ::testing::Test {
protected:
  GeometryFunctions()
  {
    // The maker is shared by the whole process, so the destructor takes it away again. Views come
    // from it when the program makes its parts, which happens later than this constructor.
    parts::core::SetPlainViewMaker([](CGUIComponent&) -> parts::core::CGUIView* { return new SizedPlainView; });
  }
  ~GeometryFunctions() override { parts::core::SetPlainViewMaker(nullptr); }

  // The result of the lookup is dereferenced at once, so call this only after the program has run
  // and made part n.
  CGUIComponent& Part(int32_t n) { return *engine.Table().FindComponent(n); }

  ScopedLibraryEngine engine;
  LibraryProgram p;
  MachineRunner run;
};

TEST_F(GeometryFunctions, PropertiesReadBackWhatWasSetAndNewPartsTheirDefaults)
{
  enum Kind { kInt, kFloat, kBool };
  const struct {
    // The setter gets the part number followed by `values`. A row with a setter but no values,
    // such as 71, still makes the call.
    int32_t setter;  // -1: read a new part
    std::vector<std::string> values;
    int32_t getter;
    Kind kind;
    // One float holds the expected value of all three kinds. Int and bool rows are cast back to
    // int32_t before they are compared, so a bool is written as 0 or 1.
    float expected;
  } cases[] = {
      {73, {Bool(false)}, 74, kBool, 0},
      {-1, {}, 74, kBool, 1},
      {95, {Bool(true)}, 96, kBool, 1},
      {-1, {}, 96, kBool, 0},
      {80, {Int(-7)}, 83, kInt, -7},
      {-1, {}, 83, kInt, 0},
      {79, {Float(1.5f), Float(-2)}, 81, kFloat, 1.5f},
      {79, {Float(1.5f), Float(-2)}, 82, kFloat, -2},
      {97, {Int(0)}, 98, kInt, 0},
      {97, {Int(12)}, 98, kInt, 12},
      {-1, {}, 98, kInt, 1},
      {102, {Bool(false)}, 103, kBool, 0},
      {-1, {}, 103, kBool, 1},
      {104, {Bool(true)}, 105, kBool, 1},
      {-1, {}, 105, kBool, 0},
      {106, {Bool(true)}, 107, kBool, 1},
      {-1, {}, 107, kBool, 0},
      {80, {Int(5)}, 87, kInt, 5},
      {80, {Int(5)}, 88, kInt, 5},
      {75, {Int(-1), Int(1)}, 76, kInt, 15},
      {75, {Int(17), Int(2)}, 76, kInt, 17},
      {75, {Int(20), Int(3)}, 76, kInt, 20},
      {-1, {}, 77, kBool, 0},
      {-1, {}, 72, kBool, 0},
      {71, {}, 72, kBool, 1},
  };
  std::vector<int32_t> answers;
  int32_t part = 100;
  for (const auto& c : cases) {
    // Each row gets a part of its own, from 101 to 125, so no row sees what an earlier one set and
    // a row with setter -1 really reads a new part.
    ++part;
    std::vector<std::string> args = {Int(part)};
    args.insert(args.end(), c.values.begin(), c.values.end());
    if (c.setter >= 0) p.Call(c.setter, args);
    std::vector<std::string> get = {Int(part)};
    // Getter 76 also needs the state, which is the last value given to setter 75: the row {17, 2}
    // calls 75(part, 17, 2) and then 76(part, 2). A row that reads 76 must therefore have values,
    // because back() on an empty vector is undefined.
    if (c.getter == 76) get.push_back(c.values.back());
    // The call is only added to the program here. What is kept is the index of the global that
    // holds its answer, readable after Run.
    answers.push_back(p.Call(c.getter, get));
  }
  // Part 0 gives the defaults.
  const int32_t mode0 = p.Call(98, {Int(0)});
  const int32_t type0 = p.Call(76, {Int(0), Int(1)});
  // The defaults of part 0 are not those of a new part: function 103 answers false here but true
  // for a new part in the table.
  const int32_t show0 = p.Call(103, {Int(0)});
  ASSERT_TRUE(p.Run(run));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    if (c.kind == kFloat)
      EXPECT_EQ(p.FloatAt(answers[i]), c.expected) << i;
    else
      EXPECT_EQ(p.IntAt(answers[i]), static_cast<int32_t>(c.expected)) << i;
  }
  EXPECT_EQ(p.IntAt(mode0), 1);
  EXPECT_EQ(p.IntAt(type0), -1);
  EXPECT_FALSE(p.BoolAt(show0));
}

TEST_F(GeometryFunctions, SettersMarkThePartOnlyWhenTheirRowSaysSo)
{
  // Parts 1-9 made and drawn once, which clears their marks; then one setter each.
  for (int32_t n = 1; n <= 9; ++n) p.Call(83, {Int(n)});
  // This has to stand between making the parts and the setters. Without it the marks left from
  // making them would hide what each setter does.
  p.Call(13, {Int(0), Bool(false), Bool(false), Float(1), Float(1)});
  p.Call(108, {Int(1), Int(255)});           // as it is
  p.Call(108, {Int(2), Int(300)});           // clamped to 255: as it is
  p.Call(79, {Int(3), Float(0), Float(4)});  // new Y
  p.Call(78, {Int(4), Float(9), Float(9)});  // draw offset: no mark
  // X is still 0 after 78 gave 9, so the draw offset is kept apart from the position.
  const int32_t x4 = p.Call(81, {Int(4)});
  p.Call(70, {Int(5), Int(3)});       // user value: no mark
  p.Call(73, {Int(6), Bool(false)});  // save flag: no mark
  p.Call(95, {Int(7), Bool(true)});   // state lock: no mark
  // Clamped to 0, which differs from the 255 the part had, so this one does mark it.
  p.Call(108, {Int(8), Int(-5)});
  p.Call(80, {Int(9), Int(0)});  // as it is
  ASSERT_TRUE(p.Run(run));
  // Entry n - 1 belongs to part n: only part 3 (new Y) and part 8 (new alpha) are marked.
  const bool kMarked[] = {false, false, true, false, false, false, false, true, false};
  for (int32_t n = 1; n <= 9; ++n) EXPECT_EQ(Part(n).GetModel().IsChanged(), kMarked[n - 1]) << n;
  EXPECT_EQ(Part(2).GetModel().Data().alpha, 255);
  EXPECT_EQ(Part(8).GetModel().Data().alpha, 0);
  EXPECT_EQ(p.FloatAt(x4), 0.0f);
  EXPECT_EQ(Part(5).GetModel().Data().userValue, 3);
  EXPECT_FALSE(Part(6).GetModel().Data().saveFlag);
}

TEST_F(GeometryFunctions, StateSizeAndScreenPlacesFollowTheViewAndTheLastUpdate)
{
  p.Call(93, {Int(1), Int(2)});
  const int32_t state = p.Call(94, {Int(1)});
  p.Call(95, {Int(1), Bool(true)});
  p.Call(93, {Int(1), Int(3)});  // locked: stays 2
  const int32_t locked = p.Call(94, {Int(1)});
  const std::string w = p.Ref("int");
  // The two references are made one after the other, so the height is in the global after this
  // one.
  const int32_t wGlobal = p.LastGlobal();
  const std::string h = p.Ref("int");
  p.Call(99, {Int(1), w, h, Int(2)});
  // Sizes are asked for by state and don't depend on the current one: part 1 stays in state 2
  // while state 3 answers 35 wide and state 1 answers 25 high.
  const int32_t width3 = p.Call(100, {Int(1), Int(3)});
  const int32_t height1 = p.Call(101, {Int(1), Int(1)});

  p.Call(79, {Int(2), Float(100), Float(50)});
  p.Call(97, {Int(2), Int(5)});                  // centred: the rectangle of state 2 (25 x 45) starts at -12, -22
  const int32_t xBefore = p.Call(85, {Int(2)});  // not drawn yet
  // This update gives part 2 its screen place. The same getter answers 0 before it and 100 after
  // it.
  p.Call(13, {Int(0), Bool(false), Bool(false), Float(1), Float(1)});
  const int32_t x = p.Call(85, {Int(2)});
  const int32_t y = p.Call(86, {Int(2)});
  std::vector<std::string> refs = {Int(2)};
  for (int i = 0; i < 8; ++i) refs.push_back(p.Ref("float"));
  refs.push_back(Int(2));
  // The eight corner references are the newest globals, so the first lies seven below the last.
  // Int(2) is plain text and adds none.
  const int32_t cornerGlobal = p.LastGlobal() - 7;
  p.Call(89, refs);
  const int32_t ox = p.Call(91, {Int(2), Int(2)});
  const int32_t oy = p.Call(92, {Int(2), Int(2)});
  const std::string sx = p.Ref("float");
  const int32_t sxGlobal = p.LastGlobal();
  const std::string sy = p.Ref("float");
  p.Call(84, {Int(2), sx, sy});
  p.Call(79, {Int(2), Float(300), Float(300)});  // moved since the update: screen places stay
  const int32_t xStale = p.Call(85, {Int(2)});
  ASSERT_TRUE(p.Run(run));

  EXPECT_EQ(p.IntAt(state), 2);
  EXPECT_EQ(p.IntAt(locked), 2);
  EXPECT_EQ(p.IntAt(wGlobal), 25);
  EXPECT_EQ(p.IntAt(wGlobal + 1), 45);
  EXPECT_EQ(p.IntAt(width3), 35);
  EXPECT_EQ(p.IntAt(height1), 25);
  EXPECT_NEAR(p.FloatAt(xBefore), 0.0f, 0.01f);
  EXPECT_NEAR(p.FloatAt(x), 100.0f, 0.01f);
  EXPECT_NEAR(p.FloatAt(y), 50.0f, 0.01f);
  // Corners as x, y pairs: top left, top right, bottom left, bottom right. From the position 100,
  // 50 the offset -12, -22 gives 88, 28, and adding the size 25 x 45 gives 113, 73.
  const float kCorners[] = {88, 28, 113, 28, 88, 73, 113, 73};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(p.FloatAt(cornerGlobal + i), kCorners[i], 0.01f) << i;
  EXPECT_NEAR(p.FloatAt(ox), 88.0f, 0.01f);
  EXPECT_NEAR(p.FloatAt(oy), 28.0f, 0.01f);
  EXPECT_NEAR(p.FloatAt(sxGlobal), 100.0f, 0.01f);
  EXPECT_NEAR(p.FloatAt(sxGlobal + 1), 50.0f, 0.01f);
  // The part was moved to 300 with no update after it, so the old 100 is still the answer.
  EXPECT_NEAR(p.FloatAt(xStale), 100.0f, 0.01f);
}

}  // namespace
