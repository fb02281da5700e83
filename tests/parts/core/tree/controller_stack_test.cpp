// The controller stack: default controllers, push, pop, move and activate by their index
// rules, input enabling that nests, the limit, system locks and the per-frame order.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "tests/parts/core/input_fixture.h"
#include "testsupport/reports/report_recorder.h"

namespace {

using namespace parts_test;
constexpr int32_t kAuto = CGUIComponentList::kFirstAutoNumber;

std::vector<int32_t> Roots(CGUIControllerStack& stack)
{
  std::vector<int32_t> out;
  for (size_t i = 0; i < stack.GetStackedCount(); ++i) out.push_back(stack.GetStacked(i)->GetRootPart().GetNumber());
  return out;
}

TEST(ControllerStack, AnEmptyStackPushesADefaultControllerOnTheLowestFreeNumbers)
{
  InputScene s;
  EXPECT_EQ(s.stack->GetBaseRootNumber(), kAuto);
  EXPECT_EQ(s.stack->GetBaseController()->GetInputPart().GetNumber(), kAuto + 1);
  EXPECT_EQ(s.stack->GetActiveRootNumber(), kAuto + 2);
  EXPECT_EQ(s.stack->GetActiveController()->GetInputPart().GetNumber(), kAuto + 3);
  // New parts hang under the active root; controller parts are locked.
  s.stack->GetTable().GetOrCreateComponent(5);
  EXPECT_EQ(s.Part(5).GetModel().Data().parent, kAuto + 2);
  testsupport::reports::CReportRecorder reports;
  report::LogSinkCache() = &reports;
  EXPECT_TRUE(s.stack->IsSystemLocked(kAuto + 2));
  EXPECT_FALSE(s.stack->IsSystemLocked(5));
  EXPECT_FALSE(s.stack->IsSystemLocked(77));
  report::LogSinkCache() = nullptr;
  EXPECT_EQ(s.stack->GetTable().FindComponent(77), nullptr);
  ASSERT_EQ(reports.texts.size(), 1u);
  std::string expected = "パーツアクセスをブロックしました【";
  expected += std::to_string(kAuto + 2);
  expected += "】\n  このパーツはシステムでロックしています\n";
  EXPECT_EQ(reports.texts[0], Sjis(expected));
}

TEST(ControllerStack, PushPopMoveAndActivateFollowTheirIndexRules)
{
  InputScene s;
  s.stack->PushController(11, 10, 0);
  s.stack->PushController(21, 20, -1);
  s.stack->PushController(31, 30, -1);
  EXPECT_EQ(Roots(*s.stack), (std::vector<int32_t>{10, 20, 30}));
  s.stack->ActivateController(20);
  EXPECT_EQ(s.stack->GetActiveIndex(), 1);
  s.stack->PushController(41, 40, -1);
  EXPECT_EQ(Roots(*s.stack), (std::vector<int32_t>{10, 20, 40, 30}));
  EXPECT_EQ(s.stack->GetActiveRootNumber(), 40);
  EXPECT_TRUE(s.stack->PushControllerAt(51, 50, 10));
  EXPECT_EQ(Roots(*s.stack), (std::vector<int32_t>{10, 50, 20, 40, 30}));
  EXPECT_FALSE(s.stack->PushControllerAt(51, 52, 10)) << "the input part belongs to a controller";

  // Popping the active controller returns its parts' user values and activates the one below.
  s.stack->ActivateController(30);
  s.stack->GetTable().GetOrCreateComponent(300)->GetModel().SetUserValue(7);
  s.stack->GetTable().GetOrCreateComponent(301)->GetModel().SetUserValue(8);
  std::vector<int32_t> values;
  s.stack->PopController(values, -1);
  EXPECT_EQ(values, (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(s.stack->GetTable().FindComponent(300), nullptr);
  EXPECT_EQ(s.stack->GetTable().FindComponent(30), nullptr);
  EXPECT_EQ(s.stack->GetActiveRootNumber(), 40);
  s.stack->PopControllerOf(values, 999);  // none has it: the active one
  EXPECT_EQ(Roots(*s.stack), (std::vector<int32_t>{10, 50, 20}));
  EXPECT_EQ(s.stack->GetActiveRootNumber(), 20);

  struct Move {
    int32_t root, index;
    std::vector<int32_t> after;
  } moves[] = {{10, 2, {50, 10, 20}}, {50, 3, {10, 20, 50}},  {50, 0, {50, 10, 20}},
               {99, 0, {50, 10, 20}}, {20, -4, {20, 50, 10}}, {20, 1, {20, 50, 10}}};
  for (const Move& m : moves) {
    s.stack->MoveController(m.root, m.index);
    EXPECT_EQ(Roots(*s.stack), m.after) << m.root << " to " << m.index;
  }
  s.stack->PopController(values, 0);
  s.stack->PopController(values, 7);
  EXPECT_EQ(Roots(*s.stack), (std::vector<int32_t>{50}));
  s.stack->PopController(values, 0);
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(Roots(*s.stack), (std::vector<int32_t>{50})) << "the last stacked controller stays";
  s.stack->ActivateController(kAuto);
  EXPECT_EQ(s.stack->GetActiveController(), s.stack->GetBaseController());
  s.stack->ActivateController(12345);
  EXPECT_EQ(s.stack->GetActiveRootNumber(), 50) << "none active: the top acts";
}

TEST(ControllerStack, InputEnablingNests)
{
  InputScene s;
  s.stack->PushController(11, 10, 0);
  auto enabled = [&] { return s.stack->GetActiveController()->GetInput().IsEnabled(); };
  EXPECT_FALSE(enabled()) << "controllers start disabled";
  s.stack->EnableInput();
  s.stack->EnableInput();
  s.stack->DisableInput();
  EXPECT_TRUE(enabled());
  EXPECT_EQ(s.stack->GetInputEnableCount(), 1);
  s.stack->PushController(21, 20, -1);
  EXPECT_TRUE(enabled()) << "a new layer follows the current state";
  s.stack->DisableInput();
  EXPECT_FALSE(enabled());
  EXPECT_FALSE(s.stack->GetBaseController()->GetInput().IsEnabled());
  s.stack->DisableInput();
  EXPECT_EQ(s.stack->GetInputEnableCount(), 0);
}

TEST(ControllerStack, TheTenThousandAndFirstPushIsRefused)
{
  InputScene s;
  for (int32_t i = 0; i < 10000; ++i) s.stack->PushController(-1, -1, -1);
  EXPECT_EQ(s.stack->GetStackedCount(), 0u) << "no parts, no controller";
  for (int32_t i = 1; s.stack->GetStackedCount() < 10000; ++i) s.stack->PushController(2 * i + 1, 2 * i, -1);
  const int32_t parts = s.stack->GetTable().GetPartCount();
  s.stack->PushController(5, 4, -1);
  EXPECT_EQ(s.stack->GetStackedCount(), 10000u);
  EXPECT_EQ(s.stack->GetTable().GetPartCount(), parts) << "nothing made";
}

TEST(ControllerStack, EachFrameSortsDrawsShownPartsAndClearsChangedFlags)
{
  InputScene s;
  s.stack->PushController(11, 10, 0);
  // Same z: by screen y, then x; ties keep their tree order.
  struct P {
    int32_t number;
    float x, y;
    int32_t z;
  } parts[] = {{1, 50, 10, 0}, {2, 10, 10, 0}, {3, 0, 5, 0}, {4, 0, 0, 1}, {5, 10, 10, 0}, {6, 0, 0, 0}, {7, 0, 0, 0}};
  for (const P& p : parts) {
    CGUIModel& m = s.stack->GetTable().GetOrCreateComponent(p.number)->GetModel();
    m.SetPosition(p.x, p.y);
    m.Set(&SModelData::z, p.z);
  }
  s.Part(6).GetModel().SetAlpha(0);
  s.Part(7).GetModel().Set(&SModelData::show, false);
  std::vector<int32_t> drawn;
  SControllerFrame frame;
  s.stack->UpdateAll(frame, Mouse(0, 0), [&](CGUIComponent& p) { drawn.push_back(p.GetNumber()); });  // warm-up
  drawn.clear();
  s.stack->UpdateAll(frame, Mouse(0, 0), [&](CGUIComponent& p) { drawn.push_back(p.GetNumber()); });
  EXPECT_EQ(drawn, (std::vector<int32_t>{3, 2, 5, 1, 4}));
  EXPECT_FALSE(s.Part(1).GetModel().IsChanged());
  EXPECT_FALSE(s.stack->GetTable().IsUpdatingControllers());
}

// A view that logs its part's drawing pass.
class DrawnView : public InputView {
public:
  DrawnView(CGUIComponent& part, std::vector<std::string>& log)
      : InputView(part, 0, 0, 0, 0), m_number(part.GetNumber()), m_log(log)
  {
  }
  void Draw() override { m_log.push_back(std::to_string(m_number) + " draw"); }
  void ClearUpdated() override { m_log.push_back(std::to_string(m_number) + " clear"); }

private:
  int32_t m_number;
  std::vector<std::string>& m_log;
};

// The scene's drawing pass, DrawPartView, runs without the call through the callback; it
// must do what the same function does called through one: shown parts draw in drawing
// order, every view is cleared after its draw, every model's changed flag is cleared.
TEST(ControllerStack, TheScenesDrawingPassDoesWhatItsCallbackDoes)
{
  const std::vector<std::string> want = {"3 clear", "4 clear", "2 draw", "2 clear", "1 draw", "1 clear"};
  for (bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "DrawPartView given" : "DrawPartView called through a callback");
    InputScene s;
    s.stack->PushController(11, 10, 0);
    std::vector<std::string> log;
    struct P {
      int32_t number;
      float x, y;
    } parts[] = {{1, 50, 10}, {2, 10, 10}, {3, 0, 0}, {4, 0, 5}};
    for (const P& p : parts) {
      CGUIComponent& part = *s.stack->GetTable().GetOrCreateComponent(p.number);
      part.AdoptView(new DrawnView(part, log));
      part.GetModel().SetPosition(p.x, p.y);
    }
    s.Part(3).GetModel().Set(&SModelData::show, false);
    s.Part(4).GetModel().SetAlpha(0);
    const PartCallback draw = direct ? PartCallback(&DrawPartView) : PartCallback([](CGUIComponent& p) { DrawPartView(p); });
    SControllerFrame frame;
    s.stack->UpdateAll(frame, Mouse(0, 0), draw);  // the first frame places the parts
    log.clear();
    s.Part(1).GetModel().SetPosition(51, 10);
    ASSERT_TRUE(s.Part(1).GetModel().IsChanged());
    s.stack->UpdateAll(frame, Mouse(0, 0), draw);
    EXPECT_EQ(log, want);
    for (const P& p : parts) EXPECT_FALSE(s.Part(p.number).GetModel().IsChanged()) << p.number;
  }
}

// Each frame's order follows what changed since the last one, also when the same parts
// come in the same tree order (the last frame's order is tried first).
TEST(ControllerStack, TheDrawOrderFollowsChangesFromFrameToFrame)
{
  InputScene s;
  s.stack->PushController(11, 10, 0);
  for (int32_t n : {1, 2, 3}) s.stack->GetTable().GetOrCreateComponent(n)->GetModel().SetPosition(0.0f, float(n));
  SControllerFrame frame;
  const auto drawn = [&] {
    std::vector<int32_t> numbers;
    s.stack->UpdateAll(frame, Mouse(0, 0), [&](CGUIComponent& p) { numbers.push_back(p.GetNumber()); });
    return numbers;
  };
  drawn();  // the first frame places the parts; the keys are read before each update
  struct Step {
    const char* change;
    void (*apply)(InputScene&);
    std::vector<int32_t> order;
  };
  const Step steps[] = {
      {"nothing", [](InputScene&) {}, {1, 2, 3}},
      {"z raised", [](InputScene& t) { t.Part(1).GetModel().Set(&SModelData::z, 5); }, {2, 3, 1}},
      {"moved up", [](InputScene& t) { t.Part(3).GetModel().SetPosition(0.0f, -10.0f); }, {3, 2, 1}},
      {"same keys", [](InputScene& t) { t.Part(3).GetModel().SetPosition(0.0f, 2.0f); }, {2, 3, 1}},
      {"deleted", [](InputScene& t) { t.stack->GetTable().DeleteComponent(2); }, {3, 1}},
      {"made",
       [](InputScene& t) { t.stack->GetTable().GetOrCreateComponent(4)->GetModel().SetPosition(0, 9); },
       {3, 4, 1}},
  };
  for (const Step& step : steps) {
    step.apply(s);
    drawn();  // draw states follow the change
    EXPECT_EQ(drawn(), step.order) << step.change;
  }
}

// Parts 1-6 side by side under the root, each frame given keys against what the parts had
// the frame before: the drawing order is the keys' order every time, ties in tree order,
// keys on both sides of zero and at the ends of their range, sums with the root's z held
// there.
TEST(ControllerStack, TheDrawOrderIsTheKeysOrderWhateverTheLastFrameDrew)
{
  InputScene s;
  s.stack->PushController(11, 10, 0);
  for (int32_t n = 1; n <= 6; ++n) s.stack->GetTable().GetOrCreateComponent(n);
  CGUIController& controller = *s.stack->FindController(10);
  constexpr int32_t kLow = std::numeric_limits<int32_t>::min(), kHigh = std::numeric_limits<int32_t>::max();
  struct Case {
    const char* name;
    std::array<int32_t, 6> z, x, y;
    std::vector<int32_t> order;
    int32_t rootZ = 0;
  };
  const Case cases[] = {
      {"all equal", {}, {}, {}, {1, 2, 3, 4, 5, 6}},
      {"a z below zero where it stood", {0, 0, 0, 0, 0, -1}, {}, {}, {6, 1, 2, 3, 4, 5}},
      {"z falling", {5, 4, 3, 2, 1, 0}, {}, {}, {6, 5, 4, 3, 2, 1}},
      {"the last drawn goes first", {-1, 4, 3, 2, 1, 0}, {}, {}, {1, 6, 5, 4, 3, 2}},
      {"the first drawn goes last", {9, 4, 3, 2, 1, 0}, {}, {}, {6, 5, 4, 3, 2, 1}},
      {"all equal again", {}, {}, {}, {1, 2, 3, 4, 5, 6}},
      {"x falling under equal z and y", {}, {5, 4, 3, 2, 1, 0}, {}, {6, 5, 4, 3, 2, 1}},
      {"z on both sides of zero", {-1, 1, 0, -2, 2, 0}, {}, {}, {4, 1, 3, 6, 2, 5}},
      {"z at the ends", {kHigh, kLow, 0, kLow, kHigh, -1}, {}, {}, {2, 4, 6, 3, 1, 5}},
      {"y under equal z", {}, {}, {2, -2, 0, -1, 1, 0}, {2, 4, 3, 6, 5, 1}},
      {"x under equal z and y", {}, {2, -2, 0, -1, 1, 0}, {}, {2, 4, 3, 6, 5, 1}},
      {"x under equal z only", {}, {-1, 0, 1, 0, 0, 0}, {0, 0, 0, 0, -1, 0}, {5, 1, 2, 4, 6, 3}},
      {"sums held at the top", {kHigh, 1, 0, -1, kLow, 0}, {}, {}, {5, 4, 1, 2, 3, 6}, kHigh},
      {"sums held at the bottom", {kLow, -1, 0, 1, kHigh, 0}, {}, {}, {1, 2, 3, 6, 4, 5}, kLow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.Part(10).GetModel().Set(&SModelData::z, c.rootZ);
    for (int32_t n = 1; n <= 6; ++n) {
      CGUIModel& model = s.Part(n).GetModel();
      model.Set(&SModelData::z, c.z[size_t(n - 1)]);
      model.SetPosition(float(c.x[size_t(n - 1)]), float(c.y[size_t(n - 1)]));
    }
    // The screen keys are those of the last update: the second frame sorts on the new ones.
    s.Frame(Mouse(0, 0, {}, false));
    s.Frame(Mouse(0, 0, {}, false));
    std::vector<int32_t> drawn;
    for (const CZSortData* z : controller.GetDrawOrder()) drawn.push_back(z->GetPart()->GetNumber());
    EXPECT_EQ(drawn, c.order);
  }
}

// The z of a draw key is the sum over the part's ancestors (by parent number), also when
// a child list names a part whose parent number says otherwise.
TEST(ControllerStack, DrawKeysSumTheZOfEveryAncestor)
{
  InputScene s;
  s.stack->PushController(11, 10, 0);
  CGUIComponentList& table = s.stack->GetTable();
  for (int32_t n : {1, 2, 3, 4}) table.GetOrCreateComponent(n);
  for (auto [parent, child] : {std::pair{1, 2}, std::pair{2, 3}}) {
    ASSERT_TRUE(table.FindComponent(parent)->GetTreeUnit().AttachChild(child));
    table.FindComponent(parent)->GetModel().AddChild(child);
  }
  struct Step {
    const char* change;
    void (*apply)(InputScene&);
    int32_t z[4];  // parts 1-4
  };
  const Step steps[] = {
      {"nested",
       [](InputScene& t) {
         t.Part(1).GetModel().Set(&SModelData::z, 2);
         t.Part(2).GetModel().Set(&SModelData::z, -3);
         t.Part(4).GetModel().Set(&SModelData::z, 7);
       },
       {2, -1, -1, 7}},
      {"grandparent lowered", [](InputScene& t) { t.Part(1).GetModel().Set(&SModelData::z, -5); }, {-5, -8, -8, 7}},
      {"parent number elsewhere",
       [](InputScene& t) { t.Part(3).GetModel().Set(&SModelData::parent, 4); },
       {-5, -8, 7, 7}},
  };
  SControllerFrame frame;
  for (const Step& step : steps) {
    step.apply(s);
    s.stack->UpdateAll(frame, Mouse(0, 0));
    for (int32_t n = 1; n <= 4; ++n) {
      EXPECT_EQ(s.Part(n).GetZSortData().z, step.z[n - 1]) << step.change << " part " << n;
      EXPECT_EQ(s.Part(n).GetZSortData().z, s.Part(n).GetAbsoluteZ()) << step.change << " part " << n;
    }
  }
}

TEST(ControllerStack, FocusFollowsTheViewsAndLeavesAPartMovedInsideTheTree)
{
  InputScene s;
  InputView& a = s.Plain(100, 0, 0, 10, 10);
  s.Plain(200, 0, 0, 10, 10);
  SControllerFrame frame;
  a.SetFocus(true);
  s.Drain();
  s.stack->UpdateAll(frame, Mouse(0, 0, {}, false));
  EXPECT_EQ(s.Drain(), (std::vector<std::string>{"100 Focus"}));
  EXPECT_EQ(s.stack->GetFocusedPartNumber(), 100);
  // Made a child of 200 within the same controller: the focus is taken from it.
  ASSERT_TRUE(s.Part(200).GetTreeUnit().AttachChild(100));
  EXPECT_EQ(s.Drain(), (std::vector<std::string>{"100 LostFocus", "100 LostFocus"}));
  EXPECT_EQ(s.stack->GetFocusedPartNumber(), 0);
  EXPECT_EQ(a.calls, (std::vector<std::string>{"begin", "end"}));
}

// Moved inside its controller's tree, a part gives up what it holds of the focus: its view's
// focus (without a frame, the controller has not taken it as its focused part yet) or its
// place as the controller's focused part (its view let the focus go since the last frame).
// A part holding neither is moved without a focus event.
TEST(ControllerStack, AMovedPartGivesUpWhateverFocusItHolds)
{
  struct Case {
    const char* name;
    bool frame;      // a frame runs with the view focused, so the controller takes the part
    bool viewFocus;  // the view's focus when the part is moved
    std::vector<std::string> events;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"view focused, no frame", false, true, {"100 LostFocus", "100 LostFocus"}, {"end"}},
      {"focused part, view let go", true, false, {}, {"begin"}},
      {"neither", false, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputScene s;
    InputView& a = s.Plain(100, 0, 0, 10, 10);
    s.Plain(200, 0, 0, 10, 10);
    SControllerFrame frame;
    if (c.frame) {
      a.SetFocus(true);
      s.stack->UpdateAll(frame, Mouse(0, 0, {}, false));
      ASSERT_EQ(s.stack->GetFocusedPartNumber(), 100);
    }
    a.SetFocus(c.viewFocus);
    s.Drain();
    ASSERT_TRUE(s.Part(200).GetTreeUnit().AttachChild(100));
    EXPECT_EQ(s.Drain(), c.events);
    EXPECT_EQ(s.stack->GetFocusedPartNumber(), 0);
    EXPECT_FALSE(a.HasFocus());
    EXPECT_EQ(a.calls, c.calls);
  }
}

// A controller that takes no input finds its focused part in the frame's collection: the
// first focused one in tree order (the root first), whatever the drawing order.
TEST(ControllerStack, AnInactiveControllerFindsItsFocusInTreeOrder)
{
  InputScene s;
  s.stack->PushController(11, 10, 0);
  for (int32_t n : {1, 2}) s.Plain(n, 0, 0, 10, 10);
  s.Plain(3, 0, 0, 10, 10);
  ASSERT_TRUE(s.Part(2).GetTreeUnit().AttachChild(3));
  s.Part(2).GetModel().AddChild(3);
  s.Part(2).GetModel().Set(&SModelData::z, 5);
  s.Part(3).GetModel().Set(&SModelData::z, -10);  // drawn first, before 1 and 2
  s.Part(10).AdoptView(new InputView(s.Part(10), 0, 0, 0, 0));
  s.stack->PushController(21, 20, -1);
  CGUIController& inactive = *s.stack->FindController(10);
  ASSERT_NE(s.stack->GetActiveController(), &inactive);
  auto view = [&](int32_t n) { return dynamic_cast<InputView*>(s.Part(n).GetView()); };
  struct Case {
    const char* name;
    std::vector<int32_t> focused;
    int32_t found;
  };
  const Case cases[] = {
      {"none", {}, 0},
      {"a grandchild", {3}, 3},
      {"first in tree order, not in drawing order", {2, 3}, 2},
      {"a child before another's subtree", {1, 3}, 1},
      {"the root first", {10, 1}, 10},
  };
  for (const Case& c : cases) {
    for (int32_t n : {10, 1, 2, 3}) view(n)->SetFocus(false);
    for (int32_t n : c.focused) view(n)->SetFocus(true);
    s.Frame(Mouse(0, 0, {}, false));
    CGUIComponent* found = inactive.GetFocusedPart();
    EXPECT_EQ(found ? found->GetNumber() : 0, c.found) << c.name;
    EXPECT_EQ(found, s.Part(10).FindFocused()) << c.name << ": as the tree walk finds it";
  }
}

}  // namespace
