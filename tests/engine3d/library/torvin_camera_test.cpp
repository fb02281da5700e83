// The camera, depth-of-field and shadow-list functions (137-162) run from programs: angles
// brought into a full turn, the camera's world axes against their formulas, values stored
// and read back as given, the split positions' index rules and the defaults of a bad scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine3d/library/torvin_fixture.h"

namespace torvin_camera_test {

using torvin_test::CTorvinRig;
using torvin_test::Float;
using torvin_test::Int;
using torvin_test::TorvinProgram;

// Three float variables passed by reference; the first one's global index.
struct Refs3 {
  explicit Refs3(TorvinProgram& p)
  {
    for (std::string& r : refs) r = p.Ref("float");
    // The three Refs above take consecutive globals, so the first is two below the latest; callers
    // add 0 to 2 to reach each value.
    first = p.LastGlobal() - 2;
  }
  std::string refs[3];
  int32_t first = 0;
};

TEST(TorvinCamera, AnglesAreBroughtIntoAFullTurn)
{
  struct Case {
    float set;
    float stored;
  };
  // Whole turns are added or taken away: -30 + 360 = 330 and 400 - 360 = 40. Exact multiples such
  // as 720 and -720 end at 0, not at 360.
  const Case cases[] = {{-30.0f, 330.0f}, {720.0f, 0.0f}, {359.5f, 359.5f}, {-720.0f, 0.0f}, {400.0f, 40.0f}};
  CTorvinRig rig;
  const int32_t s = rig.Scene();
  TorvinProgram p;
  std::vector<int32_t> yaws, pitches;
  for (const Case& c : cases) {
    // A variable of its own for each case, read right after the set, because the next case
    // overwrites the camera's angle.
    p.Call(138, {Int(s), Float(c.set)});
    const std::string yaw = p.Ref("float");
    yaws.push_back(p.LastGlobal());
    p.Call(141, {Int(s), yaw});
    p.Call(139, {Int(s), Float(c.set)});
    const std::string pitch = p.Ref("float");
    pitches.push_back(p.LastGlobal());
    p.Call(142, {Int(s), pitch});
  }
  // Far beyond a float's whole-degree steps the angle still lands in a turn, at once.
  p.Call(138, {Int(s), Float(1e30f)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_FLOAT_EQ(p.FloatAt(yaws[i]), cases[i].stored) << cases[i].set;
    EXPECT_FLOAT_EQ(p.FloatAt(pitches[i]), cases[i].stored) << cases[i].set;
  }
  // At this size neighbouring float values lie many turns apart, so no exact angle can be
  // expected, only one from 0 up to but not including 360.
  const float big = rig.plugins.GetPlugin(s)->renderer->Engine().Model().Settings().camera.yaw;
  EXPECT_GE(big, 0.0f);
  EXPECT_LT(big, 360.0f);
}

TEST(TorvinCamera, AxesAreTheRowsOfTheCameraRotation)
{
  struct Case {
    float yaw, pitch;
  };
  const Case cases[] = {{90.0f, 0.0f}, {30.0f, 20.0f}, {200.0f, 300.0f}};
  CTorvinRig rig;
  const int32_t s = rig.Scene();
  TorvinProgram p;
  std::vector<int32_t> axes[3];
  for (const Case& c : cases) {
    p.Call(138, {Int(s), Float(c.yaw)});
    p.Call(139, {Int(s), Float(c.pitch)});
    for (int axis = 0; axis < 3; ++axis) {
      Refs3 out(p);
      // Remembers where the results will be; the Refs3 itself is gone after this pass, but the
      // program's variables remain.
      axes[axis].push_back(out.first);
      // 143, 144 and 145 give the X, Y and Z axes, in the same order as the rows of the expected
      // matrix.
      p.Call(143 + axis, {Int(s), out.refs[0], out.refs[1], out.refs[2]});
    }
  }
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const double y = cases[i].yaw * 0.017453292, x = cases[i].pitch * 0.017453292;
    // One row for each axis, yaw as y and pitch as x in radians. With both at 0 the rows are (1,
    // 0, 0), (0, 1, 0) and (0, 0, 1), the world axes.
    const double expected[3][3] = {{std::cos(y), 0, std::sin(y)},
                                   {std::sin(x) * std::sin(y), std::cos(x), -std::sin(x) * std::cos(y)},
                                   {-std::cos(x) * std::sin(y), std::sin(x), std::cos(x) * std::cos(y)}};
    for (int axis = 0; axis < 3; ++axis)
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(p.FloatAt(axes[axis][i] + k), expected[axis][k], 1e-5) << "case " << i << " axis " << axis;
  }
  // Yaw 90, pitch 0: Z axis (-1, 0, 0), X axis (0, 0, 1).
  EXPECT_NEAR(p.FloatAt(axes[2][0]), -1.0f, 1e-6);
  // Offset 2 is the third component of the X axis in the first case.
  EXPECT_NEAR(p.FloatAt(axes[0][0] + 2), 1.0f, 1e-6);
}

TEST(TorvinCamera, ValuesAreStoredAsGivenAndReadBack)
{
  CTorvinRig rig;
  const int32_t s = rig.Scene();
  TorvinProgram p;
  // Initial values first.
  const int32_t renderValue0 = p.Call(157, {Int(s)});
  // These reads must stay above the setters, since calls run in the order they are added and would
  // otherwise see changed values.
  const int32_t splitCount = p.Call(160, {Int(s)});
  // Numbers outside the list are not errors: below it the answer is 0, past it 1, while split 1
  // has the value 0.965.
  const int32_t splitBelow = p.Call(161, {Int(s), Int(-5)});
  const int32_t splitPast = p.Call(161, {Int(s), Int(10)});
  const int32_t split1 = p.Call(161, {Int(s), Int(1)});
  const int32_t listA4 = p.Call(158, {Int(s), Int(4)});
  const int32_t listBm1 = p.Call(159, {Int(s), Int(-1)});
  Refs3 light0(p);
  // Reads the light direction before it is set; its middle value starts at -1.
  p.Call(155, {Int(s), light0.refs[0], light0.refs[1], light0.refs[2]});

  p.Call(137, {Int(s), Float(1.5f), Float(-2.0f), Float(3.25f)});
  Refs3 pos(p);
  p.Call(140, {Int(s), pos.refs[0], pos.refs[1], pos.refs[2]});
  p.Call(146, {Int(s), torvin_test::Bool(true)});
  const std::string dof = p.Ref("bool");
  const int32_t dofGlobal = p.LastGlobal();
  p.Call(150, {Int(s), dof});
  std::vector<int32_t> dofValues;
  for (int k = 0; k < 3; ++k) {
    // Setters 147 to 149 pair with getters 151 to 153. The values 0.5, 1.5 and 2.5 differ, so a
    // setter storing into the wrong field would show.
    p.Call(147 + k, {Int(s), Float(0.5f + float(k))});
    const std::string v = p.Ref("float");
    dofValues.push_back(p.LastGlobal());
    p.Call(151 + k, {Int(s), v});
  }
  p.Call(154, {Int(s), Float(0), Float(0), Float(0)});  // kept, not normalised
  Refs3 light(p);
  p.Call(155, {Int(s), light.refs[0], light.refs[1], light.refs[2]});
  p.Call(156, {Int(s), Float(0.75f)});
  const int32_t renderValue = p.Call(157, {Int(s)});
  p.Call(166, {Int(s), Int(2), Float(3.0f)});
  // Entry 2 of one list and entry 0 of the other are read after 166 and 169 have set them to
  // different values, so a mix-up of the lists would be seen.
  const int32_t listA2 = p.Call(158, {Int(s), Int(2)});
  p.Call(169, {Int(s), Int(0), Float(-4.0f)});
  const int32_t listB0 = p.Call(159, {Int(s), Int(0)});
  const int32_t splitValue = p.Call(162, {Int(s), Int(1)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));

  EXPECT_FLOAT_EQ(p.FloatAt(renderValue0), 0.5f);
  EXPECT_EQ(p.IntAt(splitCount), 2);
  EXPECT_FLOAT_EQ(p.FloatAt(splitBelow), 0.0f);
  EXPECT_FLOAT_EQ(p.FloatAt(splitPast), 1.0f);
  EXPECT_FLOAT_EQ(p.FloatAt(split1), 0.965f);
  EXPECT_FLOAT_EQ(p.FloatAt(listA4), 0.0f);
  EXPECT_FLOAT_EQ(p.FloatAt(listBm1), 0.0f);
  EXPECT_FLOAT_EQ(p.FloatAt(light0.first + 1), -1.0f);
  EXPECT_FLOAT_EQ(p.FloatAt(pos.first), 1.5f);
  EXPECT_FLOAT_EQ(p.FloatAt(pos.first + 1), -2.0f);
  EXPECT_FLOAT_EQ(p.FloatAt(pos.first + 2), 3.25f);
  EXPECT_TRUE(p.BoolAt(dofGlobal));
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(p.FloatAt(dofValues[size_t(k)]), 0.5f + float(k));
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(p.FloatAt(light.first + k), 0.0f);
  EXPECT_FLOAT_EQ(p.FloatAt(renderValue), 0.75f);
  EXPECT_FLOAT_EQ(p.FloatAt(listA2), 3.0f);
  EXPECT_FLOAT_EQ(p.FloatAt(listB0), -4.0f);
  // Function 162 answers true or false, unlike 161, whose answer is a float.
  EXPECT_TRUE(p.BoolAt(splitValue));
  EXPECT_EQ(rig.plugins.GetPlugin(s)->renderer->Engine().Model().Settings().shadowFitting, 1);
}

TEST(TorvinCamera, ABadSceneAnswersDefaultsAndWritesNothing)
{
  CTorvinRig rig;
  rig.Scene();
  TorvinProgram p;
  Refs3 pos(p);
  // Start values that the refused getter has to leave alone.
  for (int k = 0; k < 3; ++k) p.SetFloat(pos.first + k, 9.0f);
  // The rig has scene 0 only, so 1 lies just past the end and -1 just before the start; both sides
  // are tried.
  const int32_t got = p.Call(140, {Int(1), pos.refs[0], pos.refs[1], pos.refs[2]});
  const int32_t set = p.Call(137, {Int(-1), Float(1), Float(1), Float(1)});
  const int32_t split = p.Call(161, {Int(1), Int(0)});
  const int32_t count = p.Call(160, {Int(1)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  EXPECT_FALSE(p.BoolAt(got));
  EXPECT_FALSE(p.BoolAt(set));
  // Functions that return a number have no way to answer false, so a bad scene gives 0 for them.
  EXPECT_FLOAT_EQ(p.FloatAt(split), 0.0f);
  EXPECT_EQ(p.IntAt(count), 0);
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(p.FloatAt(pos.first + k), 9.0f);
}

}  // namespace torvin_camera_test
