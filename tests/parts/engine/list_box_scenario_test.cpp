// A list box scrolled in the running engine: focused by a click, scrolled by the wheel
// (its scroll bar's Scroll stays inside), a row clicked, the program's selection scrolled
// into view and the thumb dragged; and a scroll bar of its own, whose Scroll messages come
// only when it moved.
#include "engine_fixture.h"
#include "parts/controls/list_box_view.h"
#include "parts/controls/scrollbar_view.h"

namespace engine_test {
namespace {

using Texts = std::vector<std::string>;
using parts_test::Mouse;

// Part 100 of scene A at (100, 100), input enabled, one warm-up frame run.
class ScrollScenario : public EngineTest {
protected:
  void MakeControl(int32_t type)
  {
    parts::core::CGUIScene& a = Engine().GetSceneA();
    a.GetControllers().EnableInput();
    part = a.GetOrCreateComponent(100);
    ASSERT_TRUE(part->SetType(type, 1));
    part->SetComponentPos(100, 100);
    catcher = a.GetControllers().GetActiveController()->GetInputPart().GetNumber();
  }
  Texts Step(const parts::core::SInputFrame& input, int32_t ms = 16)
  {
    Frame(input, ms);
    return parts_test::InputScene::WithoutCatcher(Drain(Engine().GetSceneA()), catcher);
  }
  static parts::core::SInputFrame Wheel(int32_t x, int32_t y, int32_t forward, int32_t backward)
  {
    parts::core::SInputFrame input = Mouse(x, y);
    input.wheelForward = forward;
    input.wheelBackward = backward;
    return input;
  }
  static bool Has(const Texts& texts, const std::string& text)
  {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  static bool HasPrefix(const Texts& texts, const std::string& prefix)
  {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
  }

  parts::core::CGUIComponent* part = nullptr;
  int32_t catcher = 0;
};

class ListBoxScenario : public ScrollScenario {
protected:
  void SetUp() override
  {
    ScrollScenario::SetUp();
    MakeControl(5);
    list = dynamic_cast<parts::controls::CGUIListBoxView*>(part->GetView());
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 20; ++i) list->GetModel().AddItem("item" + std::to_string(i));
    Step(Mouse(1000, 700));
  }
  std::vector<std::string> RowTexts() const
  {
    std::vector<std::string> out;
    for (parts::core::CGUIComponent* row : list->GetRowParts()) {
      auto* plain = dynamic_cast<parts::sprites::CGUIPartsView*>(row->GetView());
      out.push_back(plain ? plain->GetTextSprite(1)->GetText() : "?");
    }
    return out;
  }
  parts::controls::CGUIScrollbarModel& Bar() { return list->GetScrollbar().GetModel(); }

  parts::controls::CGUIListBoxView* list = nullptr;
};

TEST_F(ListBoxScenario, ScrolledClickedSelectedAndDragged)
{
  // Focused by a press on the background below the rows.
  Step(Mouse(110, 247));
  EXPECT_TRUE(Has(Step(Mouse(110, 247, {1})), "100 Focus"));
  Step(Mouse(110, 247));
  // One notch backward: three rows down, no Scroll message from the bar inside.
  const Texts wheel = Step(Wheel(110, 110, 0, 1));
  EXPECT_TRUE(Has(wheel, "100 MouseWheel 0 1"));
  EXPECT_FALSE(HasPrefix(wheel, "100 Scroll"));
  EXPECT_EQ(Bar().GetScrollPosition(), 3);
  EXPECT_EQ(RowTexts().front(), "item3");
  EXPECT_EQ(RowTexts().back(), "item11");
  EXPECT_EQ(list->GetModel().GetScrollPosition(), 3);
  // A click on the third row shown selects item 5, with the list box as sender: the hover
  // highlight under the cursor takes the click.
  Step(Mouse(110, 135));
  EXPECT_EQ(list->GetHoverIndex(), 5);
  Step(Mouse(110, 135, {1}));
  const Texts clicked = Step(Mouse(110, 135));
  EXPECT_TRUE(Has(clicked, "100 Selected 5"));
  EXPECT_EQ(list->GetModel().GetSelectedIndex(), 5);
  // The program selects past the end: the last item, shown as the last row.
  list->SelectFromProgram(50);
  EXPECT_EQ(Step(Mouse(110, 135)), (Texts{"100 Selected 19", "100 MouseOnCursor 110 135 96"}));
  EXPECT_EQ(list->GetModel().GetSelectedIndex(), 19);
  EXPECT_EQ(Bar().GetScrollPosition(), 11);
  EXPECT_EQ(RowTexts().back(), "item19");
  // The thumb (track 118, bar 53, free 65) at 100 + 16 + trunc(65 x 1.0).
  const float startRate = Bar().GetScrollRate();
  Step(Mouse(292, 100 + 16 + 65 + 20));
  Step(Mouse(292, 100 + 16 + 65 + 20, {1}));
  const Texts dragged = Step(Mouse(292, 100 + 16 + 65 + 20 - 26, {1}));
  EXPECT_TRUE(Has(dragged, "100 KeyDown 1"));
  EXPECT_FALSE(HasPrefix(dragged, "100 Scroll"));
  EXPECT_TRUE(list->GetScrollbar().GetBarPart().GetModel().Data().stateLock);
  EXPECT_EQ(Bar().GetScrollRate(), -26.0f / 65.0f + startRate);
  EXPECT_EQ(Bar().GetScrollPosition(), 6);
  Step(Mouse(292, 150));
  EXPECT_FALSE(list->GetScrollbar().GetBarPart().GetModel().Data().stateLock);
}

class ScrollbarScenario : public ScrollScenario {
protected:
  void SetUp() override
  {
    ScrollScenario::SetUp();
    MakeControl(2);
    bar = dynamic_cast<parts::controls::CGUIScrollbarView*>(part->GetView());
    ASSERT_NE(bar, nullptr);
    Step(Mouse(1000, 700));
  }
  parts::controls::CGUIScrollbarView* bar = nullptr;
};

TEST_F(ScrollbarScenario, ScrollComesOnlyWhenTheBarMoved)
{
  EXPECT_FALSE(HasPrefix(Step(Mouse(1000, 700)), "100 Scroll"));
  // The next button, held: one step now, more once the repeat starts.
  Step(Mouse(112, 100 + 256 - 12));
  const Texts pressed = Step(Mouse(112, 100 + 256 - 12, {1}));
  EXPECT_TRUE(Has(pressed, "100 Scroll 1 99"));
  const Texts held = Step(Mouse(112, 100 + 256 - 12, {1}));
  EXPECT_FALSE(HasPrefix(held, "100 Scroll"));
  const Texts released = Step(Mouse(112, 100 + 256 - 12));
  EXPECT_FALSE(HasPrefix(released, "100 Scroll"));
  // A press on the track jumps the bar's centre to the cursor.
  const Texts jumped = Step(Mouse(112, 100 + 24 + 8 + 96, {1}));
  EXPECT_FLOAT_EQ(bar->GetModel().GetScrollRate(), 0.5f);
  EXPECT_TRUE(Has(jumped, "100 Scroll 49 99"));
  EXPECT_FALSE(HasPrefix(Step(Mouse(112, 100 + 24 + 8 + 96)), "100 Scroll"));
}

}  // namespace
}  // namespace engine_test
