// A spin box in the running engine: holding its up button steps at once, again after 500 ms
// and then every 80 ms, with a Fixed for each step and a Changed in the frame after; the
// wheel steps while a child has the focus, but not while the input method composes.
#include "engine_fixture.h"
#include "parts/controls/spin_box_view.h"

namespace engine_test {
namespace {

using parts_test::Mouse;

class SpinBoxScenario : public EngineTest {
protected:
  void SetUp() override
  {
    EngineTest::SetUp();
    parts::core::CGUIScene& a = Engine().GetSceneA();
    a.GetControllers().EnableInput();
    parts::core::CGUIComponent& part = *a.GetOrCreateComponent(100);
    ASSERT_TRUE(part.SetType(11, 1));
    spin = dynamic_cast<parts::controls::CGUISpinBoxView*>(part.GetView());
    ASSERT_NE(spin, nullptr);
    spin->GetModel().SetSize(100, 30);  // the up button covers (170..200, 100..115)
    part.SetComponentPos(100, 100);
    Frame(Mouse(1000, 700));
    Frame(Mouse(1000, 700));
    Drain(a);
  }
  float Value() const { return spin->GetModel().GetValue(); }
  int CountFixed()
  {
    int fixed = 0;
    for (const std::string& t : Drain(Engine().GetSceneA())) fixed += t == "100 Fixed";
    return fixed;
  }

  parts::controls::CGUISpinBoxView* spin = nullptr;
};

TEST_F(SpinBoxScenario, AHeldUpButtonRepeatsAfter500MsThenEvery80Ms)
{
  std::vector<int32_t> stepTimes;
  int fixed = 0;
  for (int32_t ms = 0; ms <= 800; ms += 16) {
    const float before = Value();
    Frame(Mouse(185, 105, {1}), 16);
    fixed += CountFixed();
    if (Value() != before) stepTimes.push_back(ms);
  }
  ASSERT_GE(stepTimes.size(), 4u);
  EXPECT_EQ(stepTimes[0], 0);
  EXPECT_GE(stepTimes[1], 500);
  EXPECT_LT(stepTimes[1], 500 + 16);
  for (size_t i = 2; i < stepTimes.size(); ++i) {
    EXPECT_GE(stepTimes[i] - stepTimes[i - 1], 80 - 16);
    EXPECT_LE(stepTimes[i] - stepTimes[i - 1], 80 + 16);
  }
  EXPECT_EQ(fixed, static_cast<int>(stepTimes.size()));
  EXPECT_EQ(Value(), static_cast<float>(stepTimes.size()));
}

TEST_F(SpinBoxScenario, TheWheelStepsUnlessTheInputMethodComposes)
{
  Frame(Mouse(130, 110, {1}));
  Frame(Mouse(130, 110));
  ASSERT_TRUE(spin->HasFocus());
  EXPECT_FALSE(textEntry.open);  // the value box keeps the input method closed
  parts::core::SInputFrame wheel = Mouse(130, 110);
  wheel.wheelForward = 2;
  Frame(wheel);
  EXPECT_EQ(Value(), 2.0f);
  textEntry.composing = true;
  Frame(wheel);
  EXPECT_EQ(Value(), 2.0f);
}

}  // namespace
}  // namespace engine_test
