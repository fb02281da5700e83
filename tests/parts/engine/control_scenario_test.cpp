// Controls clicked in the running engine: the messages of each frame as the program reads
// them, for a button's hover, press, release, double click and disabled state, and a check
// box toggled, and a whole activity of controls loaded, closed and written back. The
// input's messages come first; the control's own hover follows from the frame's tree
// update.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "datafiles/mainex/main_ex_file.h"
#include "engine_fixture.h"
#include "foundation/common/sjis.h"
#include "parts/controls/button_view.h"
#include "parts/controls/check_box_view.h"
#include "parts/controls/form_view.h"
#include "testsupport/parts/activity_texts.h"

namespace engine_test {
namespace {

using Texts = std::vector<std::string>;
using parts_test::Mouse;

// Part 100 of scene A at (100, 100) made a control of the view's type, input enabled and
// one warm-up frame run.
template <class View, int32_t Type>
class ControlScenario : public EngineTest {
protected:
  void SetUp() override
  {
    EngineTest::SetUp();
    parts::core::CGUIScene& a = Engine().GetSceneA();
    a.GetControllers().EnableInput();
    parts::core::CGUIComponent& part = *a.GetOrCreateComponent(100);
    ASSERT_TRUE(part.SetType(Type, 1));
    control = dynamic_cast<View*>(part.GetView());
    ASSERT_NE(control, nullptr);
    part.SetComponentPos(100, 100);
    catcher = a.GetControllers().GetActiveController()->GetInputPart().GetNumber();
    Step(Mouse(1000, 700));  // warm-up: the draw states of this frame place the children
  }
  // One frame; the messages of scene A without those of the input part.
  Texts Step(const parts::core::SInputFrame& input, int32_t ms = 16)
  {
    Frame(input, ms);
    return parts_test::InputScene::WithoutCatcher(Drain(Engine().GetSceneA()), catcher);
  }

  View* control = nullptr;
  int32_t catcher = 0;
};

class ButtonScenario : public ControlScenario<parts::controls::CGUIButtonView, 0> {
protected:
  void SetUp() override
  {
    ControlScenario::SetUp();
    control->GetModel().SetText("OK");
  }
};
using CheckBoxScenario = ControlScenario<parts::controls::CGUICheckBoxView, 1>;

TEST_F(ButtonScenario, HoverPressReleaseAndDoubleClick)
{
  struct FrameCase {
    parts::core::SInputFrame input;
    Texts expected;
  };
  const FrameCase frames[] = {
      {Mouse(110, 110),
       {"0 MouseMove 110 110", "100 MouseMove 110 110", "100 MouseEnter 110 110", "100 MouseOnCursor 110 110 0"}},
      {Mouse(110, 110, {1}),
       {"0 KeyTrigger 1", "0 KeyDown 1", "0 KeyPress 1", "100 KeyTrigger 1", "100 KeyDown 1", "100 KeyPress 1",
        "100 Focus", "100 MouseOnCursor 110 110 16"}},
      {Mouse(110, 110),
       {"0 KeyUp 1", "0 MouseClick 110 110 1", "100 MouseClick 110 110 1", "100 KeyUp 1",
        "100 MouseOnCursor 110 110 32"}},
  };
  int index = 0;
  for (const FrameCase& f : frames) {
    EXPECT_EQ(Step(f.input), f.expected) << "frame " << index;
    ++index;
  }
  EXPECT_EQ(control->GetState(), 2);
  EXPECT_EQ(Engine().GetClickedPartNumber(), 0);  // the face does not report its clicks
  Step(Mouse(110, 110, {1}));
  const Texts second = Step(Mouse(110, 110));
  EXPECT_NE(std::find(second.begin(), second.end(), "100 MouseDoubleClick 110 110 1"), second.end());
  // Leaving the face leaves the button once.
  const Texts away = Step(Mouse(1000, 700));
  EXPECT_NE(std::find(away.begin(), away.end(), "100 MouseLeave 1000 700"), away.end());
  const Texts after = Step(Mouse(1000, 700));
  EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const std::string& t) { return t.rfind("100 ", 0) == 0; }), 0);
}

TEST_F(ButtonScenario, ADisabledButtonKeepsHoverAndKeysButNoClicks)
{
  control->GetModel().SetEnabled(false);
  Step(Mouse(110, 110));
  Step(Mouse(110, 110, {1}));
  const Texts released = Step(Mouse(110, 110));
  EXPECT_EQ(std::count_if(released.begin(), released.end(),
                          [](const std::string& t) { return t.rfind("100 MouseClick", 0) == 0; }),
            0);
  EXPECT_NE(std::find(released.begin(), released.end(), "100 KeyUp 1"), released.end());
  EXPECT_NE(std::find(released.begin(), released.end(), "0 MouseClick 110 110 1"), released.end());
}

TEST_F(CheckBoxScenario, AClickTogglesAndTheHeldButtonStopsTheHoverTime)
{
  Step(Mouse(108, 108));
  EXPECT_EQ(Step(Mouse(108, 108, {1})), (Texts{"0 KeyTrigger 1", "0 KeyDown 1", "0 KeyPress 1", "100 KeyTrigger 1",
                                               "100 KeyDown 1", "100 KeyPress 1", "100 Focus"}));
  EXPECT_EQ(Step(Mouse(108, 108, {1})), (Texts{"0 KeyDown 1", "100 KeyDown 1"}));  // no hover time while held
  EXPECT_EQ(Step(Mouse(108, 108)), (Texts{"0 KeyUp 1", "0 MouseClick 108 108 1", "100 MouseClick 108 108 1",
                                          "100 KeyUp 1", "100 ChangedFlg true", "100 MouseOnCursor 108 108 48"}));
  EXPECT_TRUE(control->IsChecked());
  Step(Mouse(108, 108, {1}));
  const Texts second = Step(Mouse(108, 108));
  EXPECT_NE(std::find(second.begin(), second.end(), "100 ChangedFlg false"), second.end());
  EXPECT_FALSE(control->IsChecked());
  // Disabled: the state stays and no click reaches the part.
  control->GetModel().SetEnabled(false);
  Step(Mouse(108, 108, {1}));
  const Texts third = Step(Mouse(108, 108));
  EXPECT_EQ(std::count_if(third.begin(), third.end(),
                          [](const std::string& t) {
                            return t.rfind("100 MouseClick", 0) == 0 || t.rfind("100 ChangedFlg", 0) == 0;
                          }),
            0);
  EXPECT_FALSE(control->IsChecked());
}

// An activity file with controls in nested parts, loaded by the running engine from the
// debug folder: its parts are found by name, the radio box hears its members, closing
// hands back the user values, and the text written back reads as the same activity.
class ActivityScenario : public EngineTest {
protected:
  void SetUp() override
  {
    EngineTest::SetUp();
    MainEXFile_Init();
    m_folder = std::filesystem::temp_directory_path() / ("brenvik-activity-scenario-" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder / "first" / "Activity");
    parts::core::SActivityPlaces places;
    places.debugMode = true;
    places.firstFolder = (m_folder / "first" / "Activity").string();
    places.lastFolder = (m_folder / "last" / "Activity").string();
    Engine().GetActivityEngine().Start(places);
  }
  void TearDown() override
  {
    Engine().GetSceneA().Clear();
    MainEXFile_Term();
    std::filesystem::remove_all(m_folder);
    EngineTest::TearDown();
  }
  std::filesystem::path m_folder;
};

TEST_F(ActivityScenario, LoadFindCloseAndDumpBack)
{
  using testsupport::parts::ActivityPartNode;
  const ActivityPartNode group = ActivityPartNode("group", "ラジオボタンボックス")
                                     .KindLine("チェックボックスリスト = [\"one\", \"two\", ]")
                                     .Child(ActivityPartNode("one", "チェックボックス"))
                                     .Child(ActivityPartNode("two", "チェックボックス"));
  const ActivityPartNode frame =
      ActivityPartNode("frame").Child(ActivityPartNode("ok", "ボタン").Line("座標 = [10.0, 20.0, 0]")).Child(group);
  const std::string text =
      testsupport::parts::WriteActivityText(testsupport::parts::ActivityText().EndKeys({27}).Part(frame));
  std::ofstream(m_folder / "first" / "Activity" / "title.pact", std::ios::binary) << text;

  parts::core::CGUIScene& a = Engine().GetSceneA();
  ASSERT_TRUE(a.LoadActivity("title", "title.pact"));
  parts::core::CActivityData& data = *a.FindActivity("title");
  const auto part = [&](const char* name) { return a.FindComponent(data.GetNumber(name)); };
  ASSERT_TRUE(part("frame") && part("ok") && part("group") && part("one") && part("two"));
  EXPECT_EQ(part("ok")->GetViewTypeOfState1(), 0);
  EXPECT_EQ(part("ok")->GetModel().Data().parent, data.GetNumber("frame"));
  EXPECT_EQ(part("one")->GetModel().Data().parent, data.GetNumber("group"));
  EXPECT_EQ(part("ok")->GetModel().Data().x, 10.0f);
  auto* first = dynamic_cast<parts::controls::CGUICheckBoxView*>(part("one")->GetView());
  auto* second = dynamic_cast<parts::controls::CGUICheckBoxView*>(part("two")->GetView());
  ASSERT_TRUE(first && second);
  first->SetCheck(true);
  second->SetCheck(true);
  EXPECT_FALSE(first->IsChecked()) << "the radio box heard its members";
  Frame();

  // Written back and read as a second activity: the same text.
  std::string dumped;
  ASSERT_TRUE(a.GetActivityText("title", dumped));
  ASSERT_TRUE(a.CreateActivityFromData("again", dumped));
  std::string again;
  ASSERT_TRUE(a.GetActivityText("again", again));
  EXPECT_EQ(again, dumped);
  EXPECT_NE(dumped.find(common::ToSjis("終了キー = [27, ]")), std::string::npos);

  part("ok")->GetModel().SetUserValue(3);
  const int32_t okNumber = data.GetNumber("ok");
  std::vector<int32_t> values;
  ASSERT_TRUE(a.CloseActivity("title", values));
  EXPECT_EQ(values, (std::vector<int32_t>{-1, -1, 3, -1, -1}));  // frame, group, ok, one, two
  EXPECT_EQ(a.FindComponent(okNumber), nullptr);
  EXPECT_FALSE(a.HasActivity("title"));
  Frame();
}

TEST_F(ActivityScenario, TheSeedTextsLoadOrFailAsNamed)
{
  const std::map<std::string, bool> loads = {
      {"nested.pact", true},    {"radio.pact", true},       {"empty.pact", true},    {"name_twice.pact", false},
      {"bad_type.pact", false}, {"old_version.pact", true}, {"not_text.pact", false}};
  for (const auto& [name, bytes] : testsupport::parts::ActivityTextSeeds()) {
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(Engine().GetSceneA().CreateActivityFromData(name, text), loads.at(name)) << name;
  }
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

// A 200 x 200 form at (100, 100): its right edge spans x 297..303, its bottom edge y
// 297..303, its caption (100..300, 100..120) and the close button (280..300, 100..120).
class FormScenario : public ControlScenario<parts::controls::CGUIFormView, 13> {
protected:
  const parts::core::SModelData& Part() { return Engine().GetSceneA().GetOrCreateComponent(100)->GetModel().Data(); }
  // Presses at (x, y), moves to (x + dx, y + dy) and releases there.
  void Drag(int32_t x, int32_t y, int32_t dx, int32_t dy)
  {
    Step(Mouse(x, y));
    Step(Mouse(x, y, {1}));
    Step(Mouse(x + dx, y + dy, {1}));
    Step(Mouse(x + dx, y + dy));
    Step(Mouse(1000, 700));
  }
  std::pair<int32_t, int32_t> Size() const { return {control->GetWidth(1), control->GetHeight(1)}; }
  std::pair<float, float> Position() { return {Part().x, Part().y}; }
};

TEST_F(FormScenario, EdgeAndCaptionDrags)
{
  Drag(300, 300, 30, 10);  // the bottom-right corner
  EXPECT_EQ(Size(), (std::pair<int32_t, int32_t>{230, 210}));
  EXPECT_EQ(Position(), (std::pair<float, float>{100, 100}));
  Drag(100, 200, -20, 0);  // the left edge
  EXPECT_EQ(Size(), (std::pair<int32_t, int32_t>{250, 210}));
  EXPECT_EQ(Position(), (std::pair<float, float>{80, 100}));
  Drag(150, 110, 25, 40);  // the caption
  EXPECT_EQ(Size(), (std::pair<int32_t, int32_t>{250, 210}));
  EXPECT_EQ(Position(), (std::pair<float, float>{105, 140}));
}

TEST_F(FormScenario, TheBarShowsTheEdgeUnderTheCursor)
{
  using Form = parts::controls::CGUIFormView;
  const parts::core::SModelData& bar = control->GetChild(Form::kVerticalBar).GetModel().Data();
  Step(Mouse(299, 200));
  Step(Mouse(299, 200));
  EXPECT_TRUE(bar.show);
  const parts::core::SModelData& edge = control->GetChild(Form::kRightEdge).GetModel().Data();
  EXPECT_EQ(std::make_pair(bar.x, bar.y), std::make_pair(edge.x + 1, edge.y + 1));
  EXPECT_FALSE(control->GetChild(Form::kHorizontalBar).GetModel().Data().show);
  Step(Mouse(1000, 700));
  Step(Mouse(1000, 700));
  EXPECT_FALSE(bar.show);
}

TEST_F(FormScenario, CloseButtonHandshake)
{
  auto closing = [](const Texts& texts) { return std::count(texts.begin(), texts.end(), "100 Closing"); };
  Step(Mouse(290, 110));
  Step(Mouse(290, 110, {1}));
  // The click comes in the frame's input, before its update: Closing in the same frame.
  const Texts clicked = Step(Mouse(290, 110));
  const auto click = std::find(clicked.begin(), clicked.end(), "100 MouseClick 290 110 1");
  ASSERT_NE(click, clicked.end());
  EXPECT_EQ(std::count(click, clicked.end(), "100 Closing"), 1);
  EXPECT_EQ(control->GetModel().GetCloseStep(), 2);
  EXPECT_TRUE(Part().show);
  EXPECT_EQ(closing(Step(Mouse(290, 110))), 0);
  EXPECT_FALSE(Part().show);  // hidden the update after
  EXPECT_EQ(control->GetModel().GetCloseStep(), 0);

  // Cancelled between Closing and the hiding update: the form stays.
  Engine().GetSceneA().GetOrCreateComponent(100)->GetModel().Set(&parts::core::SModelData::show, true);
  control->GetModel().SetCloseStep(1);
  EXPECT_EQ(closing(Step(Mouse(1000, 700))), 1);
  control->GetModel().SetCloseStep(0);
  EXPECT_EQ(closing(Step(Mouse(1000, 700))), 0);
  Step(Mouse(1000, 700));
  EXPECT_TRUE(Part().show);
}

}  // namespace
}  // namespace engine_test
