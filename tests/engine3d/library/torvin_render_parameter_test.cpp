// The render parameter functions (163-225) run from programs: setter and getter pairs
// against each other (distinct values catch crossed wiring), the projection against its
// hand-computed matrix with the zero-divisor rules, the index rules of the lists, switches
// and debug-mode values, and the defaults of a bad scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine3d/library/torvin_fixture.h"

namespace torvin_render_test {

using torvin_test::CTorvinRig;
using torvin_test::Float;
using torvin_test::Int;
using torvin_test::TorvinProgram;

// Reaches from the plug-in through its renderer and engine to the model's settings, so a test can
// check after a run what the calls stored, also where it reads no getter. It gives a reference,
// not a copy, so the rig must outlive it. The plug-in pointer is followed without a null check, so
// s must be a number that rig.Scene() gave.
engine3d::renderer::SSceneSettings& SettingsOf(CTorvinRig& rig, int32_t s)
{
  return rig.plugins.GetPlugin(s)->renderer->Engine().Model().Settings();
}

TEST(TorvinRenderParameters, IntSettersAndGettersPairUp)
{
  // setter, getter, initial value
  struct Pair {
    // initial is what the getter must answer before any setter has run. Only getter 215 starts at
    // 1; the others start at 0.
    int32_t set, get, initial;
  };
  const Pair pairs[] = {{172, 176, 0}, {194, 203, 0}, {195, 204, 0}, {196, 205, 0}, {197, 206, 0},
                        {198, 207, 0}, {199, 208, 0}, {200, 209, 0}, {201, 210, 0}, {202, 211, 0},
                        {216, 214, 0}, {217, 215, 1}, {219, 218, 0}, {221, 220, 0}};
  CTorvinRig rig;
  const int32_t s = rig.Scene();
  TorvinProgram p;
  // These hold the places of the results, not the results. Call only adds a call to the program,
  // and IntAt or BoolAt can read a place once Run has executed it.
  std::vector<int32_t> initial, stored, answers;
  // The order is all getters, all setters, then all getters again. Setting and reading pair by
  // pair would miss crossed wiring: if 172 and 176 both used the field of 194, the pair would
  // still agree, but read at the end it gives 101 instead of 100.
  for (const Pair& pair : pairs) initial.push_back(p.Call(pair.get, {Int(s)}));
  // Each setter stores its own value, 100 to 113, and none of these equals an initial value, so a
  // setter that does nothing is noticed too.
  for (size_t i = 0; i < std::size(pairs); ++i) answers.push_back(p.Call(pairs[i].set, {Int(s), Int(100 + int(i))}));
  for (const Pair& pair : pairs) stored.push_back(p.Call(pair.get, {Int(s)}));
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  for (size_t i = 0; i < std::size(pairs); ++i) {
    // The streamed number names the function at fault, since the loop index alone would have to be
    // counted off in the table.
    EXPECT_EQ(p.IntAt(initial[i]), pairs[i].initial) << pairs[i].get;
    EXPECT_TRUE(p.BoolAt(answers[i])) << pairs[i].set;
    EXPECT_EQ(p.IntAt(stored[i]), 100 + int(i)) << pairs[i].get;
  }
}

TEST(TorvinRenderParameters, FloatSettersAndGettersPairUp)
{
  struct Pair {
    int32_t set, get;
    float initial;
  };
  const Pair pairs[] = {{173, 177, 1.0f}, {174, 178, 10.0f}, {180, 181, 1.0f}, {182, 183, 0.02f}, {184, 185, 0.0f}};
  CTorvinRig rig;
  const int32_t s = rig.Scene();
  TorvinProgram p;
  std::vector<int32_t> initial, stored;
  for (const Pair& pair : pairs) initial.push_back(p.Call(pair.get, {Int(s)}));
  // The stored values run from 0.5 to 4.5. Each differs from the initial value of its own pair, so
  // a lost write cannot pass.
  for (size_t i = 0; i < std::size(pairs); ++i) p.Call(pairs[i].set, {Int(s), Float(0.5f + float(i))});
  for (const Pair& pair : pairs) stored.push_back(p.Call(pair.get, {Int(s)}));
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  for (size_t i = 0; i < std::size(pairs); ++i) {
    EXPECT_FLOAT_EQ(p.FloatAt(initial[i]), pairs[i].initial) << pairs[i].get;
    EXPECT_FLOAT_EQ(p.FloatAt(stored[i]), 0.5f + float(i)) << pairs[i].get;
  }
}

TEST(TorvinRenderParameters, PointsColourVectorViewportAndBox)
{
  CTorvinRig rig;
  const int32_t s = rig.Scene();
  TorvinProgram p;
  p.Call(175, {Int(s), Float(0.25f), Float(0.5f), Float(0.75f)});
  std::string colour[3];
  for (std::string& r : colour) r = p.Ref("float");
  // LastGlobal is the number of the variable made last. The three references were made in a row,
  // so going back two gives the first, and c, c + 1 and c + 2 are the components in order.
  const int32_t c = p.LastGlobal() - 2;
  // Call gives the place of the answer, or -1 for a function without one. That -1 is settled while
  // the program is put together, before it runs.
  const int32_t noAnswer = p.Call(179, {Int(s), colour[0], colour[1], colour[2]});
  p.Call(186, {Int(s), Float(1), Float(2), Float(3)});
  std::string vec[3];
  for (std::string& r : vec) r = p.Ref("float");
  // This must be taken after the second loop and before another variable is made, because
  // LastGlobal moves on with each one.
  const int32_t v = p.LastGlobal() - 2;
  p.Call(187, {Int(s), vec[0], vec[1], vec[2]});
  p.Call(188, {Int(s), Int(10), Int(20), Int(640), Int(480)});
  p.Call(163, {Int(s), Float(4), Float(5), Float(6)});
  p.Call(164, {Int(s), Float(0), Float(-2), Float(1)});
  // One call fills two vectors: the first three values go to vectorB and the last three to
  // vectorC.
  p.Call(165, {Int(s), Float(-1), Float(-2), Float(-3), Float(7), Float(8), Float(9)});
  p.Call(167, {Int(s), Float(0.125f)});
  p.Call(168, {Int(s), Float(0.01f)});
  p.Call(170, {Int(s), Int(3)});
  // This reads back the 3 that call 170 stores just before, so the two calls must stay in this
  // order.
  const int32_t splitCount = p.Call(160, {Int(s)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(noAnswer, -1);  // 179 answers nothing
  EXPECT_FLOAT_EQ(p.FloatAt(c), 0.25f);
  EXPECT_FLOAT_EQ(p.FloatAt(c + 2), 0.75f);
  EXPECT_FLOAT_EQ(p.FloatAt(v + 1), 2.0f);
  EXPECT_EQ(p.IntAt(splitCount), 3);
  // The values below are read from the settings themselves, because the program above calls no
  // getter for them.
  const auto& set = SettingsOf(rig, s);
  EXPECT_FLOAT_EQ(set.renderValues[6], 1.0f);   // the colour's fourth value
  EXPECT_FLOAT_EQ(set.renderValues[13], 0.0f);  // the vector's fourth value
  EXPECT_EQ(set.viewport, (std::array<int32_t, 4>{10, 20, 640, 480}));
  EXPECT_FLOAT_EQ(set.vectorA.z, 6.0f);
  EXPECT_FLOAT_EQ(set.lightDirection.y, -2.0f);
  EXPECT_FLOAT_EQ(set.vectorB.x, -1.0f);
  EXPECT_FLOAT_EQ(set.vectorC.z, 9.0f);
  EXPECT_FLOAT_EQ(set.sceneValue1, 0.125f);
  EXPECT_FLOAT_EQ(set.shadowBias, 0.01f);
}

// The projection matrix against the formulas worked out by hand, row-vector convention.
TEST(TorvinRenderParameters, ProjectionMatchesItsFormulas)
{
  // The matrix fields are named by row and then column, so m32 is m[3][2], the translation row in
  // the row-vector convention.
  struct Case {
    float width, height, nearZ, farZ, fov;
    // The width is cut to a whole number before use: 800.9 is stored as 800. m11 of that row is
    // 800 / 600, and 800.9 / 600 would be off by 0.0015, far beyond the tolerance.
    int32_t storedWidth;
    float m00, m11, m22, m32, m23, m33;
  };
  // The formulas use half the field of view, so 60 degrees gives tan(30) = 0.57735, m00 = 1.73205
  // and m11 = 640 / (480 * 0.57735) = 2.3094.
  const float t30 = std::tan(30.0f * 0.017453292519943295f);  // fov 60
  // For perspective m22 is far / (far - near) and m32 is -near * m22, so 1 and 101 give 1.01 and
  // -1.01. A negative fov chooses the orthographic form with its magnitude as scale: -2 gives m00
  // = 2 and m11 = 2 * 800 / 400 = 4, with m22 = 1 / (11 - 1) = 0.1.
  const Case cases[] = {
      // 90 degrees: A = 1.
      {800.9f, 600.0f, 1.0f, 101.0f, 90.0f, 800, 1.0f, 800.0f / 600.0f, 1.01f, -1.01f, 1.0f, 0.0f},
      {640.0f, 480.0f, 2.0f, 12.0f, 60.0f, 640, 1.0f / t30, 640.0f / (480.0f * t30), 1.2f, -2.4f, 1.0f, 0.0f},
      // Orthographic with scale 2.
      {800.0f, 400.0f, 1.0f, 11.0f, -2.0f, 800, 2.0f, 4.0f, 0.1f, -0.1f, 0.0f, 1.0f},
      // Zero depth range and zero height: the dividing terms are 0.
      {800.0f, 0.0f, 5.0f, 5.0f, 90.0f, 800, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
      {800.0f, 0.0f, 5.0f, 5.0f, -1.0f, 800, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    // A new rig for each case keeps the projection of one case from passing as the result of the
    // next.
    CTorvinRig rig;
    const int32_t s = rig.Scene();
    TorvinProgram p;
    const int32_t ok = p.Call(189, {Int(s), Float(c.width), Float(c.height), Float(c.nearZ), Float(c.farZ), Float(c.fov)});
    testsupport::fakes::MachineRunner run;
    ASSERT_TRUE(p.Run(run));
    // The rows with a zero divisor must answer true as well: they store a matrix with zero terms
    // and are not refused.
    EXPECT_TRUE(p.BoolAt(ok));
    const engine3d::geometry::CProjection& pr = SettingsOf(rig, s).projection;
    EXPECT_EQ(pr.width, c.storedWidth);
    EXPECT_EQ(pr.height, int32_t(c.height));
    const auto& m = pr.matrix.m;
    EXPECT_NEAR(m[0][0], c.m00, 1e-5) << c.fov;
    EXPECT_NEAR(m[1][1], c.m11, 1e-5) << c.fov;
    EXPECT_NEAR(m[2][2], c.m22, 1e-5) << c.fov;
    EXPECT_NEAR(m[3][2], c.m32, 1e-5) << c.fov;
    // These two decide w for a row vector: 1 and 0 make w the depth, as perspective needs, while 0
    // and 1 leave w at 1 for the orthographic form.
    EXPECT_FLOAT_EQ(m[2][3], c.m23);
    EXPECT_FLOAT_EQ(m[3][3], c.m33);
  }
}

TEST(TorvinRenderParameters, IndexRulesOfListsSwitchesAndDebugValues)
{
  CTorvinRig rig;
  const int32_t s = rig.Scene();
  struct Case {
    int32_t number;
    std::vector<std::string> args;  // after the plug-in index
    bool answer;
  };
  // The answer does not always tell whether something was stored. Calls 166, 169 and 225 answer
  // true for an index outside the list and drop the value, while 171, 192, 212 and 223 answer
  // false. The pairs around each limit fix the last index, such as 5 and 6 for 212.
  const Case cases[] = {
      {192, {Int(3), Int(1)}, false},  {192, {Int(-1), Int(1)}, false}, {192, {Int(2), Int(5)}, true},
      {166, {Int(7), Float(2)}, true}, {169, {Int(-1), Float(2)}, true}, {171, {Int(7), Float(2)}, false},
      {171, {Int(3), Float(0.5f)}, true}, {212, {Int(6), Int(1)}, false}, {212, {Int(-1), Int(1)}, false},
      {212, {Int(5), Int(4)}, true},   {223, {Int(4), Float(1)}, false},  {223, {Int(3), Float(0.25f)}, true},
      {225, {Int(9), Float(1)}, true}, {225, {Int(-1), Float(1)}, true}, {225, {Int(2), Float(0.75f)}, true},
  };
  TorvinProgram p;
  std::vector<int32_t> answers;
  for (const Case& c : cases) {
    std::vector<std::string> args{Int(s)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    answers.push_back(p.Call(c.number, args));
  }
  // These reads follow the table's calls in the program and so see their writes: switch 2 gives
  // the 5 stored there, switch 1 still has its starting 1, and index 3 is outside and gives 0.
  const int32_t switch3 = p.Call(193, {Int(s), Int(3)});
  const int32_t switch1 = p.Call(193, {Int(s), Int(1)});
  const int32_t switch2 = p.Call(193, {Int(s), Int(2)});
  const int32_t debug5 = p.Call(213, {Int(s), Int(5)});
  const int32_t debug9 = p.Call(213, {Int(s), Int(9)});
  const int32_t listD3 = p.Call(222, {Int(s), Int(3)});
  const int32_t listD4 = p.Call(222, {Int(s), Int(4)});
  const int32_t listE2 = p.Call(224, {Int(s), Int(2)});
  const int32_t listE9 = p.Call(224, {Int(s), Int(9)});
  // Switch 1 is cleared only after its starting value was read. The second read has a place of its
  // own, so both values can be checked after the run.
  p.Call(192, {Int(s), Int(1), Int(0)});
  const int32_t lightingOff = p.Call(193, {Int(s), Int(1)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(p.BoolAt(answers[i]), cases[i].answer) << cases[i].number << " case " << i;
  EXPECT_EQ(p.IntAt(switch3), 0);
  EXPECT_EQ(p.IntAt(switch1), 1);
  EXPECT_EQ(p.IntAt(switch2), 5);
  EXPECT_EQ(p.IntAt(debug5), 4);
  EXPECT_EQ(p.IntAt(debug9), 0);
  EXPECT_FLOAT_EQ(p.FloatAt(listD3), 0.25f);
  EXPECT_FLOAT_EQ(p.FloatAt(listD4), 0.0f);
  EXPECT_FLOAT_EQ(p.FloatAt(listE2), 0.75f);
  EXPECT_FLOAT_EQ(p.FloatAt(listE9), 0.0f);
  EXPECT_EQ(p.IntAt(lightingOff), 0);
  const auto& set = SettingsOf(rig, s);
  // The entries outside the lists changed nothing.
  EXPECT_EQ(set.splitValues1, (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(set.splitValues2, (std::vector<int32_t>{0, 0, 0, 0}));
  // Only the last entry was written, by call 171 with index 3 and 0.5. The refused index 7 must
  // not lengthen the list.
  EXPECT_EQ(set.splitBounds, (std::vector<float>{0.0f, 0.965f, 0.975f, 0.5f}));
  // Nine entries make 8 the last index, so the write to 9 tests the first one past the end.
  EXPECT_EQ(set.aoValues, (std::vector<float>{0, 0, 0.75f, 0, 0, 0, 0, 0, 0}));
  // The refused writes to 3 and -1 must not make the list grow.
  EXPECT_EQ(set.effectSwitches.size(), 3u);
}

TEST(TorvinRenderParameters, DrawModeAndABadScene)
{
  CTorvinRig rig;
  const int32_t s = rig.Scene();
  TorvinProgram p;
  const int32_t mode0 = p.Call(191, {Int(s)});
  const int32_t set = p.Call(190, {Int(s), Int(1)});
  const int32_t mode1 = p.Call(191, {Int(s)});
  // The rig has one scene, so no scene stands behind number 4.
  const int32_t badMode = p.Call(191, {Int(4)});
  const int32_t badShadow = p.Call(203, {Int(4)});
  const int32_t badOption1 = p.Call(204, {Int(4)});
  const int32_t badOption2 = p.Call(205, {Int(4)});
  const int32_t badOption7 = p.Call(215, {Int(-1)});
  const int32_t badSwitch = p.Call(192, {Int(4), Int(0), Int(1)});
  std::string colour[3];
  for (std::string& r : colour) r = p.Ref("float");
  const int32_t c = p.LastGlobal() - 2;
  // The variables get a value of their own first, so that an untouched variable can be told from
  // one the call set to 0.
  for (int k = 0; k < 3; ++k) p.SetFloat(c + k, 9.0f);
  p.Call(179, {Int(4), colour[0], colour[1], colour[2]});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.IntAt(mode0), 0);
  EXPECT_TRUE(p.BoolAt(set));
  EXPECT_EQ(p.IntAt(mode1), 1);
  EXPECT_EQ(p.IntAt(badMode), -1);
  EXPECT_EQ(p.IntAt(badShadow), -1);
  EXPECT_EQ(p.IntAt(badOption1), -1);
  // Here the answer for a bad scene is 0, not -1 as for its neighbours. Since 0 is also the
  // initial value of 205, a program cannot tell the two cases apart by it.
  EXPECT_EQ(p.IntAt(badOption2), 0);
  EXPECT_EQ(p.IntAt(badOption7), -1);
  EXPECT_FALSE(p.BoolAt(badSwitch));
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(p.FloatAt(c + k), 9.0f);
}

}  // namespace torvin_render_test
